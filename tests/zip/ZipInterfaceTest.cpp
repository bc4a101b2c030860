// The handle interface itself: its result texts, bad handles, ending additions, caller
// mistakes refused before anything is written, and the entry limit.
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

// ---- the handle interface itself ----

TEST(ZipInterface, ResultTextsAreTheSystemsOwn)
{
    struct Case {
        unsigned long code;
        const char* text;
    };
    // Texts are compared character for character, spelling included. Codes with no text, and a
    // value that ORs two known codes together, all give the unknown text.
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
    for (const Case& c : cases) {
        char buf[128];
        // The '?' fill shows where the terminator lands and that nothing is written past it.
        std::memset(buf, '?', sizeof buf);
        // The result is the full text length without the terminator, whatever the buffer size.
        EXPECT_EQ(FormatZipMessageZ(c.code, buf, sizeof buf), std::strlen(c.text));
        EXPECT_STREQ(buf, c.text);
        // A null buffer of size 0 only measures the text.
        EXPECT_EQ(FormatZipMessageZ(c.code, nullptr, 0), std::strlen(c.text));
    }
    char small[8];
    std::memset(small, '?', sizeof small);
    // 21 is the length of "Error writing to file"; a 6-byte buffer gets five characters and a
    // terminator.
    EXPECT_EQ(FormatZipMessageZ(0x400, small, 6), 21u);
    EXPECT_STREQ(small, "Error");
    EXPECT_EQ(small[6], '?') << "nothing written past the buffer";
    // One byte holds only the terminator; the return is still the full length, 21.
    EXPECT_EQ(FormatZipMessageZ(0x400, small, 1), 21u);
    EXPECT_STREQ(small, "");

    // Code 1 stands for the latest result.
    EXPECT_EQ(CreateZip(static_cast<void*>(small), 8, nullptr), nullptr);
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
    // Each handle is paired with the code at the same index: null gives ZR_ARGS, a record of
    // another kind gives ZR_ZMODE.
    const HZIP handles[] = {nullptr, reinterpret_cast<HZIP>(&foreign)};
    const ZRESULT codes[] = {ZR_ARGS, ZR_ZMODE};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ZipTest::ExpectEveryCallRefused(handles[i], codes[i]);
    }
    EXPECT_EQ(CreateZipHandle(nullptr, nullptr), nullptr);
    EXPECT_EQ(lasterrorZ, ZR_ARGS);
    EXPECT_EQ(CreateZip(static_cast<const char*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(lasterrorZ, ZR_ARGS);
}

TEST(ZipInterface, EndingAdditionsRefusesLaterOnesAndHasNoMemoryOutput)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "abc";
    EXPECT_EQ(ZipAdd(hz, "a.txt", data, 3), ZR_OK);
    void* buffer = data;
    // A non-null buffer and a nonzero length are preset, so that clearing them to null and 0
    // shows.
    unsigned long length = 7;
    // On a stream archive ZipGetMemory returns ZR_NOTMMAP, yet it still ends additions, as the
    // next add shows.
    EXPECT_EQ(ZipGetMemory(hz, &buffer, &length), ZR_NOTMMAP);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ZipAdd(hz, "b.txt", data, 3), ZR_ENDED);
    EXPECT_EQ(lasterrorZ, ZR_ENDED);
    // The directory has already been written; end is taken here so the close can be shown to add
    // nothing.
    const long end = std::ftell(f);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    EXPECT_EQ(std::ftell(f), end) << "the central directory is written once";
    std::rewind(f);
    // end is the whole archive length, because the tmpfile started empty.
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
    // n259 is the longest name that fits. The folder limit counts the added slash: f259 plus slash
    // is 260 and refused, while f258 plus slash, and g258 with its own slash, are 259 and
    // accepted.
    const std::string n259(259, 'n'), n260(260, 'n'), f258(258, 'f'), f259(259, 'f'), g258(258, 'g');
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
    for (const Case& c : refused) {
        const long before = std::ftell(f);
        // Each mistake must be refused with its own code, set lasterrorZ to it, and write nothing.
        EXPECT_EQ(c.add(), c.code) << c.what;
        EXPECT_EQ(lasterrorZ, c.code) << c.what;
        EXPECT_EQ(std::ftell(f), before) << c.what;
    }
    // The longest names that fit, and a caller mistake does not spoil the archive.
    EXPECT_EQ(ZipAdd(hz, n259.c_str(), data, 3), ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, f258.c_str()), ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, (g258 + "/").c_str()), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 3u);
    EXPECT_EQ(a.entries[0].name, n259);
    EXPECT_EQ(a.entries[1].name, f258 + "/");
    EXPECT_EQ(a.entries[2].name, g258 + "/");
}

TEST(ZipInterface, The65536thEntryIsRefused)
{
    ScratchDir dir;
    const std::string archive = dir / "many.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    char name[16];
    // 65535 folders named 00000 to 65534, five digits each, so no two collide.
    for (unsigned i = 0; i < 65535; ++i) {
        std::snprintf(name, sizeof name, "%05u", i);
        const ZRESULT r = ZipAddFolder(hz, name);
        // The loop stops at the first failure rather than report thousands.
        if (r != ZR_OK) {
            ADD_FAILURE() << "entry " << i << " gave " << r;
            break;
        }
    }
    // The end record's entry counts are 16-bit, so 65535 is the most an archive can list.
    EXPECT_EQ(ZipAddFolder(hz, "one-too-many"), ZR_ARGS);
    EXPECT_EQ(CloseZipZ(hz), ZR_ARGS) << "the archive lacks an entry its caller asked for";
    // A named archive whose close fails leaves no file behind.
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
    // python's own count of entries shows that all 65535 are read back.
    const CommandResult count =
        RunCommand(std::string(ZELVANA_PYTHON) +
                   " -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).infolist()))' " + Quote(archive));
    EXPECT_EQ(count.output, "65535\n");
}

}  // namespace
