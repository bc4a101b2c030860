// The host's file object over real files: what its status says, raw reads and writes, positions,
// deletion, and the values its protocols put into a file.
#include "IO/BinaryProtocol.hpp"
#include "IO/File.hpp"
#include "IO/TextProtocol.hpp"

#include "FileContents.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives each test its own scratch folder. At turns a name in that folder into a location, and
// Contents reads that file back as bytes.
class HostFile : public ::testing::Test {
protected:
    IO::Location At(const std::string& name) const { return IO::Location(scratch.Path(name)); }
    std::string Contents(const std::string& name) const { return zelvana_test::ReadFile(scratch.Path(name)); }

    zelvana_test::ScratchFolder scratch{"zelvana-io"};
    // Declared after scratch, so it refers to a member already built.
    const std::filesystem::path& folder = scratch.folder;
};

TEST_F(HostFile, StatusNamesWhatIsMissing)
{
    std::ofstream(folder / "there") << "x";
    struct Case {
        const char* name;
        IO::Location location;
        IO::File::OnNotFound onNotFound;
        GSErrCode status;
    };
    // Each case pairs a location and the not-found choice with the expected status. A missing
    // parent folder is reported apart from a missing file, and Create cannot make a file there. A
    // folder gives access denied, and an empty location counts as a missing file.
    const Case cases[] = {
        {"existing", At("there"), IO::File::Fail, NoError},
        {"missing", At("gone"), IO::File::Fail, IO::ErrFileNotFound},
        {"missing folder", At("nofolder/gone"), IO::File::Fail, IO::ErrFolderNotFound},
        {"created", At("made"), IO::File::Create, NoError},
        {"not creatable", At("nofolder/made"), IO::File::Create, IO::ErrFolderNotFound},
        {"a folder", IO::Location(folder.string()), IO::File::Fail, IO::ErrAccessDenied},
        {"nothing", IO::Location(), IO::File::Fail, IO::ErrFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IO::File file(c.location, c.onNotFound);
        EXPECT_EQ(file.GetStatus(), c.status);
        // IsNotFound holds for exactly the two not-found codes.
        EXPECT_EQ(IO::IsNotFound(file.GetStatus()),
                  c.status == IO::ErrFileNotFound || c.status == IO::ErrFolderNotFound);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "made"));
    // Opening a missing file reports the same code as its status.
    EXPECT_EQ(IO::File(At("gone")).Open(IO::File::ReadMode), IO::ErrFileNotFound);
}

TEST_F(HostFile, ReadsWritesSeeksAndDeletes)
{
    IO::File file(At("data"), IO::File::Create);
    char buffer[8] = {};
    // Reading before Open reports ErrNotOpen.
    EXPECT_EQ(file.ReadBin(buffer, 1), IO::ErrNotOpen);
    ASSERT_EQ(file.Open(IO::File::WriteEmptyMode), NoError);
    EXPECT_EQ(file.WriteBin("abcdef", 6), NoError);
    UInt64 position = 0, length = 0;
    // Seeking back to 2 and writing two bytes overwrites in place, turning abcdef into abXYef, and
    // leaves the position at 4.
    ASSERT_EQ(file.SetDataPosition(2), NoError);
    EXPECT_EQ(file.WriteBin("XY", 2), NoError);
    ASSERT_EQ(file.GetDataPosition(&position), NoError);
    EXPECT_EQ(position, 4u);
    ASSERT_EQ(file.Close(), NoError);
    EXPECT_EQ(Contents("data"), "abXYef");

    // Open is called again without Close in between, each time switching mode; in append mode the
    // write lands after the six bytes already there.
    ASSERT_EQ(file.Open(IO::File::AppendMode), NoError);
    EXPECT_EQ(file.WriteBin("!", 1), NoError);
    ASSERT_EQ(file.Open(IO::File::ReadMode), NoError);
    ASSERT_EQ(file.GetDataLength(&length), NoError);
    EXPECT_EQ(length, 7u);
    USize read = 0;
    // Asking for 8 bytes gets the 7 there; a further read at the end still returns NoError with
    // nothing read.
    EXPECT_EQ(file.ReadBin(buffer, 8, &read), NoError);  // fewer only at the end
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(std::string(buffer, read), "abXYef!");
    EXPECT_EQ(file.ReadBin(buffer, 8, &read), NoError);
    EXPECT_EQ(read, 0u);
    // A file open for reading refuses writes.
    EXPECT_EQ(file.WriteBin("z", 1), IO::ErrWriteFailed);  // opened for reading

    EXPECT_EQ(file.Delete(), NoError);
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
    // Deleting a file already gone reports a not-found code.
    EXPECT_TRUE(IO::IsNotFound(file.Delete()));
}

TEST_F(HostFile, AFullDeviceRefusesTheWrite)
{
    // /dev/full opens normally but fails every write for lack of space, so the write must report
    // failure and zero bytes written.
    IO::File full(IO::Location("/dev/full"));
    ASSERT_EQ(full.GetStatus(), NoError);
    ASSERT_EQ(full.Open(IO::File::WriteMode), NoError);
    USize written = 99;
    EXPECT_EQ(full.WriteBin("abc", 3, &written), IO::ErrWriteFailed);
    EXPECT_EQ(written, 0u);
}

TEST_F(HostFile, ProtocolsPutValuesIntoTheFile)
{
    IO::File file(At("values"), IO::File::Create);
    ASSERT_EQ(file.Open(IO::File::WriteEmptyMode), NoError);
    // With no protocol set, values are written in binary form; the expected bytes below spell them
    // out.
    ASSERT_EQ(file.Write(Int32(-2)), NoError);
    ASSERT_EQ(file.Write(0.5), NoError);
    ASSERT_EQ(file.Write(GS::UniString(u"K\u00f6")), NoError);
    // The text protocol writes numbers as text with nothing between them and strings as UTF-8, so
    // 12 and 0.25 run together as "120.25".
    IO::TextOutputProtocol text;
    file.SetOutputProtocol(&text);
    ASSERT_EQ(file.Write(Int32(12)), NoError);
    ASSERT_EQ(file.Write(0.25), NoError);
    ASSERT_EQ(file.Write(GS::UniString(u"\u00e9")), NoError);
    file.SetOutputProtocol(nullptr);  // back to binary
    ASSERT_EQ(file.Write(Int32(1)), NoError);
    ASSERT_EQ(file.Close(), NoError);

    const std::string binaryHead = std::string("\xFE\xFF\xFF\xFF", 4) + std::string("\0\0\0\0\0\0\xE0\x3F", 8) +
                                   std::string("\x02\0\0\0K\0\xF6\0", 8);
    EXPECT_EQ(Contents("values"), binaryHead + "120.25\xC3\xA9" + std::string("\x01\0\0\0", 4));

    // Reading back uses the binary form for the first three values.
    ASSERT_EQ(file.Open(IO::File::ReadMode), NoError);
    Int32 number = 0;
    double real = 0;
    GS::UniString unicode;
    ASSERT_EQ(file.Read(number), NoError);
    ASSERT_EQ(file.Read(real), NoError);
    ASSERT_EQ(file.Read(unicode), NoError);
    EXPECT_EQ(number, -2);
    EXPECT_EQ(real, 0.5);
    EXPECT_EQ(unicode, GS::UniString(u"K\u00f6"));
    // "120." read as a count of UTF-16 units claims far more than the file holds.
    EXPECT_EQ(file.Read(unicode), IO::ErrReadFailed);
}

}  // namespace
