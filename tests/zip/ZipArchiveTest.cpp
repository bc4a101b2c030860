// Archives written through the handle interface, read back field by field and by
// independent readers (python's zipfile, unzip, 7-Zip, the shared archive checker).
#include "DeflateHelpers.h"
#include "ZipSupport.h"

#include "Zip.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

using namespace ZipTest;

namespace {

// This is zlib's CRC-32 seeded with 0. An empty vector gives 0, the CRC the empty entry is
// expected to carry.
uint32_t Crc(const std::vector<uint8_t>& v)
{
    return static_cast<uint32_t>(crc32(0, v.data(), static_cast<uInt>(v.size())));
}

// Whole seconds only. A failing ASSERT returns just from this helper, so the calling test goes on
// with the failure recorded.
void SetTimes(const std::string& path, time_t atime, time_t mtime)
{
    const timeval tv[2] = {{atime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimes(path.c_str(), tv), 0);
}

// A failed stat is ignored and the zeroed struct is returned, so a missing path reads as times of
// 0.
struct stat Stat(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Each external tester runs with non-fatal checks, so one failing reader does not hide the others.
// A non-empty password goes to unzip as -P and to 7-Zip as -p. The shared checker runs only
// without a password. 7-Zip must exit 0 and also print its success line.
void ExpectReadersAccept(const std::string& archive, const std::string& password = "")
{
    const std::string pw = password.empty() ? "" : " -P " + Quote(password);
    const CommandResult unzip = RunCommand("unzip -t" + pw + " " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
    const CommandResult sevenZip = RunCommand("7z t -bd" + (password.empty() ? std::string() : " -p" + Quote(password)) +
                                       " " + Quote(archive));
    EXPECT_EQ(sevenZip.status, 0) << sevenZip.output;
    EXPECT_NE(sevenZip.output.find("Everything is Ok"), std::string::npos) << sevenZip.output;
    if (password.empty()) {
        const CommandResult check = RunCommand(std::string(ZELVANA_CHECK_XLSX) + " --zip " + Quote(archive));
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

// One expected row: name, flags, method, uncompressed size and the CRC as eight lowercase hex
// digits. Fields are tab separated and the row ends in a newline, the layout the tests compare
// PythonListing output with. An empty entry ends in "\t0\t00000000\n".
std::string Line(const std::string& name, int flags, int method, const std::vector<uint8_t>& data)
{
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", Crc(data));
    return name + "\t" + std::to_string(flags) + "\t" + std::to_string(method) + "\t" + std::to_string(data.size()) +
           "\t" + crc + "\n";
}

// ---- a named archive, field by field ----

TEST(ZipArchive, NamedArchiveHeadersCarryTheEntriesAsWritten)
{
    ScratchDir dir;
    const auto text = TextBytes(150000, 4);
    const auto random = RandomBytes(5000, 8);
    const std::string textFile = dir / "text.xml";
    const std::string randomFile = dir / "random.bin";
    const std::string emptyFile = dir / "empty";
    const std::string scriptFile = dir / "run.sh";
    const std::string readOnlyFile = dir / "ro.txt";
    WriteFile(textFile, text);
    WriteFile(randomFile, random);
    WriteFile(emptyFile, {});
    WriteFile(scriptFile, Bytes("#!/bin/sh\necho hi\n"));
    WriteFile(readOnlyFile, Bytes("read only"));
    ::chmod(textFile.c_str(), 0644);
    ::chmod(scriptFile.c_str(), 0755);
    ::chmod(readOnlyFile.c_str(), 0444);
    // The access and modification times differ so that the extended timestamp shows which is
    // which.
    SetTimes(textFile, 1600000000, 1700000000);
    const std::vector<uint8_t> memory = Bytes("<worksheet>memory part</worksheet>");

    const std::string archive = dir / "out.xlsx";
    // before and after bracket the writing, so entries stamped with the current time can be
    // checked against this span.
    const time_t before = std::time(nullptr);
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(lasterrorZ, ZR_OK);
    EXPECT_TRUE(IsZipHandleZ(hz));
    EXPECT_EQ(ZipAdd(hz, "xl/worksheets/sheet1.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "nested.zip", randomFile.c_str()), ZR_OK);
    // The backslash in the name is expected back as a slash: "docs/memory.xml".
    EXPECT_EQ(ZipAdd(hz, "docs\\memory.xml", const_cast<uint8_t*>(memory.data()), static_cast<unsigned>(memory.size())),
              ZR_OK);
    // The folder is given without a slash and is expected as "xl/".
    EXPECT_EQ(ZipAddFolder(hz, "xl"), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "empty.txt", emptyFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "copy.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "run.sh", scriptFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "ro.txt", readOnlyFile.c_str()), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    EXPECT_EQ(lasterrorZ, ZR_OK);
    const time_t after = std::time(nullptr);
    EXPECT_EQ(dir.List().count("out.xlsx"), 1u);
    // Five source files plus the archive make six.
    EXPECT_EQ(dir.List().size(), 6u) << "nothing but the archive is left beside the sources";

    const auto bytes = ReadFile(archive);
    const ArchiveRecords a = ReadRecords(bytes);
    // Eight add calls, so eight entries on the single disk.
    ASSERT_EQ(a.totalEntries, 8u);
    EXPECT_EQ(a.diskEntries, 8u);

    struct Expected {
        std::string name;
        uint16_t method;
        uint16_t flags;
        uint32_t attributes;
        std::vector<uint8_t> data;
    };
    // The entries in the order they were added. nested.zip is stored by its suffix, with method 0
    // and flags 0. Every deflated entry carries flag 2. Each of the memory entry, the folder and
    // the three chmod'ed files has its own attributes value.
    const Expected expected[] = {
        {"xl/worksheets/sheet1.xml", 8, 2, 0x81800000u, text},
        {"nested.zip", 0, 0, 0x81800000u, random},
        {"docs/memory.xml", 8, 2, 0x80000000u, memory},
        {"xl/", 0, 0, 0x41C00010u, {}},
        {"empty.txt", 8, 2, 0x81800000u, {}},
        {"copy.xml", 8, 2, 0x81800000u, text},
        {"run.sh", 8, 2, 0x81C00000u, Bytes("#!/bin/sh\necho hi\n")},
        {"ro.txt", 8, 2, 0x81000001u, Bytes("read only")},
    };
    // This is where the previous entry's data ended, starting at 0. Each local header must begin
    // exactly there.
    size_t expectedOffset = 0;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const CentralRecord& c = a.entries[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.madeBy, 0x0B17);
        EXPECT_EQ(c.version, 20);
        EXPECT_EQ(c.flags, e.flags);
        EXPECT_EQ(c.method, e.method);
        EXPECT_NE(c.dosTime, 0u);
        EXPECT_EQ(c.crc, Crc(e.data));
        EXPECT_EQ(c.size, e.data.size());
        EXPECT_EQ(c.commentLength, 0);
        EXPECT_EQ(c.diskStart, 0);
        EXPECT_EQ(c.internalAttributes, 0);
        EXPECT_EQ(c.externalAttributes, e.attributes);
        // Entries follow one another with nothing between: no data descriptor.
        EXPECT_EQ(c.localOffset, expectedOffset);
        const LocalRecord& l = c.local;
        EXPECT_EQ(l.name, e.name);
        EXPECT_EQ(l.version, 20);
        EXPECT_EQ(l.flags, c.flags);
        EXPECT_EQ(l.method, c.method);
        EXPECT_EQ(l.dosTime, c.dosTime);
        EXPECT_EQ(l.crc, c.crc);
        EXPECT_EQ(l.compressedSize, c.compressedSize);
        EXPECT_EQ(l.size, c.size);
        // The extra field sizes are asserted first so that reading the 32-bit value at offset 5 of
        // each stays in range.
        ASSERT_EQ(l.extra.size(), 17u);
        ASSERT_EQ(c.extra.size(), 9u);
        // The central field repeats the local mtime.
        EXPECT_EQ(U32(l.extra, 5), U32(c.extra, 5));
        expectedOffset = l.dataOffset + c.compressedSize;

        // Stored data is compared raw. Deflated data is inflated by zlib and checked against the
        // expected size and bytes.
        const auto data = EntryData(bytes, c);
        if (e.method == 0) {
            EXPECT_EQ(data, e.data);
        } else {
            const Inflated out = InflateWithZlib(data, e.data.size());
            ASSERT_TRUE(out.ok) << out.message;
            EXPECT_TRUE(out.bytes == e.data);
        }
    }
    // The central directory starts right after the last entry's data and ends where the end record
    // starts.
    EXPECT_EQ(a.centralOffset, expectedOffset);
    EXPECT_EQ(a.centralOffset + a.centralSize, a.endOffset);

    // Extended timestamps: a file's own times, the current time for memory and folders.
    const struct stat st = Stat(textFile);
    // LocalTimes takes the modification, access and change times in that order, matching the times
    // set above. The change time cannot be set, so it is read back through stat.
    EXPECT_EQ(a.entries[0].local.extra,
              LocalTimes(1700000000, 1600000000, static_cast<uint32_t>(st.st_ctime)));
    EXPECT_EQ(a.entries[0].extra, CentralTimes(1700000000));
    // Indices 2 and 3 are the memory entry and the folder. All three of their times must be one
    // value within before..after.
    for (size_t i : {2u, 3u}) {
        const uint32_t t = U32(a.entries[i].local.extra, 5);
        EXPECT_GE(t, static_cast<uint32_t>(before));
        EXPECT_LE(t, static_cast<uint32_t>(after));
        EXPECT_EQ(a.entries[i].local.extra, LocalTimes(t, t, t));
    }
    // An empty entry is one fixed block with only the end code.
    EXPECT_EQ(EntryData(bytes, a.entries[4]), (std::vector<uint8_t>{0x03, 0x00}));
    EXPECT_EQ(a.entries[4].crc, 0u);
    // The compressor state carried over from entry to entry leaves nothing behind.
    EXPECT_EQ(EntryData(bytes, a.entries[0]), EntryData(bytes, a.entries[5]));

    ExpectReadersAccept(archive);
    std::string listing;
    // The listing follows expected[] in order, so python must report the entries in archive order.
    for (const Expected& e : expected)
        listing += Line(e.name, e.flags, e.method, e.data);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, listing);

    // unzip takes the modification time from the extended timestamp.
    const std::string out = dir / "extracted";
    // Extracts into a fresh subdirectory. -o overwrites without asking.
    const CommandResult x = RunCommand("unzip -q -o " + Quote(archive) + " -d " + Quote(out));
    ASSERT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(Stat(out + "/xl/worksheets/sheet1.xml").st_mtime, 1700000000);
    EXPECT_EQ(ReadFile(out + "/xl/worksheets/sheet1.xml"), text);
}

// Sets the time zone for the test and the programs it runs, and puts the old one back.
class ScopedTimeZone {
public:
    // The old value is copied before setenv can replace it. Whether TZ was set at all is kept
    // apart, so the destructor can tell an unset variable from any value it had. tzset makes this
    // process's local-time conversions follow the change.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        had_ = std::getenv("TZ") != nullptr;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the saved value, or removes TZ if it was unset, then calls tzset again so later
    // conversions use it.
    ~ScopedTimeZone()
    {
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // With copying deleted, only one object ever restores the zone.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

TEST(ZipArchive, DosDateAndTimeAreTheModificationTimeInLocalTime)
{
    // A zone an hour or two off UTC (winter and summer), so that local time shows.
    const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    ScratchDir dir;
    struct Case {
        const char* name;
        time_t mtime;
    };
    // The first three cases land inside the DOS range. The last two fall outside it and must come
    // back clamped to its ends.
    const Case cases[] = {
        {"winter_odd_second.txt", 1700000001},    // 2023-11-14 22:13:21 UTC
        {"summer.txt", 1690000000},               // 2023-07-22 04:26:40 UTC
        {"new_year.txt", 1704063599},             // 1 second before 2024 in local time
        {"before_1980.txt", 100000000},           // 1973: the first moment of 1980
        {"after_2107.txt", 5000000000},           // 2128: the last moment of 2107
    };
    const std::string archive = dir / "times.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    for (const Case& c : cases) {
        const std::string file = dir / c.name;
        WriteFile(file, Bytes(c.name));
        // Both times are set to the case time, so the entry's time does not depend on which one
        // the writer reads.
        SetTimes(file, c.mtime, c.mtime);
        EXPECT_EQ(ZipAdd(hz, c.name, file.c_str()), ZR_OK) << c.name;
    }
    // This span brackets only the memory entry and the folder, which are stamped with the current
    // time.
    const time_t before = std::time(nullptr);
    const std::vector<uint8_t> memory = Bytes("memory entry");
    EXPECT_EQ(ZipAdd(hz, "memory.txt", const_cast<uint8_t*>(memory.data()), static_cast<unsigned>(memory.size())),
              ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, "folder"), ZR_OK);
    const time_t after = std::time(nullptr);
    ASSERT_EQ(CloseZipZ(hz), ZR_OK);
    ExpectReadersAccept(archive);

    // Python's zipfile reads only the DOS fields; the expected values come from python's
    // own local time, rounded down to 2 seconds and clamped to 1980-2107.
    std::string args;
    // Each argument is name=lo:hi. Files get lo equal to hi, their exact mtime. The two
    // current-time entries get the before:after span. The script prints one line per mismatch, so
    // the output is exactly "checked 7" for five files plus two.
    for (const Case& c : cases)
        args += " " + std::string(c.name) + "=" + std::to_string(c.mtime) + ":" + std::to_string(c.mtime);
    for (const char* name : {"memory.txt", "folder/"})
        args += " " + std::string(name) + "=" + std::to_string(before) + ":" + std::to_string(after);
    const std::string script =
        "import sys, time, zipfile\n"
        "def dos(t):\n"
        "    l = time.localtime(t)\n"
        "    if l.tm_year < 1980: return (1980, 1, 1, 0, 0, 0)\n"
        "    if l.tm_year > 2107: return (2107, 12, 31, 23, 59, 58)\n"
        "    return (l.tm_year, l.tm_mon, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec // 2 * 2)\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for arg in sys.argv[2:]:\n"
        "    name, span = arg.split('=')\n"
        "    lo, hi = (int(x) for x in span.split(':'))\n"
        "    got = z.getinfo(name).date_time\n"
        "    if not dos(lo) <= got <= dos(hi): print(name, got, 'is not', dos(lo), 'to', dos(hi))\n"
        "print('checked', len(sys.argv) - 2)\n";
    const std::string scriptPath = dir / "dates.py";
    WriteFile(scriptPath, Bytes(script));
    const CommandResult py =
        RunCommand(std::string(ZELVANA_PYTHON) + " " + Quote(scriptPath) + " " + Quote(archive) + args);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, "checked 7\n");

    // The central and local headers agree.
    const ArchiveRecords a = ReadRecords(ReadFile(archive));
    // The local header must carry the same DOS time as the central record, entry by entry.
    for (const CentralRecord& c : a.entries)
        EXPECT_EQ(c.dosTime, c.local.dosTime) << c.name;
}

TEST(ZipArchive, EmptyArchiveIsTheEndRecordAlone)
{
    ScratchDir dir;
    const std::string archive = dir / "empty.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    // The end record alone: four fixed bytes, then eighteen zero bytes for the disk numbers, entry
    // counts, directory size and offset, and comment length. That is 22 bytes in all.
    const std::vector<uint8_t> expected = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadFile(archive), expected);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    // Python opens it and lists nothing.
    EXPECT_EQ(py.output, "");
}

TEST(ZipArchive, ArchivedArchivesAreStoredByTheirCaseSensitiveSuffix)
{
    struct Case {
        const char* name;
        uint16_t method;
    };
    // The suffix must end the whole name and match in case. .ZIP and .z are deflated. .zipx and
    // "dir.zip/inner" do not end in a listed suffix. x.tar.gz is stored by its last suffix.
    const Case cases[] = {
        {"a.zip", 0}, {"a.gz", 0}, {"a.tgz", 0}, {"a.Z", 0}, {"a.zoo", 0}, {"a.arc", 0}, {"a.lzh", 0}, {"a.arj", 0},
        {"a.ZIP", 8}, {"a.z", 8}, {"a.zipx", 8}, {"noext", 8}, {"dir.zip/inner", 8}, {"x.tar.gz", 0},
    };
    ScratchDir dir;
    const std::string archive = dir / "suffixes.zip";
    // Every entry gets the same 2000 bytes, so only the name can decide the method.
    const auto data = TextBytes(2000, 1);
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(ZipAdd(hz, c.name, const_cast<uint8_t*>(data.data()), static_cast<unsigned>(data.size())), ZR_OK);
    ASSERT_EQ(CloseZipZ(hz), ZR_OK);
    const ArchiveRecords a = ReadRecords(ReadFile(archive));
    ASSERT_EQ(a.entries.size(), std::size(cases));
    for (size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].name, cases[i].name);
        EXPECT_EQ(a.entries[i].method, cases[i].method) << cases[i].name;
    }
    ExpectReadersAccept(archive);
}

// ---- streams: an offset start, an unseekable output and unseekable inputs ----

TEST(ZipArchive, StreamArchiveAfterOtherDataCountsOffsetsFromTheStreamStart)
{
    ScratchDir dir;
    const std::string archive = dir / "prefixed.zip";
    FILE* f = std::fopen(archive.c_str(), "wb+");
    ASSERT_NE(f, nullptr);
    // The 1000 bytes go in before the handle takes the stream, so the first local header must sit
    // at offset 1000.
    const std::string prefix(1000, '#');
    std::fwrite(prefix.data(), 1, prefix.size(), f);
    const auto text = TextBytes(40000, 2);

    // A source stream is read from where it stands and stays open.
    const std::string sourceFile = dir / "source.txt";
    WriteFile(sourceFile, Bytes("skip this|keep this"));
    FILE* source = std::fopen(sourceFile.c_str(), "rb");
    ASSERT_NE(source, nullptr);
    // Skipping the ten bytes "skip this|" leaves "keep this", nine bytes, for b.txt.
    std::fseek(source, 10, SEEK_SET);

    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "a.xml", const_cast<uint8_t*>(text.data()), static_cast<unsigned>(text.size())), ZR_OK);
    EXPECT_EQ(ZipAddHandle(hz, "b.txt", source), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    EXPECT_EQ(std::fseek(source, 0, SEEK_SET), 0) << "the source stream is still open";
    std::fclose(source);
    // The archive stream is not closed by the archive either.
    EXPECT_EQ(std::fputc('x', f), 'x');
    std::fclose(f);

    auto bytes = ReadFile(archive);
    // The 'x' written after closing is dropped and the file rewritten, so the records and the
    // external readers see only the archive.
    bytes.pop_back();
    WriteFile(archive, bytes);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 2u);
    EXPECT_EQ(a.entries[0].localOffset, 1000u);
    EXPECT_EQ(a.entries[1].size, 9u);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    // The output file is seekable, so no descriptor flag is set, only the deflate flag 2.
    EXPECT_EQ(py.output, Line("a.xml", 2, 8, text) + Line("b.txt", 2, 8, Bytes("keep this")));
    const CommandResult unzip = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
}

// The read end of a pipe, collected on a thread while the archive is written into it.
class PipeSink {
public:
    // A thread drains the read end into bytes_ until read returns 0 or fails. Draining while the
    // archive is written keeps writes from blocking once the pipe buffer is full. The fdopen'd
    // write end cannot seek.
    PipeSink()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        readFd_ = fds[0];
        stream_ = ::fdopen(fds[1], "wb");
        thread_ = std::thread([this] {
            char buf[65536];
            ssize_t n;
            while ((n = ::read(readFd_, buf, sizeof buf)) > 0)
                bytes_.insert(bytes_.end(), buf, buf + n);
        });
    }
    FILE* stream() { return stream_; }
    // Closing the write stream first is what lets the thread's read return 0. Joining first would
    // wait forever. bytes_ is only read after join, so the thread no longer touches it.
    std::vector<uint8_t> Finish()
    {
        std::fclose(stream_);
        thread_.join();
        ::close(readFd_);
        return bytes_;
    }

private:
    int readFd_ = -1;
    FILE* stream_ = nullptr;
    std::thread thread_;
    std::vector<uint8_t> bytes_;
};

