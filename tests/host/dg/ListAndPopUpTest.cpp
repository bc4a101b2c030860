// List boxes, pop-ups and tree views: rows, tab fields, headers, items on tab fields, selection
// by the user, owner drawing.
#include "TestDialogs.hpp"

using namespace DialogDriver;
using Msg = Recorder::Message;

class Lists : public DialogDriverTest {};

namespace {

// Fills list 8 of the test dialog with three rows of two tab fields and a header.
void FillList(short dialId)
{
    // Field 1 spans 0 to 100, left-justified and not truncated. Field 2 spans 100 to 300,
    // right-justified and truncated at its end. A header with two items is shown. Rows 1 to 3 get
    // the text "row N" in field 1 and user data 10, 20 and 30.
    DGListSetTabFieldCount(dialId, 8, 2);
    DGListSetTabFieldData(dialId, 8, 1, 0, 100, DG_IS_LEFT, DG_IS_NOTRUNC, true, true);
    DGListSetTabFieldData(dialId, 8, 2, 100, 300, DG_IS_RIGHT, DG_IS_TRUNCEND, false, true);
    DGListSetHeaderFlags(dialId, 8, true, false, false);
    DGListSetHeaderItemCount(dialId, 8, 2);
    DGListSetHeaderItemText(dialId, 8, 1, "Name");
    DGListSetHeaderItemFlags(dialId, 8, 2, DG_IS_RIGHT, true);
    for (int row = 1; row <= 3; ++row) {
        DGListInsertItem(dialId, 8, DG_LIST_BOTTOM);
        DGListSetTabItemText(dialId, 8, row, 1, GS::UniString("row ") + GS::UniString(std::to_string(row)));
        DGListSetItemUserData(dialId, 8, row, row * 10);
    }
}

// Opens test dialog 1 with the recorder's handler and runs the script once the dialog is up. The
// dialog is aborted only if the script left it open, so DGModalDialog always returns here with the
// dialog's result.
short RunWith(Recorder& rec, std::function<void(short)> script)
{
    OnModal(1, [script](short dialId) {
        script(dialId);
        if (DGIsDialogOpen(dialId))
            DGAbortModalDialog(dialId);
    });
    return DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data());
}

}  // namespace

TEST_F(Lists, RowsTabFieldsAndHeadersKeepWhatIsSet)
{
    Recorder rec;
    RunWith(rec, [](short id) {
        FillList(id);
        // Inserting at 1 shifts every row down, so "row 1" is now row 2 and row 4 holds user data
        // 30. The bottom separator makes five rows. Deleting row 1 brings "row 1" back to row 1.
        DGListInsertItem(id, 8, 1);  // before row 1
        DGListInsertSeparator(id, 8, DG_LIST_BOTTOM);
        EXPECT_EQ(DGListGetItemCount(id, 8), 5);
        EXPECT_EQ(CellText(id, 8, 2, 1), "row 1");
        EXPECT_EQ(DGListGetItemUserData(id, 8, 4), 30);
        DGListDeleteItem(id, 8, 1);
        EXPECT_EQ(CellText(id, 8, 1, 1), "row 1");
        short begin, end, just, trunc;
        bool sep, enabled;
        DGListGetTabFieldData(id, 8, 2, &begin, &end, &just, &trunc, &sep, &enabled);
        EXPECT_EQ(std::vector<short>({begin, end, just, trunc}),
                  std::vector<short>({100, 300, DG_IS_RIGHT, DG_IS_TRUNCEND}));
        EXPECT_FALSE(sep);
        short flags = 0;
        bool sizeable = false;
        DGListGetHeaderItemFlags(id, 8, 2, &flags, &sizeable);
        EXPECT_EQ(flags, DG_IS_RIGHT);
        EXPECT_TRUE(sizeable);
        DGListSetTabItemIcon(id, 8, 1, 2, DG::Icon(DG_BUILTIN_MODULE, DG_ICON_CHECKED));
        EXPECT_EQ(DGListGetTabItemIcon(id, 8, 1, 2), DG::Icon(DG_BUILTIN_MODULE, DG_ICON_CHECKED));
        // These setters take 1-based rows and fields, while GetList's rows and cells are 0-based.
        // Row 3 is therefore rows[2], and row 2 field 2 is rows[1].cells[1].
        DGListSetItemStyle(id, 8, 3, DG_IS_BOLD);
        DGListSetTabItemStyle(id, 8, 2, 2, DG_IS_BOLD);
        const auto list = GetList(id, 8);
        EXPECT_EQ(list->rows.size(), 4u);
        EXPECT_TRUE(list->rows[3].separator);
        EXPECT_EQ(list->rows[2].style, DG_IS_BOLD);
        EXPECT_EQ(list->rows[1].cells[1].style, DG_IS_BOLD);
        EXPECT_EQ(list->headers[0].text, "Name");
        EXPECT_TRUE(list->headerShown);
        // The item width equals the end of the last tab field, 300, and the row height is 20.
        EXPECT_EQ(DGListGetItemWidth(id, 8), 300);
        EXPECT_EQ(DGListGetItemHeight(id, 8), 20);
        DGListDeleteItem(id, 8, DG_ALL_ITEMS);
        EXPECT_EQ(DGListGetItemCount(id, 8), 0);
    });
}

