// The toolkit's lookups over the project (pens, property groups and definitions,
// classification items), its formatted alert and its localized strings.
#include "UACPlus.hpp"

#include "DialogDriver.hpp"
#include "ProjectDriver.hpp"
#include "ResourceLoader.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace Host;

namespace {

// Dereferences what Guid::Parse returns without a check, so every text passed here is a
// well-formed GUID.
Guid G(const char* text)
{
    return *Guid::Parse(text);
}
// Converted through ProjectDriver so that expected values compare directly with the API_Guid
// results of the UACPlus lookups.
API_Guid A(const char* text)
{
    return ProjectDriver::ToApiGuid(G(text));
}

// Each pen gets a freshly generated GUID, so pens that share a color are still distinct
// attributes. The index is what SearchPen is expected to return.
Attribute Pen(int index, int r, int g, int b)
{
    Attribute pen;
    pen.type = PenType;
    pen.index = index;
    pen.guid = Guid::Generate();
    pen.name = "Pen " + std::to_string(index);
    pen.color = Rgb{r, g, b};
    return pen;
}

// The item's name is set equal to its id, and the optional children let the fixture nest the tree
// three levels deep.
ClassificationItem Item(const char* guid, const char* id, std::vector<ClassificationItem> children = {})
{
    ClassificationItem item;
    item.guid = G(guid);
    item.id = id;
    item.name = id;
    item.children = std::move(children);
    return item;
}

class Lookups : public testing::Test {
protected:
    // Every test starts from a newly opened project with five pens, three property groups and one
    // classification system. The dialog record is emptied so that reports from earlier tests are
    // not counted.
    void SetUp() override
    {
        Project p = NewEmptyProject();
        // Pens 2 and 3 differ only slightly in red, and pens 4 and 5 have the same color. These
        // pairs give the ties that the first-wins cases below rely on.
        p.pens = {Pen(1, 0, 0, 0), Pen(2, 255, 0, 0), Pen(3, 250, 0, 0), Pen(4, 0, 0, 255), Pen(5, 0, 0, 255)};

        PropertyGroup lca;
        lca.guid = G("11111111-0000-4000-8000-000000000001");
        lca.name = "LCA";
        PropertyDefinition gwp;
        gwp.guid = G("11111111-0000-4000-8000-0000000000A1");
        gwp.name = "GWP";
        PropertyDefinition include = gwp;
        include.guid = G("11111111-0000-4000-8000-0000000000A2");
        include.name = "Include";
        lca.definitions = {gwp, include};
        PropertyGroup other;
        other.guid = G("11111111-0000-4000-8000-000000000002");
        other.name = "Other";
        PropertyDefinition otherGwp = gwp;
        otherGwp.guid = G("11111111-0000-4000-8000-0000000000B1");
        other.definitions = {otherGwp};
        // A second group also named "LCA", with no definitions, comes after the first one. A
        // lookup by name must stop at the first match for GWP and Include to be found.
        PropertyGroup lcaAgain = other;
        lcaAgain.guid = G("11111111-0000-4000-8000-000000000003");
        lcaAgain.name = "LCA";
        lcaAgain.definitions.clear();
        p.propertyGroups.insert(p.propertyGroups.end(), {lca, other, lcaAgain});

        ClassificationSystem system;
        system.guid = G("22222222-0000-4000-8000-000000000001");
        system.name = "Zelvana";
        // A has A.1 (with child A.1.x) and A.2. B's child id is the lower-case "b.1", so looking
        // up "B.1" exercises case-insensitive ids.
        system.items = {
            Item("22222222-0000-4000-8000-0000000000A0", "A",
                 {Item("22222222-0000-4000-8000-0000000000A1", "A.1",
                       {Item("22222222-0000-4000-8000-0000000000A2", "A.1.x")}),
                  Item("22222222-0000-4000-8000-0000000000A3", "A.2")}),
            Item("22222222-0000-4000-8000-0000000000B0", "B", {Item("22222222-0000-4000-8000-0000000000B1", "b.1")}),
        };
        p.classificationSystems.push_back(system);
        ProjectDriver::OpenProject(std::move(p));
        DialogDriver::Reset();
    }
    // Resetting again after each test keeps recorded reports from leaking into tests of other
    // suites.
    void TearDown() override { DialogDriver::Reset(); }
};

}  // namespace

