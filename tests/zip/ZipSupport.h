// Support for the archive tests: the shared scratch folder and file reader by the names used here, external readers and a small,
// independent reader of the ZIP records, so that every field the writer puts down can be
// looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"
#include "Zip.h"

namespace ZipTest {

// A fresh folder per test (the shared scratch folder), by the names these tests use.
class ScratchDir : public zelvana_test::ScratchFolder {
public:
    // Each test gets its own folder under the "zip-test" name; the base class holds it as `folder`
    // and supplies Path and Names.
    ScratchDir() : ScratchFolder("zip-test") {}

    std::string path() const { return folder.string(); }
    // `dir / "x.zip"` gives, as a string, a path inside the folder, built by the base class's
    // Path.
    std::string operator/(const std::string& name) const { return Path(name); }
    // Names in the folder (not recursive), to see that nothing was left behind.
    std::set<std::string> List() const
    {
        // Copying into a set sorts the names and drops duplicates, so a test can compare the whole
        // listing with one expected set.
        const std::vector<std::string> names = Names();
        return std::set<std::string>(names.begin(), names.end());
    }
};

// Every call that takes a handle, with a handle that is no open archive's (null, foreign,
// closed): each answers `code`, sets lasterrorZ to it and touches nothing.
inline void ExpectEveryCallRefused(HZIP h, ZRESULT code)
{
    // Four zero bytes serve as the in-memory source and, below, as the buffer that ZipGetMemory
    // must leave alone or clear.
    char data[4] = {};
    EXPECT_EQ(ZipAdd(h, "a", "/etc/hostname"), code);
    EXPECT_EQ(ZipAdd(h, "a", data, 4), code);
    EXPECT_EQ(ZipAddHandle(h, "a", stdin), code);
    EXPECT_EQ(ZipAddHandle(h, "a", stdin, 4), code);
    EXPECT_EQ(ZipAddFolder(h, "a"), code);
    // buffer and length start non-empty so that a refused call on a null handle can be seen to
    // reset them to null and 0; for other handles they are not checked.
    void* buffer = data;
    unsigned long length = 5;
    EXPECT_EQ(ZipGetMemory(h, &buffer, &length), code);
    if (h == nullptr) {
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 0u);
    }
    // lasterrorZ is checked only after the last refused call; IsZipHandleZ must also reject the
    // handle, and CloseZipZ must refuse it and set the code again.
    EXPECT_EQ(lasterrorZ, code);
    EXPECT_FALSE(IsZipHandleZ(h));
    EXPECT_EQ(CloseZipZ(h), code);
    EXPECT_EQ(lasterrorZ, code);
}

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    // Reads through the shared file reader and hands back bytes, so archive contents can be
    // indexed with U16 and U32.
    return Bytes(zelvana_test::ReadFile(path));
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The bytes are viewed as chars in place; a failed write throws rather than letting a test go
    // on with a missing file.
    if (!zelvana_test::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        throw std::runtime_error("cannot write " + path);
}

using zelvana_test::CommandResult;
using zelvana_test::RunCommand;

using zelvana_test::RunProgram;

inline std::string Quote(const std::string& s)
{
    return zelvana_test::ShellQuote(s);
}

// Every entry as python's zipfile reads it (which checks each CRC): one line per entry,
// "name<TAB>flags<TAB>method<TAB>size<TAB>crc of the data read".
inline CommandResult PythonListing(const std::string& archive, const std::string& password = "")
{
    // The script prints fields separated by tabs; zipfile's read of each entry raises on a CRC
    // mismatch or a wrong password, so the command fails instead of printing that entry.
    const std::string script =
        "import sys, zipfile, zlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "pw = sys.argv[2].encode() if len(sys.argv) > 2 else None\n"
        "for i in z.infolist():\n"
        "    d = z.read(i, pwd=pw)\n"
        "    print('%s\\t%d\\t%d\\t%d\\t%08x' % (i.filename, i.flag_bits, i.compress_type, len(d), zlib.crc32(d)))\n";
    std::vector<std::string> arguments = {ZELVANA_PYTHON, "-c", script, archive};
    // The password goes in as a second script argument only when it is non-empty; without it the
    // script gives zipfile no password.
    if (!password.empty())
        arguments.push_back(password);
    return RunProgram(arguments);
}