// A stream that cannot seek, with the given bytes in it.
FILE* PipeSource(const std::vector<uint8_t>& data, std::thread& feeder)
{
    // The thread holds its own copy of data and handles partial writes. It closes the write end
    // when done so the reader sees end of file. If pipe fails, nullptr is returned and feeder is
    // not started. The caller joins feeder and closes the returned stream.
    int fds[2];
    if (::pipe(fds) != 0)
        return nullptr;
    feeder = std::thread([data, fd = fds[1]] {
        size_t at = 0;
        while (at < data.size()) {
            const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    return ::fdopen(fds[0], "rb");
}

TEST(ZipArchive, UnseekableOutputGetsDataDescriptors)
{
    ScratchDir dir;
    const auto text = TextBytes(100000, 6);
    const auto random = RandomBytes(3000, 6);
    PipeSink sink;
    // The output is a pipe, so headers cannot be patched afterwards. Every entry is expected with
    // flag 8 and a zero CRC in its local header.
    HZIP hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "text.xml", const_cast<uint8_t*>(text.data()), static_cast<unsigned>(text.size())), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "data.gz", const_cast<uint8_t*>(random.data()), static_cast<unsigned>(random.size())), ZR_OK);
    // The trailing slash is passed already, and the name is expected as "folder/".
    EXPECT_EQ(ZipAddFolder(hz, "folder/"), ZR_OK);
    // An unseekable source of unknown size: deflated it is fine, but a stored entry of
    // unknown size cannot be described ahead of its data on an unseekable output.
    std::thread feeder;
    FILE* piped = PipeSource(text, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "piped.xml", piped), ZR_OK);
    feeder.join();
    std::fclose(piped);
    piped = PipeSource(random, feeder);
    // piped.zip is stored by its suffix and its size is unknown, so it is refused. The same source
    // with a size given, as sized.zip, is accepted.
    EXPECT_EQ(ZipAddHandle(hz, "piped.zip", piped), ZR_NOCHANGE);
    feeder.join();
    std::fclose(piped);
    piped = PipeSource(random, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "sized.zip", piped, static_cast<unsigned>(random.size())), ZR_OK);
    feeder.join();
    std::fclose(piped);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const auto bytes = sink.Finish();

    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 5u);
    // These follow the five listed entries. The folder's nullptr stands for no data, whose CRC is
    // 0.
    const std::vector<uint8_t>* contents[] = {&text, &random, nullptr, &text, &random};
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const CentralRecord& c = a.entries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.flags & 8, 8);
        EXPECT_EQ(c.local.flags, c.flags);
        EXPECT_EQ(c.local.crc, 0u);
        // The descriptor follows the data and repeats the central values.
        const size_t d = c.local.dataOffset + c.compressedSize;
        EXPECT_EQ(U32(bytes, d), 0x08074B50u);
        EXPECT_EQ(U32(bytes, d + 4), c.crc);
        EXPECT_EQ(U32(bytes, d + 8), c.compressedSize);
        EXPECT_EQ(U32(bytes, d + 12), c.size);
        const std::vector<uint8_t> none;
        EXPECT_EQ(c.crc, Crc(contents[i] ? *contents[i] : none));
    }
    // The flags are those the local header went out with, before the compressor marked
    // its level.
    EXPECT_EQ(a.entries[0].flags, 8);
    EXPECT_EQ(a.entries[1].flags, 8);
    EXPECT_EQ(a.entries[1].local.compressedSize, random.size()) << "a stored size is known ahead";
    EXPECT_EQ(a.entries[3].local.size, 0xFFFFFFFFu) << "an unknown size";
    // A stream entry gets the same attributes value as a memory entry in the named-archive test.
    EXPECT_EQ(a.entries[3].externalAttributes, 0x80000000u);

    // The failed entry's bytes stay in the stream, unlisted; the shared checker objects to
    // those, the readers do not.
    const std::string archive = dir / "piped.zip";
    WriteFile(archive, bytes);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    // Python reports flag 8 on all five entries, the folder included. The refused piped.zip is not
    // listed.
    EXPECT_EQ(py.output, Line("text.xml", 8, 8, text) + Line("data.gz", 8, 0, random) +
                             Line("folder/", 8, 0, {}) + Line("piped.xml", 8, 8, text) +
                             Line("sized.zip", 8, 0, random));
    const CommandResult unzip = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
}

