// The record serialiser over its targets: counting, memory blocks that never grow, files,
// texts with and without length, lines with byte-order marks, and foreign byte order.
#include "CDataRecorder.hpp"

#include "FileContents.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Files in one folder for the whole run, removed with all it holds when the tests end.
std::filesystem::path TempPath(const char* name)
{
    // A function-local static: the first call creates the folder, and later calls from any test
    // reuse it.
    static const zelvana_test::ScratchFolder scratch("zelvana-rec");
    return scratch.folder / name;
}

using zelvana_test::ReadFile;
using zelvana_test::WriteFile;

}  // namespace

// The counting types write nothing; they only add up how many bytes each value would take.
TEST(DataRecorder, CountingTypesOnlyAddSizes)
{
    struct Case {
        RecorderType type;
        unsigned expected;
    };
    // int, double, "abc", an empty text, a UTF-16 text of 2 units.
    for (Case c : {Case{RT_Count, 4 + 8 + (4 + 3) + 4 + (4 + 4)}, Case{RT_CountNoLength, 4 + 8 + 3 + 0 + 4}}) {
        CDataRecorder recorder;
        recorder.SetRecordType(c.type);
        EXPECT_TRUE(recorder << 7);
        EXPECT_TRUE(recorder << 2.5);
        // Numbers carry no count, so both types reach 12 after the int and the double.
        EXPECT_EQ(recorder.GetSize(), 12u);
        EXPECT_TRUE(recorder << "abc");
        EXPECT_TRUE(recorder << "");
        EXPECT_TRUE(recorder << GS::UniString("xy"));
        EXPECT_EQ(recorder.GetSize(), c.expected);
    }
}

TEST(DataRecorder, MemoryRoundTripOfEveryValueKind)
{
    unsigned char block[256] = {};
    const API_Guid guid = APIGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    {
        CDataRecorder writer;
        writer.SetRecordType(RT_Memory);
        writer.SetDataStream(block, sizeof block);
        // The && chain stops at the first failing write, so a single ASSERT covers them all.
        ASSERT_TRUE((writer << 'c') && (writer << static_cast<unsigned char>(200)) && (writer << true) &&
                    (writer << static_cast<short>(-12345)) && (writer << static_cast<unsigned short>(54321)) &&
                    (writer << -7) && (writer << 4000000000u) && (writer << 0x0123456789ABCDEFull) &&
                    (writer << 1.5f) && (writer << -0.125) && (writer << "eight bit") &&
                    (writer << GS::UniString(u"K\u00f6ln \u2211")) && (writer << guid) && writer.SaveACVersion(true));
    }
    CDataRecorder reader;
    reader.SetRecordType(RT_Memory);
    reader.SetDataStream(block, sizeof block);
    char c = 0;
    unsigned char uc = 0;
    bool b = false;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    unsigned long long ull = 0;
    float f = 0;
    double d = 0;
    std::string text;
    GS::UniString unicode;
    API_Guid readGuid;
    signed char version = 0;
    // Values are read back in the same order and with the same types as they were written.
    ASSERT_TRUE((reader >> c) && (reader >> uc) && (reader >> b) && (reader >> s) && (reader >> us) && (reader >> i) &&
                (reader >> ui) && (reader >> ull) && (reader >> f) && (reader >> d) && (reader >> text) &&
                (reader >> unicode) && (reader >> readGuid) && reader.LoadACVersion(version));
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(uc, 200);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(us, 54321);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(ull, 0x0123456789ABCDEFull);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(text, "eight bit");
    EXPECT_EQ(unicode, GS::UniString(u"K\u00f6ln \u2211"));
    EXPECT_EQ(readGuid, guid);
    // The value LoadACVersion yields for what SaveACVersion(true) wrote.
    EXPECT_EQ(version, -26);
}

