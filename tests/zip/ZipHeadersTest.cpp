// A named archive read back field by field: headers, dates and times, attributes, the
// empty archive and archives stored inside archives.
#include "DeflateHelpers.h"
#include "ZipReaders.h"
#include "ZipSupport.h"

#include "Zip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

using namespace ZipTest;

namespace {

// Sets access and modification time to whole seconds. Because ASSERT_EQ sits in a void helper, a
// failure ends only this helper, and the calling test goes on.
void SetTimes(const std::string& path, time_t atime, time_t mtime)
{
    const timeval tv[2] = {{atime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimes(path.c_str(), tv), 0);
}

// If ::stat fails, the value-initialised struct comes back with every field zero, so a missing
// path reads as time 0.
struct stat Stat(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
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
    // Gives sheet1.xml an atime and an mtime that differ (atime 1600000000, mtime 1700000000), so
    // the extended timestamp checks below can tell which time went into which slot.
    SetTimes(textFile, 1600000000, 1700000000);
    const std::vector<uint8_t> memory = Bytes("<worksheet>memory part</worksheet>");

    const std::string archive = dir / "out.xlsx";
    // before and after bracket the clock readings the writer takes for the memory entry and the
    // folder, which carry the current time rather than a file's.
    const time_t before = std::time(nullptr);
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(lasterrorZ, ZR_OK);
    EXPECT_TRUE(IsZipHandleZ(hz));
    EXPECT_EQ(ZipAdd(hz, "xl/worksheets/sheet1.xml", textFile.c_str()), ZR_OK);
    // The stored method comes from the entry name's .zip suffix, not from the random content of
    // random.bin.
    EXPECT_EQ(ZipAdd(hz, "nested.zip", randomFile.c_str()), ZR_OK);
    // The backslash in this name is expected back as a forward slash, as "docs/memory.xml" in the
    // table below.
    EXPECT_EQ(ZipAdd(hz, "docs\\memory.xml", const_cast<uint8_t*>(memory.data()), static_cast<unsigned>(memory.size())),
              ZR_OK);
    // A folder may be added after a file under it has been; it is named "xl/" in the archive.
    EXPECT_EQ(ZipAddFolder(hz, "xl"), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "empty.txt", emptyFile.c_str()), ZR_OK);
    // The same source is added a second time, so its compressed bytes can be compared with the
    // first entry's.
    EXPECT_EQ(ZipAdd(hz, "copy.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "run.sh", scriptFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "ro.txt", readOnlyFile.c_str()), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    EXPECT_EQ(lasterrorZ, ZR_OK);
    const time_t after = std::time(nullptr);
    EXPECT_EQ(dir.List().count("out.xlsx"), 1u);
    // Six is the five source files plus the archive.
    EXPECT_EQ(dir.List().size(), 6u) << "nothing but the archive is left beside the sources";

    const auto bytes = ReadFile(archive);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.totalEntries, 8u);
    EXPECT_EQ(a.diskEntries, 8u);

    struct Expected {
        std::string name;
        uint16_t method;
        uint16_t flags;
        uint32_t attributes;
        std::vector<uint8_t> data;
    };
    // Rows follow the order of the add calls. Attributes keep the Unix mode in the upper 16 bits
    // and DOS bits in the lower. 0x8180 is a regular file with mode 0600, so the 0644 source comes
    // out as 0600. run.sh (0755) gives 0x81C0, which is 0700. ro.txt (0444) gives 0400 plus DOS
    // read-only bit 1. The memory entry has no permission bits. The folder is a 0700 directory
    // with DOS directory bit 0x10. Flag 2 goes only with method 8.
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
    size_t expectedOffset = 0;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const CentralRecord& c = a.entries[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.name, e.name);
        // The same made-by value is expected on every entry, whether it came from a file, memory
        // or a folder.
        EXPECT_EQ(c.madeBy, 0x0B17);
        EXPECT_EQ(c.version, 20);
        EXPECT_EQ(c.flags, e.flags);
        EXPECT_EQ(c.method, e.method);
        EXPECT_NE(c.dosTime, 0u);
        EXPECT_EQ(c.crc, Crc(e.data));
        // size is the uncompressed length, so the empty entry gives 0 and compressedSize is
        // checked separately.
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
        // Local extra is 4 header bytes, 1 flag byte and three 4-byte times (17). Central extra is
        // header, flag and the mtime alone (9). So offset 5 is the mtime in both.
        ASSERT_EQ(l.extra.size(), 17u);
        ASSERT_EQ(c.extra.size(), 9u);
        // The central field repeats the local mtime.
        EXPECT_EQ(U32(l.extra, 5), U32(c.extra, 5));
        // The next local header must start right where this entry's data ends. dataOffset is past
        // the local header's name and extra.
        expectedOffset = l.dataOffset + c.compressedSize;

        const auto data = EntryData(bytes, c);
        // Stored data is compared raw; deflated data is inflated with zlib to its known length
        // first.
        if (e.method == 0) {
            EXPECT_EQ(data, e.data);
        } else {
            const Inflated out = InflateWithZlib(data, e.data.size());
            ASSERT_TRUE(out.ok) << out.message;
            EXPECT_TRUE(out.bytes == e.data);
        }
    }
    // The central directory starts where the last entry's data ends.
    EXPECT_EQ(a.centralOffset, expectedOffset);
    // The end record follows the directory with no gap.
    EXPECT_EQ(a.centralOffset + a.centralSize, a.endOffset);

    // Extended timestamps: a file's own times, the current time for memory and folders.
    const struct stat st = Stat(textFile);
    // LocalTimes takes mtime, atime and ctime in that order. ctime comes from stat, since chmod
    // and utimes set it to the time of those calls.
    EXPECT_EQ(a.entries[0].local.extra, LocalTimes(1700000000, 1600000000, static_cast<uint32_t>(st.st_ctime)));
    EXPECT_EQ(a.entries[0].extra, CentralTimes(1700000000));
    // Entries 2 and 3 are the memory entry and the folder. Each must carry one clock reading,
    // within [before, after], as all three of its times.
    for (size_t i : {2u, 3u}) {
        const uint32_t t = U32(a.entries[i].local.extra, 5);
        EXPECT_GE(t, static_cast<uint32_t>(before));
        EXPECT_LE(t, static_cast<uint32_t>(after));
        EXPECT_EQ(a.entries[i].local.extra, LocalTimes(t, t, t));
    }
    // An empty entry is one fixed block with only the end code.
    EXPECT_EQ(EntryData(bytes, a.entries[4]), (std::vector<uint8_t>{0x03, 0x00}));
    // The CRC-32 of zero bytes is 0.
    EXPECT_EQ(a.entries[4].crc, 0u);
    // The compressor state carried over from entry to entry leaves nothing behind.
    EXPECT_EQ(EntryData(bytes, a.entries[0]), EntryData(bytes, a.entries[5]));

    // Every external reader must accept the archive as a whole.
    ExpectReadersAccept(archive);
    std::string listing;
    // The expected listing is built from the same table, so python's order, flags, methods, sizes
    // and CRCs are all compared at once.
    for (const Expected& e : expected)
        listing += Line(e.name, e.flags, e.method, e.data);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, listing);

