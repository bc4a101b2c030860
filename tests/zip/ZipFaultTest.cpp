// Failures while an archive is written: each gives its code, a named archive never leaves a
// partial file nor harms the file that was at its name, and a stream archive keeps what
// completed before the failure readable.
#include "DeflateHelpers.h"
#include "OrdinaryUser.hpp"
#include "ZipReaders.h"
#include "ZipSupport.h"

#include "Zip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>

#include <functional>
#include <thread>

using namespace ZipTest;

namespace {

const std::vector<uint8_t> kOldContent = Bytes("the report written yesterday");

// ---- the target cannot be created ----

TEST(ZipFaults, TargetsThatCannotBeCreatedGiveNoHandle)
{
    ScratchDir dir;
    ::mkdir((dir / "folder").c_str(), 0755);
    WriteFile(dir / "folder/keep", kOldContent);
    const std::set<std::string> before = dir.List();
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing folder", dir / "no-such-folder/out.xlsx"},
        {"a folder as target", dir / "folder"},
        {"a folder as target, with a slash", dir / "folder/"},
    };
    for (const Case& c : cases) {
        lasterrorZ = ZR_OK;
        EXPECT_EQ(CreateZip(c.path.c_str(), nullptr), nullptr) << c.what;
        EXPECT_EQ(lasterrorZ, ZR_NOFILE) << c.what;
        EXPECT_EQ(dir.List(), before) << c.what;
    }
    EXPECT_EQ(ReadFile(dir / "folder/keep"), kOldContent);
}

// ---- failures while the archive is written by name ----

struct Outcome {
    ZRESULT add = 0;
    ZRESULT next = 0;
    ZRESULT close = 0;
};

// Writes an archive at target: a small entry, then the one under test, then another.
Outcome WriteArchive(const std::string& target, const std::function<ZRESULT(HZIP)>& addUnderTest)
{
    Outcome o;
    HZIP hz = CreateZip(target.c_str(), nullptr);
    if (hz == nullptr) {
        o.add = o.next = o.close = lasterrorZ | 0x80000000u;
        return o;
    }
    char small[] = "<sst/>";
    ZipAdd(hz, "first.xml", small, 6);
    o.add = addUnderTest(hz);
    o.next = ZipAdd(hz, "next.xml", small, 6);
    o.close = CloseZipZ(hz);
    return o;
}

// Runs WriteArchive in a child limited to fileSizeLimit bytes per file, as a full disk
// or a quota would limit it; the codes come back through a pipe.
Outcome WriteArchiveLimited(const std::string& target, rlim_t fileSizeLimit,
                            const std::function<ZRESULT(HZIP)>& addUnderTest)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Outcome o = WriteArchive(target, addUnderTest);
        const uint32_t codes[3] = {static_cast<uint32_t>(o.add), static_cast<uint32_t>(o.next),
                                   static_cast<uint32_t>(o.close)};
        const bool sent = ::write(fds[1], codes, sizeof codes) == static_cast<ssize_t>(sizeof codes);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    uint32_t codes[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const ssize_t got = ::read(fds[0], codes, sizeof codes);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof codes))
        ADD_FAILURE() << "the child reported nothing";
    return Outcome{codes[0], codes[1], codes[2]};
}

struct NamedFault {
    std::string name;
    std::function<Outcome(ScratchDir&, const std::string& target)> run;
    Outcome expected;
};