TEST(ZipArchive, ASourceShorterThanDeclaredRecordsWhatWasRead)
{
    // A seekable archive takes the length actually read into the patched header; an
    // unseekable one cannot fix a stored entry's size given ahead, and says so.
    ScratchDir dir;
    const auto data = RandomBytes(3000, 21);
    const std::string archive = dir / "short.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    // short.zip is stored by its suffix and short.bin is deflated. Both declare 5000 bytes, but
    // the pipe holds only 3000.
    for (const char* name : {"short.zip", "short.bin"}) {
        std::thread feeder;
        FILE* piped = PipeSource(data, feeder);
        EXPECT_EQ(ZipAddHandle(hz, name, piped, 5000), ZR_OK) << name;
        feeder.join();
        std::fclose(piped);
    }
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const ArchiveRecords a = ReadRecords(ReadFile(archive));
    ASSERT_EQ(a.entries.size(), 2u);
    for (const CentralRecord& c : a.entries) {
        EXPECT_EQ(c.size, 3000u) << c.name;
        EXPECT_EQ(c.local.size, 3000u) << c.name;
    }
    // Entry 0 is stored, so its compressed size is exactly the 3000 bytes read.
    EXPECT_EQ(a.entries[0].compressedSize, 3000u);
    ExpectReadersAccept(archive);

    PipeSink sink;
    hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    std::thread feeder;
    FILE* piped = PipeSource(data, feeder);
    // On a pipe, a stored size given ahead cannot be corrected. The add is refused, the archive
    // ends with no entries, and CloseZipZ still succeeds.
    EXPECT_EQ(ZipAddHandle(hz, "short.zip", piped, 5000), ZR_NOCHANGE);
    feeder.join();
    std::fclose(piped);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const auto bytes = sink.Finish();
    EXPECT_EQ(ReadRecords(bytes).entries.size(), 0u);
}