TEST(DataRecorder, GuidLayoutIsTailThenThirdFirstSecond)
{
    unsigned char block[16] = {};
    CDataRecorder writer;
    writer.SetRecordType(RT_Memory);
    writer.SetDataStream(block, sizeof block);
    ASSERT_TRUE(writer << APIGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    const unsigned char expected[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,  // last 8 bytes
                                        0xEF, 0xCD,                                      // third part
                                        0x67, 0x45, 0x23, 0x01,                          // first part
                                        0xAB, 0x89};                                     // second part
    // The whole 16 bytes are compared, so every part of the GUID must land in the order the labels
    // give.
    EXPECT_EQ(std::memcmp(block, expected, 16), 0);
}

TEST(DataRecorder, MemoryBlocksNeverGrow)
{
    // Six bytes: room for one int plus a short, and no more.
    unsigned char block[6] = {};
    CDataRecorder recorder;
    recorder.SetRecordType(RT_Memory);
    recorder.SetDataStream(block, sizeof block);
    EXPECT_TRUE(recorder << 1);
    EXPECT_FALSE(recorder << 2);  // 4 more bytes do not fit in the 2 left
    // The failed write leaves the position where it was.
    EXPECT_EQ(recorder.GetPosition(), 4u);
    // Two bytes fit exactly into what is left, filling the block.
    EXPECT_TRUE(recorder << static_cast<short>(3));
    // With the block full, even a one-byte bool fails.
    EXPECT_FALSE(recorder << true);

    // Setting the stream again restarts at position 0 over the same block, now for reading.
    recorder.SetDataStream(block, sizeof block);
    int value = 0;
    double tooWide = 0;
    EXPECT_TRUE(recorder >> value);
    // A double needs 8 bytes, but only 2 remain after the int.
    EXPECT_FALSE(recorder >> tooWide);
    EXPECT_EQ(recorder.GetPosition(), 4u);

    // A text whose count claims more than the block holds fails without reading anything.
    unsigned char lying[8] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd'};
    recorder.SetDataStream(lying, sizeof lying);
    std::string text = "kept";
    EXPECT_FALSE(recorder >> text);
    // Reset, so the UTF-16 read starts from the same count as the 8-bit read did.
    recorder.SetDataStream(lying, sizeof lying);
    GS::UniString unicode("kept");
    EXPECT_FALSE(recorder >> unicode);
}

TEST(DataRecorder, TextsWithAndWithoutLength)
{
    struct Case {
        RecorderType type;
        std::string expected;
    };
    // With lengths, the empty text is a 4-byte zero count, "hi" is count 2 plus its bytes, and the
    // UTF-16 "A" is count 1, in units, plus 2 bytes. Without lengths the counts go and the empty
    // text writes nothing.
    const Case cases[] = {
        {RT_Memory, std::string("\0\0\0\0", 4) + std::string("\x02\0\0\0hi", 6) + std::string("\x01\0\0\0\x41\0", 6)},
        {RT_MemoryNoLength, std::string("hi", 2) + std::string("\x41\0", 2)},
    };
    for (const Case& c : cases) {
        unsigned char block[32] = {};
        CDataRecorder recorder;
        recorder.SetRecordType(c.type);
        recorder.SetDataStream(block, sizeof block);
        ASSERT_TRUE((recorder << "") && (recorder << "hi") && (recorder << GS::UniString("A")));
        // Streaming c.type into the failure message shows which record type failed.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), recorder.GetPosition()), c.expected) << c.type;
    }
}

TEST(DataRecorder, WriteLineEndsLinesOnce)
{
    unsigned char block[64] = {};
    CDataRecorder recorder;
    recorder.SetRecordType(RT_MemoryNoLength);
    recorder.SetDataStream(block, sizeof block);
    // A line gets '\r' appended unless it already ends in '\n' or '\r'; that is why "two\n" and
    // "three\r" are kept as they are.
    ASSERT_TRUE(recorder.WriteLine("one"));
    ASSERT_TRUE(recorder.WriteLine("two\n"));
    ASSERT_TRUE(recorder.WriteLine("three\r"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), recorder.GetPosition()), "one\rtwo\nthree\r");

    // In the length-prefixed types the line end carries its own count.
    unsigned char counted[64] = {};
    // In RT_Memory the added '\r' is written as a text of its own, with its own count of 1.
    recorder.SetRecordType(RT_Memory);
    recorder.SetDataStream(counted, sizeof counted);
    ASSERT_TRUE(recorder.WriteLine("ab"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(counted), recorder.GetPosition()),
              std::string("\x02\0\0\0ab\x01\0\0\0\r", 11));
}

