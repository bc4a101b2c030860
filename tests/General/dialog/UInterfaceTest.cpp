// The dialog, menu and alert helpers on a window of the headless dialog manager.
#include "ToolkitTestSupport.hpp"
#include "UInterface.hpp"

#include "ACAPI/MenuItem.hpp"
#include "ACAPI/MenuItemText.hpp"

using namespace DialogDriver;

// Each test gets a fresh window of the items layout from the test resources, opened modelessly
// before the test body runs, so the helpers act on real list, pop-up and tree items whose numbers
// are listed below.
class Interface : public DialogDriverTest {
protected:
    void SetUp() override
    {
        DialogDriverTest::SetUp();
        // The handler answers 0 to every message, so only the helper under test changes the items;
        // the returned window id is kept in `id` for every call that follows.
        id = DGModelessInit(
            ToolkitTestModule(), ItemsLayout, ToolkitTestModule(),
            [](short, short, short, DGUserData, DGMessageData) -> short { return 0; }, 0, 1);
        // A zero id means the window did not open; asserting here stops the test before any call
        // uses that id.
        ASSERT_NE(id, 0);
    }

    // Gives the list one tab field per pair, numbered from 1 in the order given, each
    // left-justified, not truncated, without a separator and enabled.
    void SetTabs(std::initializer_list<std::pair<short, short>> fields)
    {
        // The count is set first so that fields 1 to n exist when their data is written.
        DGListSetTabFieldCount(id, ListItem, static_cast<short>(fields.size()));
        short tab = 1;
        for (const auto& [begin, end] : fields)
            DGListSetTabFieldData(id, ListItem, tab++, begin, end, DG_IS_LEFT, DG_IS_NOTRUNC, false, true);
    }

    // Item numbers within the items layout; EmptyPopupItem is a pop-up that has no entries.
    static constexpr short ListItem = 3, PopupItem = 8, EmptyPopupItem = 9, TreeItem = 12;
    short id = 0;
};

TEST_F(Interface, AlertTextsComeFromTheStringList)
{
    // The queued answer is used by the next alert only; the two later alerts come back with 1.
    QueueAlertAnswer(2);
    // From string list 900, index 1 becomes the title, 2 the large text, 3 the small text, and 4
    // and 5 the first two buttons, as the checks on alerts[0] show.
    EXPECT_EQ(UInterface::AlertBox(DG_QUESTION, 900, 1, 2, 3, 4, 5, UInterface::NoText, ToolkitTestModule()), 2);
    EXPECT_EQ(UInterface::AlertBox(DG_INFORMATION, 900, UInterface::NoText, UInterface::NoText, UInterface::NoText,
                                   UInterface::NoText, UInterface::NoText, UInterface::NoText, ToolkitTestModule()),
              1);
    // A text that cannot be fetched is empty; the alert is still shown.
    EXPECT_EQ(UInterface::AlertBox(DG_ERROR, 900, 99, 2, UInterface::NoText, 6, UInterface::NoText, UInterface::NoText,
                                   ToolkitTestModule(), RST_Fixed),
              1);

    // Each alert shown is recorded in call order, with its texts and the answer it gave.
    const std::vector<Alert> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].type, DG_QUESTION);
    EXPECT_EQ(alerts[0].title, "Report title");
    EXPECT_EQ(alerts[0].largeText, "The report was written.");
    EXPECT_EQ(alerts[0].smallText, "Open it now?");
    // A button given as NoText is recorded as an empty string.
    EXPECT_EQ(alerts[0].buttons, (std::array<std::string, 3>{"Yes", "No", ""}));
    EXPECT_EQ(alerts[0].answer, 2);
    // With every text left as NoText, the title and large text are empty.
    EXPECT_EQ(alerts[1].title, "");
    EXPECT_EQ(alerts[1].largeText, "");
    // Index 99 is not in list 900, so the title is empty, while the large text (index 2) and the
    // first button (index 6) are still fetched.
    EXPECT_EQ(alerts[2].title, "");
    EXPECT_EQ(alerts[2].largeText, "The report was written.");
    EXPECT_EQ(alerts[2].buttons[0], "Close");
}