// ---- the records of an archive, read from the bytes ----

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    // Every read is bounds-checked here, so a truncated or corrupt archive throws instead of
    // reading past the vector; U32 inherits the check.
    if (at + 2 > b.size())
        throw std::runtime_error("record runs past the end");
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    // Two little-endian halves, low half first; for example, bytes 78 56 34 12 give 0x12345678.
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// The fields of one local header; dataOffset is the index, in the whole archive, of the entry's
// first data byte, which comes right after the name and extra field.
struct LocalRecord {
    uint16_t version = 0, flags = 0, method = 0;
    uint32_t dosTime = 0, crc = 0, compressedSize = 0, size = 0;
    std::string name;
    std::vector<uint8_t> extra;
    size_t dataOffset = 0;
};

// The fields of one central directory header, with the local header it points to read into
// `local`, so a test can compare the two copies of each field.
struct CentralRecord {
    uint16_t madeBy = 0, version = 0, flags = 0, method = 0;
    uint32_t dosTime = 0, crc = 0, compressedSize = 0, size = 0;
    uint16_t commentLength = 0, diskStart = 0, internalAttributes = 0;
    uint32_t externalAttributes = 0, localOffset = 0;
    std::string name;
    std::vector<uint8_t> extra;
    LocalRecord local;
};

// The end record's counts, size and offset, plus endOffset, the index of that record, 22 bytes
// before the end.
struct ArchiveRecords {
    std::vector<CentralRecord> entries;
    uint16_t diskEntries = 0, totalEntries = 0;
    uint32_t centralSize = 0, centralOffset = 0;
    size_t endOffset = 0;
};