TEST(DataRecorder, ReadLineRecognisesByteOrderMarks)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"utf8", "\xEF\xBB\xBF"
                 "caf\xC3\xA9\r\nsecond"},
        {"utf16", std::string("\xFF\xFE"
                              "c\0a\0f\0\xE9\0\r\0\n\0s\0e\0c\0o\0n\0d\0",
                              26)},
        {"plain", "caf\xC3\xA9\n\n\nsecond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = TempPath(c.name);
        WriteFile(path, c.bytes);
        // With TE_UTF8 every line comes back as UTF-8, so the UTF-16 case's é must be turned into
        // the same two bytes the other cases hold.
        CDataRecorder recorder(CDataRecorder::TE_UTF8);
        recorder.SetRecordType(RT_CFileBinary);
        recorder.SetFileName(path.c_str());
        ASSERT_EQ(recorder.FileOpen(), 0);
        char line[32];
        // The mark is skipped. A run of line ends, such as "\r\n" or three '\n', counts as one
        // break, and the call returns 0 for a line ended by one.
        EXPECT_EQ(recorder.ReadLine(line, sizeof line), 0);
        EXPECT_STREQ(line, "caf\xC3\xA9");
        // 2 marks a line ended by the end of the data rather than by a line end.
        EXPECT_EQ(recorder.ReadLine(line, sizeof line), 2);
        EXPECT_STREQ(line, "second");
        EXPECT_EQ(recorder.FileClose(), 0);
        std::filesystem::remove(path);
    }
}

TEST(DataRecorder, ReadLineCutsLongLinesToTheBuffer)
{
    unsigned char text[] = "abcdefgh\nnext";
    CDataRecorder recorder;
    recorder.SetRecordType(RT_Memory);
    // The size leaves out the terminating zero, so "next" ends at the end of the data.
    recorder.SetDataStream(text, sizeof text - 1);
    char line[4];
    // A 4-byte buffer holds three characters and the terminator; the rest of the first line is
    // skipped up to its '\n'.
    EXPECT_EQ(recorder.ReadLine(line, sizeof line), 0);
    EXPECT_STREQ(line, "abc");
    char rest[16];
    EXPECT_EQ(recorder.ReadLine(rest, sizeof rest), 2);
    EXPECT_STREQ(rest, "next");
}

TEST(DataRecorder, ForeignByteOrderIsSwappedOnReading)
{
    unsigned char bigEndian[] = {0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x3F, 0xF0, 0,    0,
                                 0,    0,    0,    0,    0x00, 0x00, 0x00, 0x01, 0x00, 0x41};
    CDataRecorder recorder;
    recorder.SetRecordType(RT_Memory);
    recorder.SetDataStream(bigEndian, sizeof bigEndian);
    // Reading swaps each value as it is read, so the order of the bytes in the block decides the
    // values.
    recorder.SetSwap(GS::Big_Endian_Platform_Sign);
    int value = 0;
    short small = 0;
    double real = 0;
    GS::UniString text;
    ASSERT_TRUE((recorder >> value) && (recorder >> small) && (recorder >> real) && (recorder >> text));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(small, 0x0A0B);
    EXPECT_EQ(real, 1.0);
    EXPECT_EQ(text, GS::UniString("A"));
}

TEST(DataRecorder, FilesRoundTripAndReportTheirFailures)
{
    const auto path = TempPath("binary");
    {
        CDataRecorder writer;
        writer.SetRecordType(RT_CFileBinary);
        writer.SetFileName(path.c_str());
        ASSERT_EQ(writer.FileCreate(), 0);
        ASSERT_TRUE((writer << 42) && (writer << "text") && (writer << 3.25));
        EXPECT_EQ(writer.FileClose(), 0);
    }
    // 4 for the int, 4 for the count plus 4 for "text", and 8 for the double: 20 bytes.
    EXPECT_EQ(ReadFile(path).size(), 4u + 4 + 4 + 8);
    CDataRecorder reader;
    reader.SetRecordType(RT_CFileBinary);
    reader.SetFileName(path.c_str());
    EXPECT_TRUE(reader.FileExists());
    ASSERT_EQ(reader.FileOpen(), 0);
    EXPECT_EQ(reader.GetSize(), 20u);
    int value = 0;
    std::string text;
    double real = 0;
    ASSERT_TRUE((reader >> value) && (reader >> text) && (reader >> real));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(real, 3.25);
    // Past the last value a read fails.
    EXPECT_FALSE(reader >> value);  // at the end
    // Rewinding to 0 lets the first value be read again.
    reader.SetPosition(0);
    EXPECT_TRUE(reader >> value);
    EXPECT_EQ(reader.FileClose(), 0);
    EXPECT_EQ(reader.FileDelete(), 0);
    EXPECT_FALSE(reader.FileExists());
    // Once the file is deleted, opening returns 1.
    EXPECT_EQ(reader.FileOpen(), 1);

    CDataRecorder memory;
    memory.SetRecordType(RT_Memory);
    EXPECT_EQ(memory.FileCreate(), 1);  // a memory recorder has no file
    EXPECT_EQ(memory.FileOpen(), 1);
}