TEST_F(Interface, PopUpSelectionByText)
{
    // Matching is on the exact text; the selection is read back as the 1-based index of the entry.
    EXPECT_TRUE(UInterface::SelectPopupText(id, PopupItem, GS::UniString("beta")));
    EXPECT_EQ(DGGetItemValLong(id, PopupItem), 2);  // the first of two equal texts
    EXPECT_TRUE(UInterface::SelectPopupText(id, PopupItem, "gamma"));
    EXPECT_EQ(DGGetItemValLong(id, PopupItem), 4);
    // A text not in the pop-up, one that differs only in case, and a null pointer each give false.
    EXPECT_FALSE(UInterface::SelectPopupText(id, PopupItem, GS::UniString("delta")));
    EXPECT_FALSE(UInterface::SelectPopupText(id, PopupItem, "Gamma"));
    EXPECT_FALSE(UInterface::SelectPopupText(id, PopupItem, static_cast<const char*>(nullptr)));
    // The three failed calls left the selection where the "gamma" call put it.
    EXPECT_EQ(DGGetItemValLong(id, PopupItem), 4);
    // A pop-up without entries has nothing to match, so the call gives false.
    EXPECT_FALSE(UInterface::SelectPopupText(id, EmptyPopupItem, GS::UniString("alpha")));
}

// A user-control pop-up is matched by exact text, the first of equal entries winning.
TEST_F(Interface, UserControlPopUpSelectionByText)
{
    EXPECT_TRUE(UInterface::SelectUCPopupText(id, PopupItem, GS::UniString("beta")));
    EXPECT_EQ(DGPopUpGetSelected(id, PopupItem), 2);
    EXPECT_FALSE(UInterface::SelectUCPopupText(id, PopupItem, GS::UniString("Gamma")));
    EXPECT_FALSE(UInterface::SelectUCPopupText(id, PopupItem, GS::UniString("delta")));
    // The two failed lookups leave entry 2 selected.
    EXPECT_EQ(DGPopUpGetSelected(id, PopupItem), 2);
    EXPECT_FALSE(UInterface::SelectUCPopupText(id, EmptyPopupItem, GS::UniString("alpha")));
}

// A string-list item reaches the host's report window with its dialog; a missing one does not.
TEST_F(Interface, ResourceMessagesGoToTheReportWindow)
{
    // Item 2 of list 900 is sent; item 99 of list 900 and any item of list 999 cannot be fetched,
    // so only one report is recorded.
    UInterface::ResMessage(900, 2, ToolkitTestModule());
    UInterface::ResMessage(900, 99, ToolkitTestModule());
    UInterface::ResMessage(999, 1, ToolkitTestModule());
    const std::vector<Report> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "The report was written.");
    EXPECT_TRUE(reports[0].withDialog);
    // The report goes to the report window alone; no alert is raised for it.
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(Interface, ItemsOnTabFieldsFitTheirFieldAndRow)
{
    SetTabs({{0, 100}, {100, 160}, {200, 400}});  // the last field runs past the list's 300
    // Item 10 is placed on field 2 and item 11 on field 3.
    DGListSetDialItemOnTabField(id, ListItem, 2, 10);
    DGListSetDialItemOnTabField(id, ListItem, 3, 11);
    // Lays the items placed on tab fields out for row 2 of the list.
    UInterface::UpdateOnTabItems(id, ListItem, 2);
    // The expected widths are 2 less than the visible field width: field 2 is 160-100=60 wide,
    // giving 58; field 3 is cut at the list's right edge, 300-200=100, giving 98. Both get a
    // height of 18.
    EXPECT_EQ(GetItem(id, 10)->width, 58);
    EXPECT_EQ(GetItem(id, 10)->height, 18);
    EXPECT_EQ(GetItem(id, 11)->width, 98);
    EXPECT_EQ(GetItem(id, 11)->height, 18);

    // After hiding, no field of the list holds an item any more.
    UInterface::HideOnTabs(id, ListItem);
    for (short tab = 1; tab <= 3; ++tab)
        EXPECT_EQ(DGListGetDialItemOnTabField(id, ListItem, tab), 0);

    DGListSetTabFieldCount(id, ListItem, 0);
    UInterface::UpdateOnTabItems(id, ListItem, 2);  // no fields: nothing to do
}