std::vector<NamedFault> NamedFaults()
{
    std::vector<NamedFault> faults;
    // Read errors of a source fail the entry instead of ending it early, deflated or stored.
    for (const char* entry : {"part.xml", "part.zip"}) {
        const std::string e = entry;
        faults.push_back({"folder_as_source_" + e.substr(5),
                          [e](ScratchDir& dir, const std::string& target) {
                              ::mkdir((dir / "src").c_str(), 0755);
                              const std::string src = dir / "src";
                              const Outcome o =
                                  WriteArchive(target, [&](HZIP hz) { return ZipAdd(hz, e.c_str(), src.c_str()); });
                              ::rmdir(src.c_str());
                              return o;
                          },
                          {ZR_READ, ZR_OK, ZR_READ}});
        faults.push_back({"write_only_stream_" + e.substr(5),
                          [e](ScratchDir& dir, const std::string& target) {
                              const std::string src = dir / "wo";
                              WriteFile(src, TextBytes(50000, 1));
                              FILE* s = std::fopen(src.c_str(), "ab");
                              const Outcome o =
                                  WriteArchive(target, [&](HZIP hz) { return ZipAddHandle(hz, e.c_str(), s); });
                              std::fclose(s);
                              std::remove(src.c_str());
                              return o;
                          },
                          {ZR_READ, ZR_OK, ZR_READ}});
    }
    // The file grows past what the file system allows: the write fails partway.
    faults.push_back({"file_size_limit",
                      [](ScratchDir& dir, const std::string& target) {
                          const std::string src = dir / "big";
                          WriteFile(src, RandomBytes(400000, 3));
                          const Outcome o = WriteArchiveLimited(
                              target, 100000, [&](HZIP hz) { return ZipAdd(hz, "big.bin", src.c_str()); });
                          std::remove(src.c_str());
                          return o;
                      },
                      {ZR_WRITE, ZR_FAILED, ZR_WRITE}});
    // The limit is met exactly while the central directory is written.
    faults.push_back({"file_size_limit_at_close",
                      [](ScratchDir& dir, const std::string& target) {
                          const std::string src = dir / "big";
                          WriteFile(src, RandomBytes(60000, 3));
                          const Outcome o = WriteArchiveLimited(
                              target, 60200, [&](HZIP hz) { return ZipAdd(hz, "big.zip", src.c_str()); });
                          std::remove(src.c_str());
                          return o;
                      },
                      {ZR_OK, ZR_OK, ZR_WRITE}});
    // A source larger than a ZIP32 entry holds is refused before its header is written.
    faults.push_back({"source_over_4GiB",
                      [](ScratchDir& dir, const std::string& target) {
                          const std::string src = dir / "sparse";
                          const int fd = ::open(src.c_str(), O_CREAT | O_WRONLY, 0644);
                          const bool sized = ::ftruncate(fd, 0x100000000LL) == 0;
                          ::close(fd);
                          Outcome o =
                              WriteArchive(target, [&](HZIP hz) { return ZipAdd(hz, "huge.bin", src.c_str()); });
                          if (!sized)
                              o.add = 0xBAD;
                          std::remove(src.c_str());
                          return o;
                      },
                      {ZR_ARGS, ZR_OK, ZR_ARGS}});
    return faults;
}

void PrintTo(const NamedFault& fault, std::ostream* os)
{
    *os << fault.name;
}

class NamedArchiveFault : public ::testing::TestWithParam<NamedFault> {};

TEST_P(NamedArchiveFault, GivesItsCodeAndLeavesTheTargetAsItWas)
{
    const NamedFault& fault = GetParam();
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "new file");
        ScratchDir dir;
        const std::string target = dir / "report.xlsx";
        if (existing)
            WriteFile(target, kOldContent);
        const std::set<std::string> before = dir.List();
        const Outcome o = fault.run(dir, target);
        EXPECT_EQ(o.add, fault.expected.add);
        EXPECT_EQ(o.next, fault.expected.next);
        EXPECT_EQ(o.close, fault.expected.close);
        EXPECT_EQ(dir.List(), before) << "no partial or temporary file is left";
        if (existing) {
            EXPECT_EQ(ReadFile(target), kOldContent);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, NamedArchiveFault, ::testing::ValuesIn(NamedFaults()),
                         [](const auto& info) { return info.param.name; });