// ---- traditional encryption ----

TEST(ZipArchive, PasswordEncryptsEntriesForStandardReaders)
{
    ScratchDir dir;
    const auto text = TextBytes(80000, 12);
    const auto random = RandomBytes(7000, 12);
    const std::string textFile = dir / "text.xml";
    WriteFile(textFile, text);
    const std::string archive = dir / "secret.zip";
    const std::string password = "Zelvana pw 7";
    // One password applies to every entry of this archive.
    HZIP hz = CreateZip(archive.c_str(), password.c_str());
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "text.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "random.zip", const_cast<uint8_t*>(random.data()), static_cast<unsigned>(random.size())),
              ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, "folder"), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "text2.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);

    const auto bytes = ReadFile(archive);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 4u);
    EXPECT_EQ(a.entries[0].flags, 9) << "encrypted, with a data descriptor";
    EXPECT_EQ(a.entries[1].flags, 9);
    EXPECT_EQ(a.entries[1].compressedSize, random.size() + 12) << "the encryption header counts";
    EXPECT_EQ(a.entries[1].local.compressedSize, random.size() + 12);
    EXPECT_EQ(a.entries[2].flags, 0) << "folders are not encrypted";
    EXPECT_EQ(a.entries[2].compressedSize, 0u);
    // The stored entry's bytes must differ from the plain data, which shows it really was
    // encrypted.
    EXPECT_NE(EntryData(bytes, a.entries[1]),
              std::vector<uint8_t>(random.begin(), random.end()));
    // Each entry has its own random header, so equal data encrypts differently.
    EXPECT_NE(EntryData(bytes, a.entries[0]), EntryData(bytes, a.entries[3]));
    // Encryption leaves the length unchanged, so equal data gives equal compressed sizes.
    EXPECT_EQ(a.entries[0].compressedSize, a.entries[3].compressedSize);

    ExpectReadersAccept(archive, password);
    // A wrong password must make unzip's test fail.
    const CommandResult wrong = RunCommand("unzip -P wrong -t " + Quote(archive));
    EXPECT_NE(wrong.status, 0) << wrong.output;
    const CommandResult py = PythonListing(archive, password);
    EXPECT_EQ(py.status, 0) << py.output;
    // Python reports flags 9 for the encrypted entries and 0 for the folder.
    EXPECT_EQ(py.output, Line("text.xml", 9, 8, text) + Line("random.zip", 9, 0, random) +
                             Line("folder/", 0, 0, {}) + Line("text2.xml", 9, 8, text));
}

