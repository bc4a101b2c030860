// The host-file record types: records through caches smaller than, as large as and larger than
// them; positions inside and outside the cached window; refills that bring nothing; failed
// writes; and the file operations of these types.
#include "CDataRecorder.hpp"

#include "ACAPinc.h"
#include "FileContents.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Google Test builds the fixture anew for each test, so each test gets its own scratch folder, and
// Path, Contents and Put all work on names inside it.
class HostFileRecorder : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return scratch.Path(name); }
    std::string Contents(const char* name) const { return zelvana_test::ReadFile(Path(name)); }
    void Put(const char* name, const std::string& bytes) const { scratch.Write(name, bytes); }

    zelvana_test::ScratchFolder scratch{"zelvana-hostrec"};
};

// A property definition with a fresh GUID, a name built from n, a 40-unit description and the real
// default value n.
API_PropertyDefinition Definition(int n)
{
    API_PropertyDefinition d;
    d.guid = GS::GenerateGuid();
    d.name = GS::UniString::Printf("definition %d", n);
    d.description = GS::UniString(std::u16string(40, u'x'));
    d.defaultValue.basicValue.singleVariant.variant.type = API_PropertyRealValueType;
    d.defaultValue.basicValue.singleVariant.variant.doubleValue = n;
    return d;
}

TEST_F(HostFileRecorder, RecordsThroughEveryCacheSize)
{
    // A default-constructed recorder with no stream still takes the record, and GetSize gives its
    // length in bytes.
    CDataRecorder counter;
    ASSERT_TRUE(counter << Definition(0));
    // Definitions 0 to 3 have names of the same length, so each record written below has this
    // size.
    const int record = static_cast<int>(counter.GetSize());

    struct Case {
        const char* name;
        int cacheSize;
        bool writtenBeforeClose;  // whether the file grows before the cache is flushed
    };
    // A cache a third of a record, exactly one record, or one byte larger must send bytes to the
    // file before closing. 40000 holds all three records and the int, so nothing goes out until
    // FileClose.
    const Case cases[] = {
        {"smaller", record / 3, true},
        {"equal", record, true},
        {"larger", record + 1, true},
        {"default", 40000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("records");
        CDataRecorder writer;
        writer.SetRecordType(RT_HostFileBinary);
        writer.SetFileName(path.c_str());
        writer.SetCacheSize(c.cacheSize);
        ASSERT_EQ(writer.FileCreate(), 0);
        API_PropertyDefinition written[3] = {Definition(1), Definition(2), Definition(3)};
        for (const auto& d : written)
            ASSERT_TRUE(writer << d);
        ASSERT_TRUE(writer << 99);
        // Three records plus the 4-byte int.
        EXPECT_EQ(writer.GetPosition(), 3u * record + 4);
        EXPECT_EQ(writer.GetSize(), 3u * record + 4);
        EXPECT_EQ(std::filesystem::file_size(path) > 0, c.writtenBeforeClose);
        ASSERT_EQ(writer.FileClose(), 0);
        EXPECT_EQ(std::filesystem::file_size(path), 3u * record + 4);

        CDataRecorder reader;
        reader.SetRecordType(RT_HostFileBinary);
        reader.SetFileName(path.c_str());
        reader.SetCacheSize(c.cacheSize);
        ASSERT_EQ(reader.FileOpen(), 0);
        EXPECT_EQ(reader.GetSize(), 3u * record + 4);
        for (const auto& d : written) {
            API_PropertyDefinition read;
            ASSERT_TRUE(reader >> read);
            EXPECT_EQ(read, d);
        }
        int last = 0;
        ASSERT_TRUE(reader >> last);
        EXPECT_EQ(last, 99);
        // At the end the read fails and the position does not move.
        EXPECT_FALSE(reader >> last);
        EXPECT_EQ(reader.GetPosition(), 3u * record + 4);
    }
}

TEST_F(HostFileRecorder, PositionsInsideAndOutsideTheCachedWindow)
{
    const std::string path = Path("numbers");
    {
        CDataRecorder writer;
        writer.SetRecordType(RT_HostFileBinary);
        writer.SetFileName(path.c_str());
        // 64 bytes hold 16 ints, so the cache window covers values 16 apart.
        writer.SetCacheSize(64);
        ASSERT_EQ(writer.FileCreate(), 0);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(writer << i);
        // Moving back while writing sends the cache out first, then overwrites in place.
        writer.SetPosition(8);
        ASSERT_TRUE(writer << -2);
        // 400 is the end of the 100 ints, so this write adds four bytes and the file grows to 404.
        writer.SetPosition(400);
        ASSERT_TRUE(writer << 100);
        ASSERT_EQ(writer.FileClose(), 0);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 404u);

    CDataRecorder reader;
    reader.SetRecordType(RT_HostFileBinary);
    reader.SetFileName(path.c_str());
    reader.SetCacheSize(64);
    ASSERT_EQ(reader.FileOpen(), 0);
    struct Step {
        unsigned position;
        int expected;
    };
    // The first read fills bytes 0 to 63; 40 is inside that window, 200 outside, and after it 4 is
    // outside the new window.
    const Step steps[] = {{0, 0}, {40, 10}, {8, -2}, {200, 50}, {236, 59}, {4, 1}, {400, 100}};
    // Each value sits at four times its index: 40 holds 10, 236 holds 59, while 8 holds the -2 and
    // 400 the 100 written later.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        reader.SetPosition(s.position);
        EXPECT_EQ(reader.GetPosition(), s.position);
        int value = 0;
        ASSERT_TRUE(reader >> value);
        EXPECT_EQ(value, s.expected);
        EXPECT_EQ(reader.GetPosition(), s.position + 4);
    }
}