TEST_F(Lists, AClickOnARowSelectsItThenClicks)
{
    Recorder rec;
    RunWith(rec, [&](short id) {
        FillList(id);
        DGListSetItemStatus(id, 8, 3, DG_IS_GRAYED);
        // The log is cleared so that only the clicks below are compared.
        rec.log.clear();
        // A click on an unselected row sends a change and then a click. A click on the selected
        // row sends only a click. A double-click on row 1 sends change, click and double-click.
        // The greyed row answers false and sends nothing.
        EXPECT_TRUE(ClickRow(id, 8, 2, 1));
        EXPECT_TRUE(ClickRow(id, 8, 2, 2));  // already selected: no change message
        EXPECT_TRUE(DoubleClickRow(id, 8, 1, 2));
        EXPECT_FALSE(ClickRow(id, 8, 3, 1));  // a greyed row
        EXPECT_EQ(rec.log, (std::vector<Msg>{{DG_MSG_CHANGE, 8, 2, 1},
                                             {DG_MSG_CLICK, 8, 2, 1},
                                             {DG_MSG_CLICK, 8, 2, 2},
                                             {DG_MSG_CHANGE, 8, 1, 2},
                                             {DG_MSG_CLICK, 8, 1, 2},
                                             {DG_MSG_DOUBLECLICK, 8, 1, 2}}));
        EXPECT_EQ(DGListGetSelected(id, 8, 1), 1);
        // The list's long value is its selected row.
        EXPECT_EQ(DGGetItemValLong(id, 8), 1);
        // List 8 takes a single selection, so selecting two rows is refused.
        EXPECT_FALSE(SelectRows(id, 8, {1, 2}));  // single selection
    });
}

TEST_F(Lists, MultiSelectionListsGiveEverySelectedRow)
{
    Recorder rec;
    RunWith(rec, [&](short id) {
        // List 12 is a multi-selection list, so selecting row 3 keeps row 1 selected.
        for (int i = 0; i < 4; ++i)
            DGListInsertItem(id, 12, DG_LIST_BOTTOM);
        DGListSelectItem(id, 12, 1);
        DGListSelectItem(id, 12, 3);  // adds in a multi-selection list
        EXPECT_EQ(DGListGetSelCount(id, 12), 2);
        rec.log.clear();
        // Selecting {4, 2, 4} replaces the earlier selection, and the repeated 4 counts once. The
        // result is rows 2 and 4 in ascending order, with a single change message.
        EXPECT_TRUE(SelectRows(id, 12, {4, 2, 4}));
        short rows[8] = {};
        EXPECT_EQ(DGListGetSelItems(id, 12, rows, 8), 2);
        EXPECT_EQ(std::vector<short>(rows, rows + 2), std::vector<short>({2, 4}));
        // Asked for the selected row after row 3, the list gives 4. DGListGetSelItems reports no
        // more rows than the buffer size it is given.
        EXPECT_EQ(DGListGetSelected(id, 12, 3), 4);
        EXPECT_EQ(DGListGetSelItems(id, 12, rows, 1), 1);
        EXPECT_EQ(rec.Codes(), (std::vector<short>{DG_MSG_CHANGE}));
    });
}

TEST_F(Lists, AnItemOnATabFieldShowsInTheSelectedRowOnly)
{
    Recorder rec;
    RunWith(rec, [&](short id) {
        FillList(id);
        DGHideItem(id, 4);
        DGListSetDialItemOnTabField(id, 8, 2, 4);
        EXPECT_EQ(DGListGetDialItemOnTabField(id, 8, 2), 4);
        EXPECT_FALSE(IsVisible(id, 4));  // no row selected
        EXPECT_TRUE(ClickRow(id, 8, 3));
        EXPECT_TRUE(IsVisible(id, 4));
        short l, t, r, b;
        DGGetItemRect(id, 4, &l, &t, &r, &b);
        // list at (10, 100), header 18 high, rows 20 high: row 3's field 2 starts at (110, 158).
        EXPECT_EQ(std::make_pair(l, t), std::make_pair(short(110), short(158)));
        // Typing reaches item 4 while it shows on the selected row. Deleting row 3 removes the
        // selection, which hides the item and makes typing fail.
        EXPECT_TRUE(Type(id, 4, "5"));
        DGListDeleteItem(id, 8, 3);  // the selection goes with the row
        EXPECT_FALSE(IsVisible(id, 4));
        EXPECT_FALSE(Type(id, 4, "6"));
        DGListSelectItem(id, 8, 1);
        EXPECT_TRUE(IsVisible(id, 4));
        DGListSetDialItemOnTabField(id, 8, 2, 0);  // taken off: its own (hidden) state again
        EXPECT_FALSE(IsVisible(id, 4));
        // Once taken off the list, the item reports no list.
        EXPECT_EQ(GetItem(id, 4)->onList, 0);
    });
}

