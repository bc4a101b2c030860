// The toolkit's floor helpers: levels, names and full names of floors, levels referred to the
// reference levels.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace Host;

namespace {

void OpenFloors(bool numberFromOne, int current = 0)
{
    Project p = NewEmptyProject();
    p.storySettings.first = -1;
    p.storySettings.current = current;
    p.storySettings.numberFromOne = numberFromOne;
    p.storySettings.stories = {{-3.0, "Basement"}, {0.0, "Ground floor"}, {3.2, "First floor"}};
    p.storySettings.referenceLevel1 = 1.0;
    p.storySettings.referenceLevel2 = -2.0;
    ProjectDriver::OpenProject(std::move(p));
}

}  // namespace

TEST(FloorHelpers, LevelsNamesAndFullNames)
{
    struct Case {
        bool numberFromOne;
        short floor;
        double level;
        const char* name;
        const char* fullName;
    } cases[] = {
        {false, -1, -3.0, "Basement", "-1. Basement"},
        {false, 0, 0.0, "Ground floor", "0. Ground floor"},
        {false, 1, 3.2, "First floor", "1. First floor"},
        {true, -1, -3.0, "Basement", "-1. Basement"},
        {true, 0, 0.0, "Ground floor", "1. Ground floor"},
        {true, 1, 3.2, "First floor", "2. First floor"},
        {false, 2, 0.0, "untouched", ""},
        {false, -2, 0.0, "untouched", ""},
    };
    for (const Case& c : cases) {
        OpenFloors(c.numberFromOne);
        EXPECT_EQ(UACPlus::GetFloorHeight(c.floor), c.level) << c.floor;
        char name[64] = "untouched";
        UACPlus::GetFloorName(c.floor, name);
        EXPECT_STREQ(name, c.name) << c.floor;
        char fullName[64] = "untouched";
        UACPlus::GetFloorFullName(c.floor, fullName);
        EXPECT_STREQ(fullName, c.fullName) << c.floor;
        EXPECT_EQ(UACPlus::GetFloorFullName(c.floor).ToUtf8(), c.fullName) << c.floor;
    }
}

// The names are copied into the caller's buffer: a name longer than the buffer is cut, never
// written past it or in the middle of a character.
TEST(FloorHelpers, NamesFitTheCallersBuffer)
{
    Project p = NewEmptyProject();
    p.storySettings.stories = {{0.0, "Erdgeschoss \xc3\xbc" + std::string(200, 'x')}};
    ProjectDriver::OpenProject(std::move(p));
    char small[14];
    std::memset(small, '#', sizeof small);
    UACPlus::GetFloorName(0, small, 13);
    EXPECT_STREQ(small, "Erdgeschoss ");  // "ü" would need bytes 12 and 13
    EXPECT_EQ(small[13], '#');
    char full[8];
    UACPlus::GetFloorFullName(0, full, sizeof full);
    EXPECT_STREQ(full, "0. Erdg");
    std::string big(1024, '#');
    UACPlus::GetFloorName(0, big.data(), big.size());
    EXPECT_EQ(std::strlen(big.c_str()), 14u + 200u);
}

TEST(FloorHelpers, LevelsReferredToTheReferenceLevels)
{
    struct Case {
        int current;
        short reference;
        double level;
    } cases[] = {
        {1, 0, 3.2}, {1, 1, 2.2}, {1, 2, 5.2}, {1, 3, 0.0}, {1, -1, 0.0}, {-1, 0, -3.0}, {-1, 1, -4.0},
    };
    for (const Case& c : cases) {
        OpenFloors(false, c.current);
        EXPECT_DOUBLE_EQ(UACPlus::GetLevelToReference(c.reference), c.level) << c.current << " " << c.reference;
    }
}

TEST(AddOnPath, TheModulesFileOrFolder)
{
    // The toolkit is linked into this test program: its file is the module's.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    char path[1024] = "untouched";
    ASSERT_TRUE(UACPlus::GetAddOnPath(path, false));
    EXPECT_EQ(std::filesystem::path(path), program);
    ASSERT_TRUE(UACPlus::GetAddOnPath(path, true));
    EXPECT_EQ(std::filesystem::path(path), program.parent_path());

    // Too small a buffer: refused, nothing written.
    char small[4] = "abc";
    EXPECT_FALSE(UACPlus::GetAddOnPath(small, false, sizeof small));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(UACPlus::GetAddOnPath(nullptr, false));
}