TEST_F(HostFileRecorder, ARefillThatBringsNothingFailsAndKeepsWhatWasLeft)
{
    // Six bytes: one int, then only two more bytes.
    Put("short", std::string("\x01\0\0\0\x02\0", 6));
    CDataRecorder reader;
    reader.SetRecordType(RT_HostFileBinary);
    reader.SetFileName(Path("short").c_str());
    reader.SetCacheSize(4);
    ASSERT_EQ(reader.FileOpen(), 0);
    int value = 0;
    ASSERT_TRUE(reader >> value);
    EXPECT_EQ(value, 1);
    // The second int needs four bytes but only two remain, so the refill brings too little; the
    // read fails and the position stays 4.
    EXPECT_FALSE(reader >> value);
    EXPECT_EQ(reader.GetPosition(), 4u);
    short rest = 0;
    // The two bytes left are still there to be read as a short.
    ASSERT_TRUE(reader >> rest);
    EXPECT_EQ(rest, 2);
    // A read larger than the cache that the file cannot fill moves nothing either.
    reader.SetPosition(0);
    double wide[2];
    // Sixteen bytes is more than the 4-byte cache and the 6-byte file.
    EXPECT_FALSE(reader.LoadData(wide, sizeof wide));
    EXPECT_EQ(reader.GetPosition(), 0u);
}

TEST_F(HostFileRecorder, AFailedWriteIsReported)
{
    CDataRecorder recorder;
    recorder.SetRecordType(RT_HostFileBinary);
    // /dev/full accepts opening for writing, but every write to it fails with no space.
    recorder.SetFileName("/dev/full");
    recorder.SetCacheSize(8);
    ASSERT_EQ(recorder.FileCreate(0, 0, IO::File::WriteMode), 0);
    EXPECT_TRUE(recorder << 1);  // still in the cache
    // The text is larger than the 8-byte cache, so it has to go to the file and fails.
    EXPECT_FALSE(recorder << GS::UniString("longer than the cache"));
    EXPECT_FALSE(recorder << 2.0);  // the cache cannot go out
    // Closing reports 1 because the cached bytes cannot be sent out either.
    EXPECT_EQ(recorder.FileClose(), 1);
}