TEST(ZipFaults, SuccessReplacesAnExistingFileKeepingItsModeAndLinks)
{
    ScratchDir dir;
    const std::string target = dir / "report.xlsx";
    WriteFile(target, kOldContent);
    ::chmod(target.c_str(), 0640);
    ::symlink("report.xlsx", (dir / "link.xlsx").c_str());
    char data[] = "<workbook/>";
    for (const std::string name : {"report.xlsx", "link.xlsx"}) {
        HZIP hz = CreateZip((dir / name).c_str(), nullptr);
        ASSERT_NE(hz, nullptr);
        EXPECT_EQ(ZipAdd(hz, ("xl/" + name).c_str(), data, 11), ZR_OK);
        EXPECT_EQ(CloseZipZ(hz), ZR_OK);
        EXPECT_EQ(dir.List(), (std::set<std::string>{"link.xlsx", "report.xlsx"}));
        struct stat st {};
        ::lstat((dir / "link.xlsx").c_str(), &st);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
        ::stat(target.c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        const ArchiveRecords a = ReadRecords(ReadFile(target));
        ASSERT_EQ(a.entries.size(), 1u);
        EXPECT_EQ(a.entries[0].name, "xl/" + name);
    }
}

// A link whose target does not exist stays a link: the archive is made where it leads, or,
// when nothing can be made there, refused with the system's reason; never a file in its place.
TEST(ZipFaults, DanglingLinkStaysALink)
{
    ScratchDir dir;
    ::mkdir((dir / "there").c_str(), 0755);
    // A descriptor surely closed: the lowest free one, opened and closed again.
    const int closed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(closed, 0);
    ::close(closed);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it leads to
        const char* made;                                        // where the archive lands; null: refused
        int reason;
    };
    const Case cases[] = {
        {"into an existing folder", {{"a.zip", "there/new.zip"}}, "there/new.zip", 0},
        {"through a chain", {{"a.zip", "b.zip"}, {"b.zip", dir / "there/chained.zip"}}, "there/chained.zip", 0},
        {"into a missing folder", {{"a.zip", "nowhere/new.zip"}}, nullptr, ENOENT},
        {"in a loop", {{"a.zip", "b.zip"}, {"b.zip", "a.zip"}}, nullptr, ELOOP},
        {"to a closed descriptor", {{"a.zip", "/proc/self/fd/" + std::to_string(closed)}}, nullptr, EBADF},
    };
    char data[] = "<workbook/>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, leadsTo] : c.links)
            ASSERT_EQ(::symlink(leadsTo.c_str(), (dir / name).c_str()), 0);
        HZIP hz = CreateZip((dir / "a.zip").c_str(), nullptr);
        if (c.made != nullptr) {
            ASSERT_NE(hz, nullptr);
            EXPECT_EQ(ZipAdd(hz, "xl/workbook.xml", data, sizeof data - 1), ZR_OK);
            EXPECT_EQ(CloseZipZ(hz), ZR_OK);
            ExpectReadersAccept(dir / c.made);
        } else {
            EXPECT_EQ(hz, nullptr);
            EXPECT_EQ(lasterrorZ, ZR_NOFILE);
            EXPECT_EQ(lasterrnoZ, c.reason);
        }
        for (const auto& [name, leadsTo] : c.links) {
            struct stat st {};
            EXPECT_EQ(::lstat((dir / name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << name << " is no longer a link";
            ::unlink((dir / name).c_str());
        }
        EXPECT_EQ(dir.List(), std::set<std::string>{"there"});
    }
}

TEST(ZipFaults, ReadOnlyTargetIsNotReplaced)
{
    // Run as an ordinary user (root may write anything), in a folder that user may write.
    const zelvana_test::ScratchFolder scratch("zip-readonly");
    const std::string dir = scratch.folder.string();
    ::chmod(dir.c_str(), 0777);
    const std::string target = dir + "/report.xlsx";
    WriteFile(target, kOldContent);
    ::chmod(target.c_str(), 0444);
    zelvana_test::GiveToOrdinaryUser(target);
    const zelvana_test::CommandResult child = zelvana_test::RunAsOrdinaryUser([&] {
        HZIP hz = CreateZip(target.c_str(), nullptr);
        std::printf("%s, code %u", hz == nullptr ? "no handle" : "a handle", static_cast<unsigned>(lasterrorZ));
        return hz == nullptr && lasterrorZ == ZR_NOFILE ? 0 : 1;
    });
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(ReadFile(target), kOldContent);
    const CommandResult listing = RunProgram({"ls", "-A", dir});
    EXPECT_EQ(listing.output, "report.xlsx\n");
}

// ---- short writes ----

TEST(ZipFaults, FullDeviceReportsWriteErrors)
{
    // By name (a device is written in place) and as a stream; a small entry fails when its
    // header is patched, a large one while its data is written.
    for (size_t size : {size_t(100), size_t(300000)}) {
        const auto data = RandomBytes(size, 1);
        SCOPED_TRACE(size);
        HZIP hz = CreateZip("/dev/full", nullptr);
        ASSERT_NE(hz, nullptr);
        EXPECT_EQ(ZipAdd(hz, "a.bin", const_cast<uint8_t*>(data.data()), static_cast<unsigned>(size)), ZR_WRITE);
        EXPECT_EQ(ZipAdd(hz, "b.bin", const_cast<uint8_t*>(data.data()), static_cast<unsigned>(size)), ZR_FAILED);
        EXPECT_EQ(CloseZipZ(hz), ZR_WRITE);
        EXPECT_EQ(lasterrnoZ, ENOSPC) << "the reason, taken when the write failed";

        FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        hz = CreateZipHandle(full, nullptr);
        ASSERT_NE(hz, nullptr);
        EXPECT_EQ(ZipAdd(hz, "a.bin", const_cast<uint8_t*>(data.data()), static_cast<unsigned>(size)), ZR_WRITE);
        EXPECT_EQ(CloseZipZ(hz), ZR_WRITE);
        std::fclose(full);
    }
    // Nothing but the central directory left to write, and it fails: the close says so.
    HZIP hz = CreateZip("/dev/full", nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(CloseZipZ(hz), ZR_WRITE);
}

TEST(ZipFaults, StreamArchiveKeepsTheEntriesBeforeAndAfterAFailedRead)
{
    ScratchDir dir;
    ::mkdir((dir / "src").c_str(), 0755);
    const std::string archive = dir / "stream.zip";
    FILE* f = std::fopen(archive.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "kept";
    EXPECT_EQ(ZipAdd(hz, "before.txt", data, 4), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "failed.txt", (dir / "src").c_str()), ZR_READ);
    EXPECT_EQ(ZipAdd(hz, "after.txt", data, 4), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    std::fclose(f);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, "before.txt\t2\t8\t4\tfb286a06\nafter.txt\t2\t8\t4\tfb286a06\n");
    const CommandResult unzip = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
}

// ---- the ZIP32 limits of offsets ----

TEST(ZipFaults, OffsetsBeyond4GiBAreRefused)
{
    ScratchDir dir;
    const std::string path = dir / "sparse.zip";
    FILE* f = std::fopen(path.c_str(), "wb+");
    ASSERT_NE(f, nullptr);

    // A stream already past 4 GiB cannot hold a ZIP32 archive.
    ASSERT_EQ(fseeko(f, 0x100000000LL, SEEK_SET), 0);
    EXPECT_EQ(CreateZipHandle(f, nullptr), nullptr);
    EXPECT_EQ(lasterrorZ, ZR_ARGS);

    // Just below: an entry that would end past the limit is refused unwritten, one that
    // fits is written.
    ASSERT_EQ(fseeko(f, 0xFFFFF000LL, SEEK_SET), 0);
    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    const auto big = RandomBytes(8192, 2);
    EXPECT_EQ(ZipAdd(hz, "big.zip", const_cast<uint8_t*>(big.data()), 8192), ZR_ARGS);
    EXPECT_EQ(ftello(f), 0xFFFFF000LL);
    EXPECT_EQ(ZipAdd(hz, "small.zip", const_cast<uint8_t*>(big.data()), 100), ZR_OK);

    // A source of unknown size is found too large only while it is read: the entry fails
    // and so does the archive, which cannot take a central directory beyond the limit.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread writer([&big, fd = fds[1]] {
        for (int i = 0; i < 4; ++i)
            if (::write(fd, big.data(), big.size()) < 0)
                break;
        ::close(fd);
    });
    FILE* piped = ::fdopen(fds[0], "rb");
    EXPECT_EQ(ZipAddHandle(hz, "piped.zip", piped), ZR_ARGS);
    writer.join();
    std::fclose(piped);
    EXPECT_EQ(ZipAdd(hz, "later.txt", const_cast<uint8_t*>(big.data()), 10), ZR_FAILED);
    EXPECT_EQ(CloseZipZ(hz), ZR_ARGS);
    std::fclose(f);
}

}  // namespace