TEST_F(Lists, OwnerDrawnFieldsGetOneUpdatePerRow)
{
    Recorder rec;
    std::vector<std::pair<short, short>> drawn;
    // For each update of list 8, records the row and field. It checks the field's rectangle: left
    // 100 is field 2's start, width 200 is 300 - 100, and the top for row r is (r - 1) * 20, so
    // row 3's top is 40.
    rec.answer = [&](short message, short, short item, DGMessageData data) -> short {
        if (message == DG_MSG_UPDATE && item == 8) {
            auto* arg = reinterpret_cast<const DG::ListBoxUpdateEventArg*>(data);
            drawn.emplace_back(arg->GetListItem(), arg->GetTabFieldIndex());
            EXPECT_EQ(arg->GetLeft(), 100);
            EXPECT_EQ(arg->GetTop(), (arg->GetListItem() - 1) * 20);
            EXPECT_EQ(arg->GetWidth(), 200);
        }
        return 0;
    };
    RunWith(rec, [&](short id) {
        FillList(id);
        // The separator inserted at 2 pushes the filled rows to 1, 3 and 4.
        DGListInsertSeparator(id, 8, 2);
        DGListSetTabFieldOwnerDrawFlag(id, 8, 2, true);
        DGListDisableDraw(id, 8);
        // With the list's drawing disabled, painting updates only the user item. Once re-enabled,
        // the redraw sends one update per non-separator row of the owner-drawn field, three in
        // all.
        EXPECT_EQ(Paint(id), 1);  // the user item only
        DGListEnableDraw(id, 8);
        EXPECT_EQ(Redraw(id, 8), 3);
    });
    EXPECT_EQ(drawn, (std::vector<std::pair<short, short>>{{1, 2}, {3, 2}, {4, 2}}));
}

TEST_F(Lists, PopUpsInsertDeleteAndSelect)
{
    Recorder rec;
    RunWith(rec, [](short id) {
        // Deleting every entry leaves the pop-up with no text.
        DGPopUpDeleteItem(id, 7, DG_ALL_ITEMS);
        EXPECT_EQ(DGPopUpGetItemCount(id, 7), 0);
        EXPECT_EQ(DGGetItemText(id, 7), GS::UniString());
        for (const char* text : {"a", "b", "c"}) {
            DGPopUpInsertItem(id, 7, DG_POPUP_BOTTOM);
            DGPopUpSetItemText(id, 7, DGPopUpGetItemCount(id, 7), text);
        }
        // After filling, entry 1 is selected; setting the value to 3 selects "c".
        EXPECT_EQ(DGPopUpGetSelected(id, 7), 1);
        DGSetItemValLong(id, 7, 3);
        EXPECT_EQ(DGGetItemText(id, 7), GS::UniString("c"));
        // Inserting at 1 moves "c" and its selection to entry 4. Deleting entry 4 leaves three
        // entries with entry 3 selected.
        DGPopUpInsertItem(id, 7, 1);  // before the selection: it moves along
        EXPECT_EQ(DGPopUpGetSelected(id, 7), 4);
        DGPopUpDeleteItem(id, 7, 4);
        EXPECT_EQ(DGPopUpGetSelected(id, 7), 3);
        DGPopUpSetItemUserData(id, 7, 2, 77);
        EXPECT_EQ(DGPopUpGetItemUserData(id, 7, 2), 77);
    });
}

TEST_F(Lists, TreeViewRelations)
{
    Recorder rec;
    RunWith(rec, [](short id) {
        // a and b are roots in insertion order, and a1 is a child of a. DG_TVI_NONE answers where
        // no sibling follows.
        const int a = DGTreeViewInsertItem(id, 13, DG_TVI_ROOT);
        const int b = DGTreeViewInsertItem(id, 13, DG_TVI_ROOT);
        const int a1 = DGTreeViewInsertItem(id, 13, a);
        EXPECT_EQ(DGTreeViewGetItem(id, 13, DG_TVI_ROOT, DG_TVG_CHILD), a);
        EXPECT_EQ(DGTreeViewGetItem(id, 13, a, DG_TVG_NEXT), b);
        EXPECT_EQ(DGTreeViewGetItem(id, 13, b, DG_TVG_NEXT), DG_TVI_NONE);
        EXPECT_EQ(DGTreeViewGetItem(id, 13, b, DG_TVG_PREV), a);
        EXPECT_EQ(DGTreeViewGetItem(id, 13, a1, DG_TVG_PARENT), a);
        DGTreeViewSetItemUserData(id, 13, a1, 5);
        EXPECT_EQ(DGTreeViewGetItemUserData(id, 13, a1), 5);
        // Deleting a leaves b as the root's first child.
        DGTreeViewDeleteItem(id, 13, a);
        EXPECT_EQ(DGTreeViewGetItem(id, 13, DG_TVI_ROOT, DG_TVG_CHILD), b);
    });
}