// ---- the handle interface itself ----

TEST(ZipInterface, ResultTextsAreTheSystemsOwn)
{
    struct Case {
        unsigned long code;
        const char* text;
    };
    // Texts are compared exactly as the library gives them. The last three codes are not in the
    // table, including the OR of two known codes, so the lookup is by exact value.
    const Case cases[] = {
        {0x0, "Success"},
        {0x100, "Culdn't duplicate handle"},
        {0x200, "Couldn't create/open file"},
        {0x300, "Failed to allocate memory"},
        {0x400, "Error writing to file"},
        {0x500, "File not found in the zipfile"},
        {0x600, "Still more data to unzip"},
        {0x700, "Zipfile is corrupt or not a zipfile"},
        {0x800, "Error reading file"},
        {0x10000, "Caller: faulty arguments"},
        {0x20000, "Caller: can only get memory of a memory zipfile"},
        {0x30000, "Caller: not enough space allocated for memory zipfile"},
        {0x40000, "Caller: there was a previous error"},
        {0x50000, "Caller: additions to the zip have already been ended"},
        {0x60000, "Zip-bug: the anticipated size turned out wrong"},
        {0x70000, "Caller: the file had already been partially unzipped"},
        {0x80000, "Caller: mixing creation and opening of zip"},
        {0x1000000, "Zip-bug: internal initialisation not completed"},
        {0x2000000, "Zip-bug: trying to seek the unseekable"},
        {0x4000000, "Zip-bug: tried to change mind, but not allowed"},
        {0x5000000, "Zip-bug: an internal error during flation"},
        {0x900, "unknown zip result code"},
        {0x3000000, "unknown zip result code"},
        {0x400 | 0x10000, "unknown zip result code"},
    };
    // The buffer is pre-filled with '?' so that STREQ proves a terminator was written. A null
    // buffer of size 0 still returns the length.
    for (const Case& c : cases) {
        char buf[128];
        std::memset(buf, '?', sizeof buf);
        EXPECT_EQ(FormatZipMessageZ(c.code, buf, sizeof buf), std::strlen(c.text));
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(FormatZipMessageZ(c.code, nullptr, 0), std::strlen(c.text));
    }
    char small[8];
    std::memset(small, '?', sizeof small);
    // Size 6 keeps five characters plus the terminator. The return value is still the full 21
    // characters of "Error writing to file".
    EXPECT_EQ(FormatZipMessageZ(0x400, small, 6), 21u);
    EXPECT_STREQ(small, "Error");
    EXPECT_EQ(small[6], '?') << "nothing written past the buffer";
    // Size 1 leaves room only for the terminator.
    EXPECT_EQ(FormatZipMessageZ(0x400, small, 1), 21u);
    EXPECT_STREQ(small, "");

    // Code 1 stands for the latest result.
    EXPECT_EQ(CreateZip(static_cast<void*>(small), 8, nullptr), nullptr);
    // CreateZip on the 8-byte buffer just failed with faulty arguments. ZR_RECENT formats that
    // result.
    char latest[64];
    FormatZipMessageZ(ZR_RECENT, latest, sizeof latest);
    EXPECT_STREQ(latest, "Caller: faulty arguments");
}