// Each pen is scored by the largest of its three component differences, and the lowest score wins.
// For (0.97, 0, 0), pen 2 scores 0.03 and pen 3 (250/255 ≈ 0.980) scores about 0.010, so pen 3
// wins. For (0.9, 0.1, 0), pen 2 scores max(0.1, 0.1) = 0.1 and pen 3 scores max(0.080, 0.1) =
// 0.1, so the tie goes to the earlier pen, 2.
TEST_F(Lookups, ClosestPenByTheLargestComponentDifference)
{
    struct Case {
        double r, g, b;
        short pen;
    } cases[] = {
        {0, 0, 0, 1},        {1, 0, 0, 2},       {0.97, 0, 0, 3},  // pen 3 is 250/255
        {0, 0, 1, 4},                                              // an equal pen later does not replace it
        {0.5, 0.5, 0.5, 1},                       // 0.5 away from black, 0.5 from red and blue alike: the first
        {0.9, 0.05, 0.0, 3}, {0.9, 0.1, 0.0, 2},  // 0.1 from pen 2 and from pen 3: the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(UACPlus::SearchPen(c.r, c.g, c.b), c.pen) << c.r << " " << c.g << " " << c.b;

    // With no pens left, the search returns 0, an index that none of the fixture's pens has.
    ProjectDriver::Model().pens.clear();
    EXPECT_EQ(UACPlus::SearchPen(0, 0, 0), 0);
}

TEST_F(Lookups, PropertyGroupsAndDefinitionsByName)
{
    const API_Guid lca = UACPlus::FindPropertyGroup(GS::UniString("LCA"));
    EXPECT_EQ(lca, A("11111111-0000-4000-8000-000000000001"));  // the first of that name
    // Group names compare with case, so "lca" finds nothing. The empty name also finds nothing.
    EXPECT_EQ(UACPlus::FindPropertyGroup(GS::UniString("lca")), APINULLGuid);
    EXPECT_EQ(UACPlus::FindPropertyGroup(GS::UniString("")), APINULLGuid);

    EXPECT_EQ(UACPlus::FindPropertyDefinition(lca, GS::UniString("Include")),
              A("11111111-0000-4000-8000-0000000000A2"));
    EXPECT_EQ(UACPlus::FindPropertyDefinition(lca, GS::UniString("GWP")), A("11111111-0000-4000-8000-0000000000A1"));
    const API_Guid other = UACPlus::FindPropertyGroup(GS::UniString("Other"));
    EXPECT_EQ(UACPlus::FindPropertyDefinition(other, GS::UniString("GWP")), A("11111111-0000-4000-8000-0000000000B1"));
    EXPECT_EQ(UACPlus::FindPropertyDefinition(other, GS::UniString("Include")), APINULLGuid);
    // No group, or one the project does not have: nothing, not a definition of some other group.
    EXPECT_EQ(UACPlus::FindPropertyDefinition(APINULLGuid, GS::UniString("GWP")), APINULLGuid);
    EXPECT_EQ(UACPlus::FindPropertyDefinition(A("11111111-0000-4000-8000-0000000000FF"), GS::UniString("GWP")),
              APINULLGuid);
}

TEST_F(Lookups, ClassificationItemsDepthFirst)
{
    // Items are searched depth first through every level of this system's tree, and the result is
    // the item's GUID.
    const API_Guid system = A("22222222-0000-4000-8000-000000000001");
    struct Case {
        const char* id;
        const char* guid;
    } cases[] = {
        {"A", "22222222-0000-4000-8000-0000000000A0"},     {"A.1.x", "22222222-0000-4000-8000-0000000000A2"},
        {"A.1.X", "22222222-0000-4000-8000-0000000000A2"},  // ids compare without case
        {"A.2", "22222222-0000-4000-8000-0000000000A3"},   {"B.1", "22222222-0000-4000-8000-0000000000B1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UACPlus::FindClassificationItem(system, GS::UniString(c.id)), A(c.guid)) << c.id;
    EXPECT_EQ(UACPlus::FindClassificationItem(system, GS::UniString("C")), APINULLGuid);
    EXPECT_EQ(UACPlus::FindClassificationItem(A("22222222-0000-4000-8000-0000000000FF"), GS::UniString("A")),
              APINULLGuid);

    // From one item: its own subtree only.
    API_ClassificationItem b;
    // Only the GUID and id are filled in, so the children searched must come from the project's
    // tree.
    b.guid = A("22222222-0000-4000-8000-0000000000B0");
    b.id = GS::UniString("B");
    EXPECT_EQ(UACPlus::FindClassificationItem(b, GS::UniString("b.1")), A("22222222-0000-4000-8000-0000000000B1"));
    // A.1 lies outside B's subtree, so it is not found, even though the system contains it.
    EXPECT_EQ(UACPlus::FindClassificationItem(b, GS::UniString("A.1")), APINULLGuid);
}

TEST_F(Lookups, FormattedAlertGoesToTheReportWindow)
{
    UACPlus::InfoAlert("%d elements on %s", 12, "Ground floor");
    // The text is cut to 255 bytes, never inside a character.
    const std::string longText(254, 'x');
    // 254 x's plus a two-byte character make 256 bytes, one past the limit. The character cannot
    // be split, so it is dropped whole and only the x's remain.
    UACPlus::InfoAlert("%s\xc3\xa9 and more", longText.c_str());
    const std::vector<DialogDriver::Report> reports = DialogDriver::Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "12 elements on Ground floor");
    EXPECT_TRUE(reports[0].withDialog);
    EXPECT_EQ(reports[1].text, longText);
}

TEST(LocalizedStrings, ItemsOfTheModulesStringLists)
{
    // Loads the test resources folder as a host module. The string-list id and item numbers used
    // below refer to those resources.
    const GSResModule module =
        HostDriver::LoadResourceFolder(std::string(ZELVANA_SOURCE_DIR) + "/resources", "lookups-test");
    ASSERT_NE(module, 0);
    char out[256] = "old";
    EXPECT_TRUE(UACPlus::GetLocStr(out, 32542, 1, module));
    EXPECT_STREQ(out, "Zelvana");
    // A missing item fails and leaves an empty string in the buffer rather than its old contents.
    EXPECT_FALSE(UACPlus::GetLocStr(out, 32542, 99, module));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(UACPlus::GetLocStr(nullptr, 32542, 1, module));
    // Unregistered so that the module does not stay loaded for later tests.
    ACAPI_Resource_UnregisterModule(module);
}

// Pens are found by index up to the highest, not up to their number: a table with a gap
// still offers its last pen.
TEST_F(Lookups, PenPastAGapInTheIndexes)
{
    Project& p = ProjectDriver::Model();
    // A copy of an existing pen keeps its type and other fields; only the index, GUID, name and
    // color change.
    Attribute far = p.pens.front();
    far.index = 40;
    far.guid = Guid::Generate();
    far.name = "Far";
    far.color = {0, 255, 0};
    p.pens.push_back(far);
    // The search runs over indexes up to 40 despite the gap after 5, so the exact green match is
    // found.
    EXPECT_EQ(UACPlus::SearchPen(0, 1, 0), 40);
}