    // unzip takes the modification time from the extended timestamp.
    const std::string out = dir / "extracted";
    // -o overwrites without asking and -q keeps the output to errors, so a zero status means a
    // clean extraction.
    const CommandResult x = RunCommand("unzip -q -o " + Quote(archive) + " -d " + Quote(out));
    ASSERT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(Stat(out + "/xl/worksheets/sheet1.xml").st_mtime, 1700000000);
    EXPECT_EQ(ReadFile(out + "/xl/worksheets/sheet1.xml"), text);
}

// Sets the time zone for the test and the programs it runs, and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The old value is copied into old_ because the pointer from getenv need not stay valid
        // after setenv.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        // had_ tells an unset TZ apart from a set one, so the destructor can put back exactly the
        // earlier state.
        had_ = std::getenv("TZ") != nullptr;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        // tzset makes the C library re-read TZ, so this process's localtime follows the restored
        // zone.
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Copying is deleted so that one saved zone is never restored twice by two objects.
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
    const Case cases[] = {
        {"winter_odd_second.txt", 1700000001},  // 2023-11-14 22:13:21 UTC
        {"summer.txt", 1690000000},             // 2023-07-22 04:26:40 UTC
        {"new_year.txt", 1704063599},           // 1 second before 2024 in local time
        {"before_1980.txt", 100000000},         // 1973: the first moment of 1980
        {"after_2107.txt", 5000000000},         // 2128: the last moment of 2107
    };
    const std::string archive = dir / "times.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    for (const Case& c : cases) {
        const std::string file = dir / c.name;
        WriteFile(file, Bytes(c.name));
        // Access and modification time are set equal, so only the mtime matters for the DOS
        // fields.
        SetTimes(file, c.mtime, c.mtime);
        EXPECT_EQ(ZipAdd(hz, c.name, file.c_str()), ZR_OK) << c.name;
    }
    // before and after bracket the clock readings taken for the memory entry and the folder.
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
    // Each argument is name=lo:hi. Files have lo = hi = mtime, so their DOS time must match
    // exactly. For example, 1700000001 is 23:13:21 in this zone and is expected as second 20.
    // 1704063599 is 23:59:59 on 31 December and is expected as 23:59:58.
    for (const Case& c : cases)
        args += " " + std::string(c.name) + "=" + std::to_string(c.mtime) + ":" + std::to_string(c.mtime);
    // The memory entry and the folder may carry any DOS time in the clock window around their
    // additions.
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
    // Seven is five files plus the memory entry and the folder. Any mismatch prints an extra line,
    // and the output no longer matches.
    EXPECT_EQ(py.output, "checked 7\n");

    // The central and local headers agree.
    const ArchiveRecords a = ReadRecords(ReadFile(archive));
    // Every entry, the memory entry and the folder included, carries the same DOS time in both
    // headers.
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
    // An end record of 22 bytes: the signature, then disk numbers, entry counts, directory size
    // and offset, and comment length, all zero.
    const std::vector<uint8_t> expected = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadFile(archive), expected);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    // No entries means python prints no lines.
    EXPECT_EQ(py.output, "");
}

TEST(ZipArchive, ArchivedArchivesAreStoredByTheirCaseSensitiveSuffix)
{
    struct Case {
        const char* name;
        uint16_t method;
    };
    // Suffixes are matched exactly and only at the end of the whole name. So "a.ZIP", "a.z" and
    // "a.zipx" are deflated, "dir.zip/inner" is deflated because ".zip" is not at its end, and
    // "x.tar.gz" is stored by its last suffix.
    const Case cases[] = {
        {"a.zip", 0}, {"a.gz", 0},  {"a.tgz", 0}, {"a.Z", 0},    {"a.zoo", 0}, {"a.arc", 0},         {"a.lzh", 0},
        {"a.arj", 0}, {"a.ZIP", 8}, {"a.z", 8},   {"a.zipx", 8}, {"noext", 8}, {"dir.zip/inner", 8}, {"x.tar.gz", 0},
    };
    ScratchDir dir;
    const std::string archive = dir / "suffixes.zip";
    // Every entry gets the same 2000 bytes, so only the name decides the method.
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

}  // namespace
