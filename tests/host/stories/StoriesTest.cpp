// The project's floors and reference levels: what the host hands out, and how model files
// keep them.
#include "ACAPI/Errors.hpp"
#include "ACAPI/Stories.hpp"
#include "GS/Memory.hpp"

#include "ModelFile.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace Host;

namespace {

// Floors take indices from first onward, so Basement is -1, Ground floor 0 and First floor 1; the
// last name ends in the UTF-8 bytes of ü.
Project WithFloors()
{
    Project p = NewEmptyProject();
    p.storySettings.first = -1;
    p.storySettings.current = 1;
    p.storySettings.numberFromOne = true;
    p.storySettings.stories = {{-3.0, "Basement"}, {0.0, "Ground floor"}, {3.2, "First floor \xc3\xbc"}};
    p.storySettings.referenceLevel1 = 1.5;
    p.storySettings.referenceLevel2 = -0.5;
    return p;
}

// Wraps a project in the model-file envelope, so error paths begin at /project.
std::string Model(const std::string& project)
{
    return R"({"format": "zelvana-model", "version": 1, "project": )" + project + "}";
}

}  // namespace

TEST(Stories, SettingsWithOneRecordPerFloor)
{
    // Makes this project the current one for the API calls that follow.
    ProjectDriver::OpenProject(WithFloors());
    API_StoryInfo info;
    ASSERT_EQ(ACAPI_ProjectSetting_GetStorySettings(&info), NoError);
    EXPECT_EQ(info.firstStory, -1);
    // The last index is first + count - 1, here -1 + 3 - 1 = 1.
    EXPECT_EQ(info.lastStory, 1);
    EXPECT_EQ(info.actStory, 1);
    EXPECT_TRUE(info.skipNullFloor);
    ASSERT_NE(info.data, nullptr);
    // The handle holds exactly one record per floor, three here.
    ASSERT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(info.data)), static_cast<GSSize>(3 * sizeof(API_StoryType)));
    const API_StoryType* floors = *info.data;
    EXPECT_EQ(floors[0].index, -1);
    EXPECT_EQ(floors[0].level, -3.0);
    EXPECT_EQ(std::u16string(floors[0].uName), u"Basement");
    EXPECT_EQ(floors[2].index, 1);
    EXPECT_EQ(std::u16string(floors[2].uName), u"First floor \u00fc");
    // The caller owns the returned handle and must free it.
    BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));

    API_RefLevelsPrefs levels;
    ASSERT_EQ(ACAPI_ProjectSetting_GetPreferences(&levels, APIPrefs_ReferenceLevelsID), NoError);
    EXPECT_EQ(levels.refLevel1, 1.5);
    EXPECT_EQ(levels.refLevel2, -0.5);

    EXPECT_EQ(ACAPI_ProjectSetting_GetStorySettings(nullptr), APIERR_BADPARS);
    EXPECT_EQ(ACAPI_ProjectSetting_GetPreferences(nullptr, APIPrefs_ReferenceLevelsID), APIERR_BADPARS);
    // An unsupported preferences id, here 7, is refused as a bad parameter.
    EXPECT_EQ(ACAPI_ProjectSetting_GetPreferences(&levels, static_cast<API_PrefsTypeID>(7)), APIERR_BADPARS);
}

TEST(Stories, AProjectWithoutFloorsHasTheGroundFloor)
{
    // A new project lists no floors, yet the call still returns one record at index 0, with level
    // 0 and an empty name.
    ProjectDriver::NewProject();
    API_StoryInfo info;
    ASSERT_EQ(ACAPI_ProjectSetting_GetStorySettings(&info), NoError);
    EXPECT_EQ(info.firstStory, 0);
    EXPECT_EQ(info.lastStory, 0);
    EXPECT_EQ(info.actStory, 0);
    ASSERT_NE(info.data, nullptr);
    EXPECT_EQ((*info.data)[0].level, 0.0);
    EXPECT_EQ((*info.data)[0].uName[0], 0);
    BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));
}

TEST(Stories, LongNamesAreCutWithoutSplittingACharacter)
{
    Project p = NewEmptyProject();
    // After 254 ASCII letters the four-byte character does not fit in the name, so it is dropped
    // whole rather than leaving half a surrogate pair.
    p.storySettings.stories = {{0.0, std::string(254, 'a') + "\xf0\x9f\x98\x80"}};
    ProjectDriver::OpenProject(p);
    API_StoryInfo info;
    ASSERT_EQ(ACAPI_ProjectSetting_GetStorySettings(&info), NoError);
    EXPECT_EQ(std::u16string((*info.data)[0].uName), std::u16string(254, u'a'));
    BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));
}

TEST(Stories, ModelFilesKeepTheFloors)
{
    const Project p = WithFloors();
    // A round trip through Serialize and Parse must give settings equal to the ones written.
    const Project back = ModelFile::Parse(ModelFile::Serialize(p), "floors.json");
    EXPECT_EQ(back.storySettings, p.storySettings);
    // Without floors nothing is written, and nothing changes on reading.
    const std::string plain = ModelFile::Serialize(NewEmptyProject());
    // Searching for "stor" catches any stories key written into the file.
    EXPECT_EQ(plain.find("stor"), std::string::npos);
    EXPECT_EQ(ModelFile::Parse(plain, "plain.json").storySettings, StorySettings{});

    // With firstStory 2, the two floors take indices 2 and 3.
    const Project read = ModelFile::Parse(
        Model(R"({"firstStory": 2, "stories": [{"level": 6, "name": "Two"}, {"level": 9}]})"), "m.json");
    EXPECT_EQ(read.storySettings.current, 2);  // the lowest floor unless said
    EXPECT_EQ(read.storySettings.stories[1].name, "");
}

TEST(Stories, ModelFilesWithFloorsThatCannotBe)
{
    // Each case pairs an invalid project with the JSON pointer that ModelFileError must report.
    struct Case {
        const char* project;
        const char* where;
    } cases[] = {
        {R"({"currentStory": 1})", "/project/currentStory"},
        {R"({"firstStory": 1, "currentStory": 0, "stories": [{"level": 0}]})", "/project/currentStory"},
        {R"({"stories": [{"name": "no level"}]})", "/project/stories/0"},
        {R"({"stories": [{"level": 0, "height": 3}]})", "/project/stories/0/height"},
        {R"({"stories": {"level": 0}})", "/project/stories"},
        {R"({"firstStory": 32767, "stories": [{"level": 0}, {"level": 3}]})", "/project/stories"},
        {R"({"firstStory": 40000})", "/project/firstStory"},
        {R"({"referenceLevels": [1]})", "/project/referenceLevels"},
        {R"({"referenceLevels": [1, "x"]})", "/project/referenceLevels/1"},
    };
    // Cases include a current floor with no floors, a floor with no level, an unknown key, stories
    // given as an object, a starting index whose last floor would be 32768 and a referenceLevels
    // list that is short or has a wrong type.
    for (const Case& c : cases) {
        try {
            ModelFile::Parse(Model(c.project), "bad.json");
            ADD_FAILURE() << c.project << " was read";
        } catch (const ModelFileError& e) {
            EXPECT_EQ(e.Where(), c.where) << c.project << ": " << e.what();
        }
    }
}