TEST(ZipInterface, BadHandlesAreRefusedByEveryCall)
{
    // A handle record of another kind, laid out as the writer lays out its own.
    struct ForeignHandle {
        unsigned kind;
        void* zip;
    } foreign{1, nullptr};
    // A null handle is refused with ZR_ARGS and a foreign one with ZR_ZMODE. Every call below must
    // give its handle's code.
    const HZIP handles[] = {nullptr, reinterpret_cast<HZIP>(&foreign)};
    const ZRESULT codes[] = {ZR_ARGS, ZR_ZMODE};
    char data[4] = {};
    for (size_t i = 0; i < 2; ++i) {
        const HZIP h = handles[i];
        const ZRESULT code = codes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(ZipAdd(h, "a", "/etc/hostname"), code);
        EXPECT_EQ(ZipAdd(h, "a", data, 4), code);
        EXPECT_EQ(ZipAddHandle(h, "a", stdin), code);
        EXPECT_EQ(ZipAddHandle(h, "a", stdin, 4), code);
        EXPECT_EQ(ZipAddFolder(h, "a"), code);
        // The outputs are set to non-null values first. For a null handle the call must clear
        // both.
        void* buffer = data;
        unsigned long length = 5;
        EXPECT_EQ(ZipGetMemory(h, &buffer, &length), code);
        if (h == nullptr) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(length, 0u);
        }
        // lasterrorZ must hold the code of the refused call, and again after CloseZipZ.
        EXPECT_EQ(lasterrorZ, code);
        EXPECT_FALSE(IsZipHandleZ(h));
        EXPECT_EQ(CloseZipZ(h), code);
        EXPECT_EQ(lasterrorZ, code);
    }
    // A null stream and a null file name are refused at creation and record ZR_ARGS.
    EXPECT_EQ(CreateZipHandle(nullptr, nullptr), nullptr);
    EXPECT_EQ(lasterrorZ, ZR_ARGS);
    EXPECT_EQ(CreateZip(static_cast<const char*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(lasterrorZ, ZR_ARGS);
}

TEST(ZipInterface, EndingAdditionsRefusesLaterOnesAndHasNoMemoryOutput)
{
    // tmpfile is seekable, so headers can be patched in place.
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "abc";
    EXPECT_EQ(ZipAdd(hz, "a.txt", data, 3), ZR_OK);
    void* buffer = data;
    unsigned long length = 7;
    // Asking a file-backed archive for its memory is refused with ZR_NOTMMAP and clears the
    // outputs. It still ends additions, so the next add gets ZR_ENDED.
    EXPECT_EQ(ZipGetMemory(hz, &buffer, &length), ZR_NOTMMAP);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ZipAdd(hz, "b.txt", data, 3), ZR_ENDED);
    EXPECT_EQ(lasterrorZ, ZR_ENDED);
    // The position after the refused add is taken as the end. CloseZipZ must not move it, so the
    // central directory went out when additions ended.
    const long end = std::ftell(f);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    EXPECT_EQ(std::ftell(f), end) << "the central directory is written once";
    std::rewind(f);
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].name, "a.txt");
}