TEST(DataRecorder, UTF16FilesNeedTheirMark)
{
    const auto path = TempPath("utf16");
    WriteFile(path, "no mark");
    CDataRecorder reader;
    reader.SetRecordType(RT_HostFileUTF16);
    reader.SetFileName(path.c_str());
    // A UTF-16 host file that does not start with the mark cannot be opened.
    EXPECT_EQ(reader.FileOpen(), 1);
    std::filesystem::remove(path);
}

TEST(DataRecorder, SeekByteStreamFindsOrStays)
{
    unsigned char data[] = "xxabcxxabd";
    CDataRecorder recorder;
    recorder.SetRecordType(RT_Memory);
    recorder.SetDataStream(data, sizeof data - 1);
    // The search starts at the current position and stops at the start of the match, 7.
    EXPECT_TRUE(recorder.SeekByteStream("abd", 3));
    EXPECT_EQ(recorder.GetPosition(), 7u);
    // "abc" occurs only at 2, behind the current position, so it is not found and the position
    // stays 7.
    EXPECT_FALSE(recorder.SeekByteStream("abc", 3));
    EXPECT_EQ(recorder.GetPosition(), 7u);
}

TEST(DataRecorder, UTF16LinesFromMemoryAndFiles)
{
    const unsigned short text[] = {0xFEFF, u'o', u'n', u'e', u'\r', u'\n', u'\n', 0x20AC, u'2', 0};
    unsigned char block[64] = {};
    CDataRecorder writer;
    writer.SetRecordType(RT_MemoryNoLength);
    writer.SetDataStream(block, sizeof block);
    ASSERT_TRUE(writer << text);
    const unsigned int size = writer.GetPosition();
    // Nine units of 2 bytes each: the mark and eight characters. The terminating zero is not
    // written.
    EXPECT_EQ(size, 18u);

    CDataRecorder reader;
    reader.SetRecordType(RT_MemoryNoLength);
    reader.SetDataStream(block, size);
    unsigned short line[8];
    // The mark is skipped, and "\r\n\n" ends "one" as a single break.
    EXPECT_EQ(reader.ReadLine(line, 8), 0);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(line)), GS::UniString("one"));
    EXPECT_EQ(reader.ReadLine(line, 8), 2);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(line)), GS::UniString(u"\u20AC2"));

    // Cut to the buffer; the rest of the line is skipped.
    reader.SetDataStream(block, size);
    unsigned short small[3];
    // Three units of room give two characters plus the terminator.
    EXPECT_EQ(reader.ReadLine(small, 3), 0);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(small)), GS::UniString("on"));

    const auto path = TempPath("utf16-lines");
    {
        CDataRecorder file;
        file.SetRecordType(RT_HostFileUTF16);
        file.SetFileName(path.c_str());
        ASSERT_EQ(file.FileCreate(), 0);
        // A '\n' inside the text splits it into the two lines read back below.
        ASSERT_TRUE(file << GS::UniString("first\nsecond"));
        EXPECT_EQ(file.FileClose(), 0);
    }
    CDataRecorder file;
    file.SetRecordType(RT_HostFileUTF16);
    file.SetFileName(path.c_str());
    ASSERT_EQ(file.FileOpen(), 0);
    EXPECT_EQ(file.ReadLine(line, 8), 0);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(line)), GS::UniString("first"));
    EXPECT_EQ(file.ReadLine(line, 8), 2);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(line)), GS::UniString("second"));
    file.FileClose();
    std::filesystem::remove(path);

    CDataRecorder counting;  // no lines to read here
    // A recorder with no stream or file also returns 0.
    EXPECT_EQ(counting.ReadLine(line, 8), 0);
}