TEST_F(HostFileRecorder, FileOperations)
{
    // The location wins over the name.
    const IO::Location location(Path("located"));
    CDataRecorder recorder;
    recorder.SetRecordType(RT_HostFileText);
    // The name points into a folder that does not exist; the location set next is what gets used.
    recorder.SetFileName(Path("missing/named").c_str());
    recorder.SetFileLocation(&location);
    EXPECT_FALSE(recorder.FileExists());
    ASSERT_EQ(recorder.FileCreate(), 0);
    ASSERT_TRUE(recorder << "abc");
    ASSERT_TRUE(recorder.WriteLine("line"));
    ASSERT_EQ(recorder.FileClose(), 0);
    // RT_HostFileText writes texts without counts, and WriteLine ends the line with '\r'.
    EXPECT_EQ(Contents("located"), "abcline\r");
    EXPECT_TRUE(recorder.FileExists());

    // AppendMode keeps the existing bytes and writes after them.
    ASSERT_EQ(recorder.FileCreate(0, 0, IO::File::AppendMode), 0);
    ASSERT_TRUE(recorder << "+");
    ASSERT_EQ(recorder.FileClose(), 0);
    EXPECT_EQ(Contents("located"), "abcline\r+");

    ASSERT_EQ(recorder.FileOpen(), 0);
    char line[16];
    EXPECT_EQ(recorder.ReadLine(line, sizeof line), 0);
    EXPECT_STREQ(line, "abcline");
    EXPECT_EQ(recorder.ReadLine(line, sizeof line), 2);
    EXPECT_STREQ(line, "+");
    EXPECT_EQ(recorder.FileDelete(), 0);
    EXPECT_FALSE(recorder.FileExists());
    // Deleting a file that is already gone returns 1, as do both opens below.
    EXPECT_EQ(recorder.FileDelete(), 1);
    EXPECT_EQ(recorder.FileOpen(), 1);
    EXPECT_EQ(recorder.OpenArchiCADFile(), 1);

    // Without a location the name is used; a file in a missing folder does not exist either.
    recorder.SetFileLocation(nullptr);
    EXPECT_FALSE(recorder.FileExists());
    // Creation fails because the folder in the name does not exist.
    EXPECT_EQ(recorder.FileCreate(), 1);
}

TEST_F(HostFileRecorder, UTF16FilesCarryTheirMark)
{
    const std::string path = Path("utf16");
    CDataRecorder writer;
    writer.SetRecordType(RT_HostFileUTF16);
    writer.SetFileName(path.c_str());
    ASSERT_EQ(writer.FileCreate(), 0);
    ASSERT_TRUE(writer << GS::UniString("a\r\nb"));
    ASSERT_TRUE(writer << "8");  // 8-bit texts keep their length here
    ASSERT_EQ(writer.FileClose(), 0);
    // The file starts with the mark, then the UTF-16 units of the text; the 8-bit "8" follows as a
    // 4-byte count and one byte.
    EXPECT_EQ(Contents("utf16"), std::string("\xFF\xFE"
                                             "a\0\r\0\n\0b\0\x01\0\0\0"
                                             "8",
                                             15));

    CDataRecorder reader;
    reader.SetRecordType(RT_HostFileUTF16);
    reader.SetFileName(path.c_str());
    ASSERT_EQ(reader.FileOpen(), 0);
    // Opening skips the two bytes of the mark.
    EXPECT_EQ(reader.GetPosition(), 2u);
    unsigned short line[8];
    EXPECT_EQ(reader.ReadLine(line, 8), 0);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(line)), GS::UniString("a"));

    Put("plain", "ab");
    reader.SetFileName(Path("plain").c_str());
    // A file without the mark fails to open as UTF-16.
    EXPECT_EQ(reader.FileOpen(), 1);
}

}  // namespace