// Fields are placed leftwards from the list's right edge at 300, each taking its header's minimum
// size; a sizeable header instead lets its field keep its begin when that leaves at least the
// minimum.
TEST_F(Interface, HeaderSizesLayFieldsOutFromTheRight)
{
    struct Header {
        short minSize;
        bool sizeable;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<short, short>> fields;
        std::vector<Header> headers;
        std::vector<std::pair<short, short>> expected;
    };
    // Traces: "two fixed" gives 300-50=250, then 250-100=150. In "sizeable first", 300-80=220 and
    // 220-60=160, and field 1 keeps begin 5, 155 wide, not under 40. In "falls back", 300-100=200
    // leaves field 1 no width from its begin 200, so it takes its minimum, 200-40=160. In "more
    // fields than headers", field 2 has no header and gets zero width at 300, and field 1 takes
    // 100 to its left.
    const Case cases[] = {
        {"two fixed", {{0, 10}, {10, 20}}, {{100, false}, {50, false}}, {{150, 250}, {250, 300}}},
        {"sizeable first keeps its begin",
         {{5, 50}, {50, 60}, {60, 70}},
         {{40, true}, {60, false}, {80, false}},
         {{5, 160}, {160, 220}, {220, 300}}},
        {"sizeable without room falls back",
         {{200, 250}, {250, 260}},
         {{40, true}, {100, false}},
         {{160, 200}, {200, 300}}},
        {"more fields than headers", {{0, 10}, {10, 20}}, {{100, false}}, {{200, 300}, {300, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fields are written right-justified, truncated at the end and with separators, so the
        // checks below show these survive the resizing.
        DGListSetTabFieldCount(id, ListItem, static_cast<short>(c.fields.size()));
        for (short t = 1; t <= static_cast<short>(c.fields.size()); ++t)
            DGListSetTabFieldData(id, ListItem, t, c.fields[t - 1].first, c.fields[t - 1].second, DG_IS_RIGHT,
                                  DG_IS_TRUNCEND, true, true);
        // The header count is set before each header's minimum size and sizeable flag.
        DGListSetHeaderItemCount(id, ListItem, static_cast<short>(c.headers.size()));
        for (short h = 1; h <= static_cast<short>(c.headers.size()); ++h) {
            DGListSetHeaderItemMinSize(id, ListItem, h, c.headers[h - 1].minSize);
            DGListSetHeaderItemFlags(id, ListItem, h, DG_IS_LEFT, c.headers[h - 1].sizeable);
        }
        // Only each field's begin and end are rewritten from the headers.
        UInterface::UpdateHeaderSizes(id, ListItem);
        for (short t = 1; t <= static_cast<short>(c.fields.size()); ++t) {
            short begin = 0, end = 0, justification = 0, truncation = 0;
            bool separator = false, enabled = false;
            DGListGetTabFieldData(id, ListItem, t, &begin, &end, &justification, &truncation, &separator, &enabled);
            EXPECT_EQ(begin, c.expected[t - 1].first) << "field " << t;
            EXPECT_EQ(end, c.expected[t - 1].second) << "field " << t;
            EXPECT_EQ(justification, DG_IS_RIGHT);  // the rest of the field data is kept
            EXPECT_EQ(truncation, DG_IS_TRUNCEND);
            EXPECT_TRUE(separator);
        }
    }
}

// Fills the pop-up from a string list, index i going to entry i with user data i.
TEST_F(Interface, PopUpsAndTextsFromStringLists)
{
    struct Case {
        int listId, maxCount;
        std::vector<std::string> expected;
    };
    // A maxCount of 0 or below takes the whole of list 901 and 2 takes its first two items; list
    // 902 ends at its first missing index; list 999 does not exist, so the pop-up is left empty.
    const Case cases[] = {
        {901, 0, {"first", "second", "third", "fourth"}},
        {901, -3, {"first", "second", "third", "fourth"}},
        {901, 2, {"first", "second"}},
        {902, 0, {"only"}},  // stops at the first missing item
        {999, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listId << " " << c.maxCount);
        // Each fill replaces the entries of the previous case, since the whole entry list is
        // compared.
        UInterface::FillPopUpFromResource(id, PopupItem, c.listId, c.maxCount, ToolkitTestModule());
        EXPECT_EQ(GetItem(id, PopupItem)->popupEntries, c.expected);
        for (short i = 1; i <= static_cast<short>(c.expected.size()); ++i)
            EXPECT_EQ(DGPopUpGetItemUserData(id, PopupItem, i), i);
    }

    UInterface::SetItemText(id, 1, 900, 4, ToolkitTestModule());
    EXPECT_EQ(GetItem(id, 1)->text, "Yes");
    // Index 40 is not in list 900, so the item keeps "Yes" from the call before.
    UInterface::SetItemText(id, 1, 900, 40, ToolkitTestModule());
    EXPECT_EQ(GetItem(id, 1)->text, "Yes");
}

// The search walks depth-first through the items below the start item and returns the first one
// whose user data equals the value, or -1.
TEST_F(Interface, TreeSearchPrefersDeeperEarlierMatches)
{
    //  a (1)
    //    a1 (5)
    //  b (5)
    //    b1 (7)
    //  c (7)
    const int a = DGTreeViewInsertItem(id, TreeItem, DG_TVI_ROOT);
    const int a1 = DGTreeViewInsertItem(id, TreeItem, a);
    const int b = DGTreeViewInsertItem(id, TreeItem, DG_TVI_ROOT);
    const int b1 = DGTreeViewInsertItem(id, TreeItem, b);
    const int c = DGTreeViewInsertItem(id, TreeItem, DG_TVI_ROOT);
    DGTreeViewSetItemUserData(id, TreeItem, a, 1);
    DGTreeViewSetItemUserData(id, TreeItem, a1, 5);
    DGTreeViewSetItemUserData(id, TreeItem, b, 5);
    DGTreeViewSetItemUserData(id, TreeItem, b1, 7);
    DGTreeViewSetItemUserData(id, TreeItem, c, 7);

    // Both a1 and b hold 5; a1 is reached first depth-first. In the same way b1 comes before c for
    // 7.
    EXPECT_EQ(UInterface::SearchInTreeView(id, TreeItem, DG_TVI_ROOT, 5), a1);
    EXPECT_EQ(UInterface::SearchInTreeView(id, TreeItem, DG_TVI_ROOT, 7), b1);
    EXPECT_EQ(UInterface::SearchInTreeView(id, TreeItem, DG_TVI_ROOT, 1), a);
    // b itself holds 5 but its one child does not, and the start item is not checked.
    EXPECT_EQ(UInterface::SearchInTreeView(id, TreeItem, b, 5), -1);  // only below the start
    EXPECT_EQ(UInterface::SearchInTreeView(id, TreeItem, DG_TVI_ROOT, 9), -1);
    // c holds 7 but has no children.
    EXPECT_EQ(UInterface::SearchInTreeView(id, TreeItem, c, 7), -1);
}

TEST_F(Interface, MenuHelpersReportTheHostsRefusal)
{
    // No menu is registered in this test: the host's error comes back and nothing is written.
    EXPECT_NE(UInterface::CheckMenuI(32500, 1, true), NoError);
    EXPECT_NE(UInterface::DisableMenuItem(32500, 1, true), NoError);
    EXPECT_NE(UInterface::SetMenuText(32500, 1, "text"), NoError);
    // No flags were recorded for the item, so the refused calls wrote nothing.
    EXPECT_FALSE(MenuItemFlags(32500, 1).has_value());
}

// On a registered menu each helper changes its own flag bit and keeps the others.
TEST_F(Interface, MenuHelpersChangeOnlyTheirOwnFlag)
{
    // Registers menu 31600 so that its item 2 can be changed by the helpers below.
    ASSERT_EQ(ACAPI_MenuItem_RegisterMenu(31600, 31610, MenuCode_UserDef, 0), NoError);
    EXPECT_EQ(UInterface::CheckMenuI(31600, 2, true), NoError);
    EXPECT_EQ(MenuItemFlags(31600, 2), std::optional<GSFlags>(API_MenuItemChecked));
    // Disabling adds its bit to the checked one; each clear below removes just its own bit, ending
    // at 0.
    EXPECT_EQ(UInterface::DisableMenuItem(31600, 2, true), NoError);
    EXPECT_EQ(MenuItemFlags(31600, 2), std::optional<GSFlags>(GSFlags(API_MenuItemChecked | API_MenuItemDisabled)));
    EXPECT_EQ(UInterface::CheckMenuI(31600, 2, false), NoError);
    EXPECT_EQ(MenuItemFlags(31600, 2), std::optional<GSFlags>(API_MenuItemDisabled));
    EXPECT_EQ(UInterface::DisableMenuItem(31600, 2, false), NoError);
    EXPECT_EQ(MenuItemFlags(31600, 2), std::optional<GSFlags>(0));
    EXPECT_EQ(UInterface::SetMenuText(31600, 2, "Hide Palette"), NoError);
    EXPECT_EQ(MenuItemText(31600, 2), std::optional<std::string>("Hide Palette"));
}

// A surface attribute fills the icon's inside with its colour within a border; a fill type draws
// its bit pattern in black on white.
TEST_F(Interface, AttributeIconsFromPatternsAndColours)
{
    // The two border colours, each with alpha FF.
    const GX_ARGBColor dark{0xFF, 0x10, 0x20, 0x30}, light{0xFF, 0xE0, 0xD0, 0xC0};

    API_Attribute surface;
    surface.header.typeID = API_MaterialID;
    surface.material.surfaceRGB = {1.0, 0.5, 0.0};
    // A 6 by 4 icon with a border one pixel wide.
    DG::Icon icon = UInterface::CreateAttributeIcon(&surface, 6, 4, 1, &dark, &light);
    ASSERT_TRUE(icon.HasPixels());
    ASSERT_EQ(icon.GetWidth(), 6);
    // Pixels are stored row by row in ARGB, so column x of row y is at y*6+x; the green 0.5 times
    // 255 is 127.5, truncated to 0x7F.
    const std::vector<std::uint32_t>& px = *icon.GetPixels();
    EXPECT_EQ(px[1 * 6 + 1], 0xFFFF7F00u);  // inside: the colour, components truncated
    EXPECT_EQ(px[0 * 6 + 2], 0xFFE0D0C0u);  // top edge
    EXPECT_EQ(px[2 * 6 + 0], 0xFFE0D0C0u);  // left edge
    // The top and left edges take the light colour, the bottom and right edges the dark one.
    EXPECT_EQ(px[3 * 6 + 2], 0xFF102030u);  // bottom edge
    EXPECT_EQ(px[1 * 6 + 5], 0xFF102030u);  // right edge

    API_Attribute fill;
    fill.header.typeID = API_FilltypeID;
    fill.filltype.bitPat[0] = 0x80;  // the leftmost pixel of row 0, repeated every 8
    fill.filltype.bitPat[1] = 0x01;
    // Without a border no colours are needed, so both are null.
    icon = UInterface::CreateAttributeIcon(&fill, 16, 16, 0, nullptr, nullptr);
    ASSERT_TRUE(icon.HasPixels());
    const std::vector<std::uint32_t>& pattern = *icon.GetPixels();
    // Columns 0 and 8 of row 0 are black from 0x80; row 1, at offset 16, is black only at column 7
    // from 0x01; row 8 repeats row 0, so the pattern is 8 pixels tall as well as wide.
    EXPECT_EQ(pattern[0], 0xFF000000u);
    EXPECT_EQ(pattern[8], 0xFF000000u);
    EXPECT_EQ(pattern[1], 0xFFFFFFFFu);
    EXPECT_EQ(pattern[16 + 7], 0xFF000000u);
    EXPECT_EQ(pattern[16 + 6], 0xFFFFFFFFu);
    EXPECT_EQ(pattern[8 * 16 + 0], 0xFF000000u);

    API_Attribute layer;
    layer.header.typeID = API_LayerID;
    // A layer gives no icon; nor do a null attribute, a border without a light colour, or an
    // attribute index that cannot be found.
    EXPECT_TRUE(UInterface::CreateAttributeIcon(&layer, 16, 16, 0, nullptr, nullptr).IsEmpty());
    EXPECT_TRUE(UInterface::CreateAttributeIcon(nullptr, 16, 16, 0, nullptr, nullptr).IsEmpty());
    EXPECT_TRUE(UInterface::CreateAttributeIcon(&surface, 16, 16, 1, &dark, nullptr).IsEmpty());
    EXPECT_TRUE(UInterface::CreateAttributeIcon(API_MaterialID, 9999).IsEmpty());
}
