/*
 * Tests the JSON and XML file helpers for object states by writing a sample state, reading it back
 * and checking refusals and failures. Before any call that opens a file dialog, the test queues
 * the answer on the dialog driver, either a path or a cancel, and each such call uses up one
 * queued answer. The fixture supplies a fixed sample state and a scratch folder for each test, and
 * every written or read file lives in that folder.
 */
#include "ObjectStateProcessor.hpp"

#include "DialogDriverTest.hpp"
#include "FTM/FileTypeManager.hpp"
#include "FileContents.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Extensions::Utilities;

class ObjectStateFiles : public DialogDriverTest {
protected:
    // The sample holds a non-ASCII text, a double, an integer, a list of two equal objects and a
    // nested object. Round trips compare the reread state with a fresh call, so this must build
    // the same state on every call.
    static GS::ObjectState Sample()
    {
        GS::ObjectState state;
        state.Add("name", GS::UniString("Ház €"));
        state.Add("area", 250.5);
        state.Add("count", 3);
        GS::ObjectState item;
        item.Add("value", 1.5);
        state.Add("items", GS::Array<GS::ObjectState>{item, item});
        state.AddObject("nested").Add("flag", true);
        return state;
    }

    static std::string Content(const fs::path& path) { return zelvana_test::ReadFile(path); }

    // The scratch folder is declared before folder because members are set up in declaration
    // order, and the reference must bind to a folder that already exists.
    zelvana_test::ScratchFolder scratch{"objectstate-files"};
    const fs::path& folder = scratch.folder;
};

TEST_F(ObjectStateFiles, JSONThroughTheChosenFileAndBack)
{
    fs::path file = folder / "state.json";
    // The queued path answers the dialog that the write opens.
    DialogDriver::QueueFile(file.string());
    ASSERT_EQ(WriteObjectStateToJSONFile(Sample(), true), NoError);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(Content(file).find('\n'), std::string::npos);  // formatted for people

    // Without asking, the last chosen file is used again.
    IO::Location again;
    ASSERT_EQ(GetJSONFileLoc(again, false, true), NoError);
    EXPECT_EQ(again.ToPath(), file.string());

    // Reading opens its own dialog, so a second answer must be queued.
    DialogDriver::QueueFile(file.string());
    GS::ObjectState read;
    ASSERT_EQ(ReadObjectStateFromJSONFile(read), NoError);
    EXPECT_EQ(read, Sample());
}

TEST_F(ObjectStateFiles, ASavedNameWithoutExtensionGetsIt)
{
    // The queued name has no extension, and the returned location gains .json, so plain becomes
    // plain.json.
    DialogDriver::QueueFile((folder / "plain").string());
    IO::Location loc;
    ASSERT_EQ(GetJSONFileLoc(loc, true, true), NoError);
    EXPECT_EQ(loc.ToPath(), (folder / "plain.json").string());
}

// The dialog filters on a file type of the copier's own manager: JSON unless the caller names
// another kind; describing the same kind again adds nothing.
TEST_F(ObjectStateFiles, TheDialogFiltersOnTheCopiersFileType)
{
    IO::Location loc;
    DialogDriver::QueueFile((folder / "a.json").string());
    ASSERT_EQ(GetJSONFileLoc(loc, true, false), NoError);
    DialogDriver::QueueFile((folder / "b").string());
    // Naming another description and extension registers a second file type, and the bare name b
    // comes back as b.res.
    ASSERT_EQ(GetJSONFileLoc(loc, true, true, "Result Files", "res"), NoError);
    EXPECT_EQ(loc.ToPath(), (folder / "b.res").string());
    // This returns to the default JSON type, which the checks below show adds no third type.
    DialogDriver::QueueFile((folder / "c.json").string());
    ASSERT_EQ(GetJSONFileLoc(loc, true, true), NoError);

    // Types are kept in registration order, so JSON from the first call sits at index 0 and the
    // result type at index 1.
    std::vector<FTM::FileType> types = FTM::TypesOf("ObjectStateProcessor");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].description, "JSON Files");
    EXPECT_EQ(types[0].extension, "json");
    EXPECT_EQ(types[1].description, "Result Files");
    EXPECT_EQ(types[1].extension, "res");
}

TEST_F(ObjectStateFiles, NothingChosenOrNothingToWriteIsRefused)
{
    DialogDriver::QueueFileCancel();
    IO::Location loc;
    EXPECT_EQ(GetJSONFileLoc(loc, true, false), -7003);
    DialogDriver::QueueFileCancel();
    EXPECT_EQ(WriteObjectStateToJSONFile(Sample(), true), -7003);
    DialogDriver::QueueFileCancel();
    GS::ObjectState read;
    EXPECT_EQ(ReadObjectStateFromJSONFile(read), -7003);

    // These calls take a location directly and open no dialog. An empty state or an empty location
    // is refused with the same code before anything is written.
    IO::Location file((folder / "x.json").string().c_str());
    EXPECT_EQ(WriteObjectStateToJSONFile(GS::ObjectState(), file), -7003);
    EXPECT_EQ(WriteObjectStateToJSONFile(Sample(), IO::Location()), -7003);
    EXPECT_EQ(WriteObjectStateToXMLFile(GS::ObjectState(), file, "root"), -7003);
    EXPECT_EQ(WriteObjectStateToXMLFile(Sample(), IO::Location(), "root"), -7003);
    EXPECT_FALSE(fs::exists(folder / "x.json"));
}

TEST_F(ObjectStateFiles, XMLUnderTheGivenRootAndBack)
{
    IO::Location file((folder / "state.xml").string().c_str());
    ASSERT_EQ(WriteObjectStateToXMLFile(Sample(), file, "results"), NoError);
    EXPECT_NE(Content(folder / "state.xml").find("<results"), std::string::npos);

    GS::ObjectState read;
    ASSERT_EQ(ReadObjectStateFromXMLFile(file, "results", read), NoError);
    EXPECT_EQ(read, Sample());
    // A different root name makes the read fail and leaves read empty, even though it still held
    // the sample from the previous read.
    EXPECT_NE(ReadObjectStateFromXMLFile(file, "other", read), NoError);
    EXPECT_TRUE(read.IsEmpty());
}

TEST_F(ObjectStateFiles, AFailedWriteKeepsTheOldFileAndLeavesNoTraces)
{
    fs::path path = folder / "keep.json";
    // This content must survive both failed writes below unchanged.
    std::ofstream(path) << "{\"old\": 1}";
    // A folder in the way of the temporary file's rename makes the write fail.
    fs::path blocked = folder / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_NE(WriteObjectStateToJSONFile(Sample(), IO::Location(blocked.string().c_str())), NoError);
    // A target inside a folder that does not exist also fails.
    EXPECT_NE(WriteObjectStateToJSONFile(Sample(), IO::Location((folder / "missing" / "x.json").string().c_str())),
              NoError);
    EXPECT_EQ(Content(path), "{\"old\": 1}");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 2u);  // keep.json and blocked: no temporary file left behind

    GS::ObjectState read;
    // A missing XML file is reported as a read error.
    EXPECT_NE(ReadObjectStateFromXMLFile(IO::Location((folder / "none.xml").string().c_str()), "root", read), NoError);
}

}  // namespace