// Reads the end record (the archive has no comment), the central directory and each
// entry's local header. Offsets are of the whole byte string.
inline ArchiveRecords ReadRecords(const std::vector<uint8_t>& b)
{
    // With no comment, the end record is the last 22 bytes, so it is read at that fixed place
    // rather than searched for.
    ArchiveRecords a;
    if (b.size() < 22)
        throw std::runtime_error("shorter than an end record");
    a.endOffset = b.size() - 22;
    if (U32(b, a.endOffset) != 0x06054B50u)
        throw std::runtime_error("no end record at the end");
    // The fields at +4 and +6 are the disk numbers and the one at +20 is the comment length; a
    // non-zero value in any of them means a layout this reader does not follow.
    if (U16(b, a.endOffset + 4) != 0 || U16(b, a.endOffset + 6) != 0 || U16(b, a.endOffset + 20) != 0)
        throw std::runtime_error("disk numbers or comment length not zero");
    a.diskEntries = U16(b, a.endOffset + 8);
    a.totalEntries = U16(b, a.endOffset + 10);
    a.centralSize = U32(b, a.endOffset + 12);
    a.centralOffset = U32(b, a.endOffset + 16);
    size_t at = a.centralOffset;
    // totalEntries, not diskEntries, sets how many central headers are walked from the central
    // offset.
    for (unsigned i = 0; i < a.totalEntries; ++i) {
        CentralRecord c;
        if (U32(b, at) != 0x02014B50u)
            throw std::runtime_error("no central header signature");
        c.madeBy = U16(b, at + 4);
        c.version = U16(b, at + 6);
        c.flags = U16(b, at + 8);
        c.method = U16(b, at + 10);
        c.dosTime = U32(b, at + 12);
        c.crc = U32(b, at + 16);
        c.compressedSize = U32(b, at + 20);
        c.size = U32(b, at + 24);
        const uint16_t nameLength = U16(b, at + 28);
        const uint16_t extraLength = U16(b, at + 30);
        c.commentLength = U16(b, at + 32);
        c.diskStart = U16(b, at + 34);
        c.internalAttributes = U16(b, at + 36);
        c.externalAttributes = U32(b, at + 38);
        c.localOffset = U32(b, at + 42);
        // The 46-byte fixed header is followed by the name, the extra field and the comment; the
        // whole record is checked before any of it is copied.
        if (at + 46 + nameLength + extraLength + c.commentLength > b.size())
            throw std::runtime_error("central header runs past the end");
        c.name.assign(b.begin() + static_cast<long>(at + 46), b.begin() + static_cast<long>(at + 46 + nameLength));
        c.extra.assign(b.begin() + static_cast<long>(at + 46 + nameLength),
                       b.begin() + static_cast<long>(at + 46 + nameLength + extraLength));
        // For example, a name "a.txt" (5 bytes) with no extra field or comment puts the next
        // central header 51 bytes on.
        at += 46 + nameLength + extraLength + c.commentLength;

        LocalRecord& l = c.local;
        const size_t lo = c.localOffset;
        // The local header is read at the offset the central record names; a wrong offset shows up
        // as a missing signature, with the entry's name in the message.
        if (U32(b, lo) != 0x04034B50u)
            throw std::runtime_error("no local header signature for " + c.name);
        l.version = U16(b, lo + 4);
        l.flags = U16(b, lo + 6);
        l.method = U16(b, lo + 8);
        l.dosTime = U32(b, lo + 10);
        l.crc = U32(b, lo + 14);
        l.compressedSize = U32(b, lo + 18);
        l.size = U32(b, lo + 22);
        const uint16_t ln = U16(b, lo + 26);
        const uint16_t le = U16(b, lo + 28);
        if (lo + 30 + ln + le > b.size())
            throw std::runtime_error("local header runs past the end");
        l.name.assign(b.begin() + static_cast<long>(lo + 30), b.begin() + static_cast<long>(lo + 30 + ln));
        l.extra.assign(b.begin() + static_cast<long>(lo + 30 + ln), b.begin() + static_cast<long>(lo + 30 + ln + le));
        // The local header has 30 fixed bytes plus its own name and extra lengths, which may
        // differ from the central ones; for example, lo 0, name 5 and extra 13 give a dataOffset
        // of 48.
        l.dataOffset = lo + 30 + ln + le;
        a.entries.push_back(std::move(c));
    }
    // The records walked must fill exactly the size the end record states, so a stray or missing
    // byte between them throws.
    if (at - a.centralOffset != a.centralSize)
        throw std::runtime_error("central directory size does not match its records");
    return a;
}

inline std::vector<uint8_t> EntryData(const std::vector<uint8_t>& b, const CentralRecord& c)
{
    // The central record's compressed size, not the local one, sets the span; the bytes come back
    // as stored, not inflated.
    const size_t from = c.local.dataOffset;
    if (from + c.compressedSize > b.size())
        throw std::runtime_error("entry data runs past the end");
    return std::vector<uint8_t>(b.begin() + static_cast<long>(from),
                                b.begin() + static_cast<long>(from + c.compressedSize));
}

inline std::vector<uint8_t> Le32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// The extended-timestamp fields: local with all three times, central with mtime only.
inline std::vector<uint8_t> LocalTimes(uint32_t mtime, uint32_t atime, uint32_t ctime)
{
    // Two ID bytes, a length of 13 (one flags byte plus three 4-byte times), then flags 7 and the
    // times mtime, atime and ctime, each little-endian.
    std::vector<uint8_t> v = {0x55, 0x54, 13, 0, 7};
    for (uint32_t t : {mtime, atime, ctime}) {
        const auto le = Le32(t);
        v.insert(v.end(), le.begin(), le.end());
    }
    return v;
}

inline std::vector<uint8_t> CentralTimes(uint32_t mtime)
{
    // The same ID with a length of 5: the flags byte, still 7, and one 4-byte mtime.
    std::vector<uint8_t> v = {0x55, 0x54, 5, 0, 7};
    const auto le = Le32(mtime);
    v.insert(v.end(), le.begin(), le.end());
    return v;
}

}  // namespace ZipTest