TEST(ZipInterface, CallerMistakesAreRefusedBeforeAnythingIsWritten)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "abc";
    struct Case {
        const char* what;
        std::function<ZRESULT()> add;
        ZRESULT code;
    };
    // A name may have 259 bytes but not 260. Folders count their slash: 258 bytes fits with or
    // without one, while 259 without a slash becomes 260.
    const std::string n259(259, 'n'), n260(260, 'n'), f258(258, 'f'), f259(259, 'f');
    const Case refused[] = {
        {"null name", [&] { return ZipAdd(hz, nullptr, data, 3); }, ZR_ARGS},
        {"empty name", [&] { return ZipAdd(hz, "", data, 3); }, ZR_ARGS},
        {"null memory", [&] { return ZipAdd(hz, "m", nullptr, 3); }, ZR_ARGS},
        {"empty memory", [&] { return ZipAdd(hz, "m", data, 0); }, ZR_ARGS},
        {"null stream", [&] { return ZipAddHandle(hz, "s", nullptr); }, ZR_ARGS},
        {"missing file", [&] { return ZipAdd(hz, "f", "/nonexistent/zelvana/file"); }, ZR_NOFILE},
        {"name of 260 bytes", [&] { return ZipAdd(hz, n260.c_str(), data, 3); }, ZR_ARGS},
        {"folder of 259 bytes and its slash", [&] { return ZipAddFolder(hz, f259.c_str()); }, ZR_ARGS},
        {"folder of 260 bytes with its slash", [&] { return ZipAddFolder(hz, (f259 + "/").c_str()); }, ZR_ARGS},
    };
    // Each refusal must record its code and leave the file position unchanged, showing nothing was
    // written.
    for (const Case& c : refused) {
        const long before = std::ftell(f);
        EXPECT_EQ(c.add(), c.code) << c.what;
        EXPECT_EQ(lasterrorZ, c.code) << c.what;
        EXPECT_EQ(std::ftell(f), before) << c.what;
    }
    // The longest names that fit, and a caller mistake does not spoil the archive.
    EXPECT_EQ(ZipAdd(hz, n259.c_str(), data, 3), ZR_OK);
    // 258 bytes with the slash added, and with the slash passed in, give the same name. Both
    // entries are kept.
    EXPECT_EQ(ZipAddFolder(hz, f258.c_str()), ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, (f258 + "/").c_str()), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 3u);
    EXPECT_EQ(a.entries[0].name, n259);
    EXPECT_EQ(a.entries[1].name, f258 + "/");
    EXPECT_EQ(a.entries[2].name, f258 + "/");
}

TEST(ZipInterface, The65536thEntryIsRefused)
{
    ScratchDir dir;
    const std::string archive = dir / "many.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    char name[16];
    // Names 00000 to 65534 make 65535 folders, each five digits.
    for (unsigned i = 0; i < 65535; ++i) {
        std::snprintf(name, sizeof name, "%05u", i);
        const ZRESULT r = ZipAddFolder(hz, name);
        if (r != ZR_OK) {
            ADD_FAILURE() << "entry " << i << " gave " << r;
            break;
        }
    }
    // The 65536th entry is refused as faulty arguments.
    EXPECT_EQ(ZipAddFolder(hz, "one-too-many"), ZR_ARGS);
    // After that refusal CloseZipZ reports it and leaves no file in the directory.
    EXPECT_EQ(CloseZipZ(hz), ZR_ARGS) << "the archive lacks an entry its caller asked for";
    EXPECT_EQ(dir.List().size(), 0u);

    // Without the refused one, the full archive is written and read.
    hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    for (unsigned i = 0; i < 65535; ++i) {
        std::snprintf(name, sizeof name, "%05u", i);
        if (ZipAddFolder(hz, name) != ZR_OK)
            break;
    }
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    // Python must count exactly 65535 entries in the second archive.
    const CommandResult count = RunCommand(std::string(ZELVANA_PYTHON) +
                                    " -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).infolist()))' " +
                                    Quote(archive));
    EXPECT_EQ(count.output, "65535\n");
}

} // namespace
