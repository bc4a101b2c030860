// The dialog manager's message rules: what a modal run returns, which calls send messages,
// what a user may reach, and what is recorded as a violation.
#include "ScratchFolder.hpp"
#include "TestDialogs.hpp"

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>

using namespace DialogDriver;
using Msg = Recorder::Message;

// Inherits the driver fixture unchanged so that every test below runs under the DialogManager
// suite name.
class DialogManager : public DialogDriverTest {};

TEST_F(DialogManager, ModalRunReturnsTheClosingClickNotTheCloseHandler)
{
    struct Case {
        short item;
        short clickAnswer;
        short expected;
    };
    // Each case gives the item clicked, the value the handler answers for that click, and the
    // expected result. In {1, 7, 7}, clicking item 1 answered 7 ends the run with 7, so the result
    // is whatever nonzero value the click got.
    for (Case c : {Case{1, 1, 1}, Case{2, 2, 2}, Case{1, 7, 7}}) {
        Recorder rec;
        // The handler answers DG_MSG_CLOSE with 99 to show that the close handler's return value
        // is ignored.
        rec.answer = [&](short message, short, short item, DGMessageData) -> short {
            if (message == DG_MSG_CLICK && item == c.item)
                return c.clickAnswer;
            if (message == DG_MSG_CLOSE)
                return 99;  // must not become the result
            return 0;
        };
        // The script registered for layout 1 runs once the modal dialog is open and drives it like
        // a user.
        OnModal(1, [&](short dialId) { EXPECT_TRUE(Click(dialId, c.item)); });
        EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), c.expected);
        // The close message carries the item whose click ended the dialog. INIT carries item 0.
        EXPECT_EQ(rec.log, (std::vector<Msg>{{DG_MSG_INIT, 0}, {DG_MSG_CLICK, c.item}, {DG_MSG_CLOSE, c.item}}));
        // Once DGModalDialog returns, no dialog is left open.
        EXPECT_TRUE(OpenDialogs().empty());
    }
}

TEST_F(DialogManager, ClickAnsweredZeroKeepsTheDialogOpen)
{
    Recorder rec;
    // Only a click on item 1 gets a nonzero answer, so a click on any other item is handled and
    // the dialog stays open.
    rec.answer = [](short message, short, short item, DGMessageData) -> short {
        return message == DG_MSG_CLICK && item == 1 ? 1 : 0;
    };
    OnModal(1, [](short dialId) {
        EXPECT_TRUE(Click(dialId, 2));
        EXPECT_TRUE(DGIsDialogOpen(dialId));
        EXPECT_TRUE(Click(dialId, 1));
        EXPECT_FALSE(DGIsDialogOpen(dialId));
    });
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 1);
}

TEST_F(DialogManager, CloseBoxEndsAModalRunAsCancelledWhenTheHandlerDoesNotAnswer)
{
    // No answer function is set, so the close-box click gets no nonzero answer and the run ends as
    // DG_CANCEL.
    Recorder rec;
    OnModal(1, [](short dialId) { EXPECT_TRUE(CloseBox(dialId)); });
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), DG_CANCEL);
    EXPECT_EQ(rec.log, (std::vector<Msg>{{DG_MSG_INIT, 0}, {DG_MSG_CLICK, DG_CLOSEBOX}, {DG_MSG_CLOSE, DG_CLOSEBOX}}));
}

TEST_F(DialogManager, InitIsSentBeforeTheOpeningCallReturns)
{
    Recorder rec;
    short idDuringInit = 0;
    // Inside the INIT handler the dialog already counts as open under the id that DGModelessInit
    // will return.
    rec.answer = [&](short message, short dialId, short, DGMessageData) -> short {
        if (message == DG_MSG_INIT) {
            idDuringInit = dialId;
            EXPECT_TRUE(DGIsDialogOpen(dialId));
        }
        return 0;
    };
    const short id = DGModelessInit(TestModule(), 3, TestModule(), Recorder::Handler, rec.Data(), 0);
    EXPECT_NE(id, 0);
    EXPECT_EQ(idDuringInit, id);
    // Only INIT has arrived by the time DGModelessInit returns, and DGModelessClose then adds
    // exactly one CLOSE.
    EXPECT_EQ(rec.Codes(), (std::vector<short>{DG_MSG_INIT}));
    DGModelessClose(id);
    EXPECT_EQ(rec.Codes(), (std::vector<short>{DG_MSG_INIT, DG_MSG_CLOSE}));
    EXPECT_FALSE(DGIsDialogOpen(id));
}

TEST_F(DialogManager, ProgrammaticChangesSendNoMessages)
{
    Recorder rec;
    // Every setter below runs from inside INIT, and none of them may send CHANGE or any other
    // message back to the handler.
    rec.answer = [](short message, short dialId, short, DGMessageData) -> short {
        if (message != DG_MSG_INIT)
            return 0;
        DGSetItemValLong(dialId, 3, 1);
        DGSetItemValLong(dialId, 4, 12);
        DGSetItemValDouble(dialId, 5, 2.5);
        DGSetItemText(dialId, 6, "changed");
        DGPopUpSelectItem(dialId, 7, 2);
        // The list needs a tab field count before a row can be inserted and then selected as row
        // 1.
        DGListSetTabFieldCount(dialId, 8, 1);
        DGListInsertItem(dialId, 8, DG_LIST_BOTTOM);
        DGListSelectItem(dialId, 8, 1);
        DGHideItem(dialId, 2);
        DGDisableItem(dialId, 1);
        DGEnableItem(dialId, 1);
        DGSetDialogClientSize(dialId, 500, 400, 1, true);
        DGMoveGrowItem(dialId, 9, 5, 5, 5, 5);
        return 0;
    };
    OnModal(1, [&](short dialId) {
        // The log still holds only INIT, which proves that the setters sent nothing.
        EXPECT_EQ(rec.Codes(), (std::vector<short>{DG_MSG_INIT}));
        EXPECT_EQ(GetItem(dialId, 3)->longValue, 1);
        // Item 4 is an integer field, so the long 12 shows as the text "12", and the real field
        // shows 2.5 as "2.5".
        EXPECT_EQ(GetItem(dialId, 4)->text, "12");
        EXPECT_EQ(GetItem(dialId, 5)->text, "2.5");
        EXPECT_EQ(GetItem(dialId, 6)->text, "changed");
        // Selecting entry 2 of the popup shows that entry's text from the layout.
        EXPECT_EQ(GetItem(dialId, 7)->text, "two");
        EXPECT_FALSE(IsVisible(dialId, 2));
        EXPECT_EQ(GetWindow(dialId)->width, 500);
        EXPECT_TRUE(Click(dialId, 1));
    });
    // The answer is replaced after the script is registered but before the run starts. The wrapper
    // captures the old answer by value, so INIT still runs the setters while every click returns
    // 1.
    rec.answer = [answer = rec.answer](short message, short dialId, short item, DGMessageData data) -> short {
        return message == DG_MSG_CLICK ? 1 : answer(message, dialId, item, data);
    };
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 1);
}

TEST_F(DialogManager, RealsReadAsIntegersStayWithinTheirRange)
{
    // Reading a real as an integer clamps at the long long limits instead of overflowing.
    constexpr long long Max = std::numeric_limits<long long>::max(), Min = std::numeric_limits<long long>::min();
    Recorder rec;
    rec.answer = [](short message, short, short, DGMessageData) -> short { return message == DG_MSG_CLICK ? 1 : 0; };
    OnModal(1, [&](short dialId) {
        struct Case {
            short item;  // 4 an integer field, 5 a real field
            double value;
            long long read;
        };
        // On the real field, -2.7 reads as -2 because the fraction is dropped, and NaN reads as 0.
        // On the integer field the value is converted when it is set, so -2.5 is stored and read
        // as -3.
        const Case cases[] = {{5, 1e30, Max}, {5, -1e30, Min}, {5, -2.7, -2}, {5, std::nan(""), 0},
                              {4, 1e30, Max}, {4, -1e30, Min}, {4, -2.5, -3}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.item) + ": " + std::to_string(c.value));
            DGSetItemValDouble(dialId, c.item, c.value);
            EXPECT_EQ(DGGetItemValLong(dialId, c.item), c.read);
        }
        // Text typed by the user goes through the same clamp, so "1e300" reads as Max.
        EXPECT_TRUE(Type(dialId, 5, "1e300"));
        EXPECT_EQ(DGGetItemValLong(dialId, 5), Max);
        EXPECT_TRUE(Click(dialId, 1));
    });
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 1);
}

TEST_F(DialogManager, UserActionsSendTheirMessages)
{
    Recorder rec;
    OnModal(1, [&](short dialId) {
        // The log is cleared so that INIT does not count, leaving only what the user's actions
        // send.
        rec.log.clear();
        // Clicking a check box sends DG_MSG_CHANGE, not DG_MSG_CLICK, and toggles its value to 1.
        EXPECT_TRUE(Click(dialId, 3));  // check box: change
        EXPECT_EQ(DGGetItemValLong(dialId, 3), 1);
        // Spaces around the digits are accepted, and the field reads 42.
        EXPECT_TRUE(Type(dialId, 4, " 42 "));
        EXPECT_EQ(DGGetItemValLong(dialId, 4), 42);
        EXPECT_FALSE(Type(dialId, 4, "4x"));   // an integer field takes digits only
        EXPECT_FALSE(Type(dialId, 5, "1,5"));  // and a real field a decimal point
        EXPECT_TRUE(Type(dialId, 5, "1.5"));
        EXPECT_DOUBLE_EQ(DGGetItemValDouble(dialId, 5), 1.5);
        EXPECT_TRUE(Type(dialId, 6, "Ümlaut"));
        EXPECT_EQ(DGGetItemText(dialId, 6), GS::UniString("Ümlaut"));
        EXPECT_TRUE(SelectPopUp(dialId, 7, 4));
        EXPECT_FALSE(SelectPopUp(dialId, 7, 3));  // a separator
        EXPECT_EQ(DGPopUpGetSelected(dialId, 7), 4);
        // Items 4, 5 and 7 each had one refused action, yet each shows up once, so an action that
        // was refused sends no message.
        EXPECT_EQ(
            rec.log,
            (std::vector<Msg>{
                {DG_MSG_CHANGE, 3}, {DG_MSG_CHANGE, 4}, {DG_MSG_CHANGE, 5}, {DG_MSG_CHANGE, 6}, {DG_MSG_CHANGE, 7}}));
        // Aborting ends the run with 0 and never asks the handler for a result.
        DGAbortModalDialog(dialId);
    });
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 0);
}

TEST_F(DialogManager, UserActionsRespectEnabledAndVisibleState)
{
    Recorder rec;
    OnModal(1, [&](short dialId) {
        rec.log.clear();
        EXPECT_FALSE(Click(dialId, 10));  // hidden in the layout
        EXPECT_FALSE(Click(dialId, 11));  // disabled in the layout
        // DG_ALL_ITEMS disables every item, so the check-box click and the typing are both
        // refused.
        DGDisableItem(dialId, DG_ALL_ITEMS);
        EXPECT_FALSE(Click(dialId, 3));
        EXPECT_FALSE(Type(dialId, 6, "x"));
        DGEnableItem(dialId, DG_ALL_ITEMS);
        DGShowItem(dialId, 10);
        EXPECT_TRUE(Click(dialId, 10));
        // Only the click on item 10, made after it was shown and enabled, reached the handler.
        EXPECT_EQ(rec.log, (std::vector<Msg>{{DG_MSG_CLICK, 10}}));
        EXPECT_TRUE(Click(dialId, 2));
    });
    // Set before the run starts, so clicking item 2 closes the dialog with result 2.
    rec.answer = [](short message, short, short item, DGMessageData) -> short {
        return message == DG_MSG_CLICK && item == 2 ? 2 : 0;
    };
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 2);
}

TEST_F(DialogManager, AModalDialogBlocksOtherWindows)
{
    Recorder paletteRec, modalRec;
    const short palette = DGCreateDockablePalette(TestModule(), 2, TestModule(), Recorder::Handler, paletteRec.Data(),
                                                  APIGuidFromString("{11111111-2222-3333-4444-555555555555}"));
    ASSERT_NE(palette, 0);
    // A new palette refuses user input until DGBeginProcessEvents and DGShowModelessDialog have
    // both been called.
    EXPECT_FALSE(Click(palette, 1));  // not yet shown nor taking events
    DGBeginProcessEvents(palette);
    DGShowModelessDialog(palette);
    EXPECT_TRUE(Click(palette, 1));
    // While a modal run is active, both clicks and the close box on the palette are refused.
    OnModal(1, [&](short dialId) {
        EXPECT_FALSE(Click(palette, 1));
        EXPECT_FALSE(CloseBox(palette));
        DGAbortModalDialog(dialId);
    });
    DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, modalRec.Data());
    EXPECT_TRUE(Click(palette, 1));
    // The palette saw INIT and the two clicks that were accepted, and nothing from the refused
    // attempts.
    EXPECT_EQ(paletteRec.Codes(), (std::vector<short>{DG_MSG_INIT, DG_MSG_CLICK, DG_MSG_CLICK}));
    DGModelessClose(palette);
}

TEST_F(DialogManager, PaletteCloseBoxClosesItWithTheCloseMessage)
{
    Recorder rec;
    rec.answer = [](short message, short, short item, DGMessageData) -> short {
        // The close-box click is answered 2, and that is what makes the palette close.
        return message == DG_MSG_CLICK && item == DG_CLOSEBOX ? 2 : 0;
    };
    const short palette =
        DGCreateDockablePalette(TestModule(), 2, TestModule(), Recorder::Handler, rec.Data(), APINULLGuid);
    DGBeginProcessEvents(palette);
    DGShowModelessDialog(palette);
    EXPECT_TRUE(DGIsModelessDialogVisible(palette));
    DGHideModelessDialog(palette);
    EXPECT_FALSE(DGIsModelessDialogVisible(palette));
    EXPECT_FALSE(CloseBox(palette));  // a hidden window has no close box to click
    DGShowModelessDialog(palette);
    EXPECT_TRUE(CloseBox(palette));
    EXPECT_FALSE(DGIsDialogOpen(palette));
    // The close-box attempt on the hidden palette left no trace in the log.
    EXPECT_EQ(rec.log, (std::vector<Msg>{{DG_MSG_INIT, 0}, {DG_MSG_CLICK, DG_CLOSEBOX}, {DG_MSG_CLOSE, DG_CLOSEBOX}}));
}

TEST_F(DialogManager, DialogIdsNeverEqualLayoutIdsNorRepeatSoon)
{
    // The test module's layouts are 1 to 4: a counter from 1 must step over them.
    std::set<short> seen;
    // Each of the 20 windows is closed before the next one opens, so distinct ids show that a
    // freed id is not handed out again this soon.
    for (int i = 0; i < 20; ++i) {
        const short id = DGModelessInit(TestModule(), 3, TestModule(), nullptr, 0, 0);
        ASSERT_NE(id, 0);
        EXPECT_GT(id, 4);
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
        DGModelessClose(id);
    }
    // A closed window's id now names nothing: using it is a violation, not another window.
    const short stale = *seen.begin();
    EXPECT_FALSE(DGIsDialogOpen(stale));
    // The call acts on nothing and only records the violation checked below.
    DGSetItemText(stale, 1, "x");
    ASSERT_EQ(Violations().size(), 1u);
    EXPECT_NE(Violations()[0].find("is not open"), std::string::npos);
    ClearViolations();
}

TEST_F(DialogManager, UnknownDialogsItemsRowsAndTabsAreViolations)
{
    struct Case {
        std::function<void(short)> call;
        const char* expected;
    };
    // Each case breaks one rule inside its own modal run and must produce exactly one violation
    // containing the expected text. The last two cases show that the driver's own Click and
    // ClickRow report missing items and rows as well.
    const std::vector<Case> cases = {
        {[](short) { DGEnableItem(31000, 1); }, "DGEnableItem: dialog id 31000 is not open"},
        {[](short id) { DGSetItemText(id, 14, "x"); }, "has no item 14"},
        {[](short id) { DGGetItemValLong(id, 0); }, "has no item 0"},
        {[](short id) { DGListSetTabItemText(id, 8, 1, 1, "x"); }, "has no row 1"},
        {[](short id) {
             // One row is inserted first so that the fault concerns tab field 3 and not a missing
             // row.
             DGListInsertItem(id, 8, DG_LIST_BOTTOM);
             DGListGetTabItemText(id, 8, 1, 3);
         },
         "has no tab field 3"},
        {[](short id) { DGListGetItemCount(id, 7); }, "is a popup, not a list box"},
        {[](short id) { DGPopUpSelectItem(id, 7, 9); }, "has no entry 9"},
        {[](short id) { DGEndMoveGrowItems(id); }, "no move-grow session"},
        {[](short id) { Click(id, 99); }, "has no item 99"},
        {[](short id) { ClickRow(id, 8, 5); }, "has no row 5"},
    };
    for (const Case& c : cases) {
        Recorder rec;
        OnModal(1, [&](short dialId) {
            c.call(dialId);
            // The run is aborted after the faulty call so that the script never leaves the dialog
            // open, which would add a second violation.
            DGAbortModalDialog(dialId);
        });
        DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data());
        ASSERT_EQ(Violations().size(), 1u) << c.expected;
        EXPECT_NE(Violations()[0].find(c.expected), std::string::npos) << Violations()[0];
        ClearViolations();
    }
}

TEST_F(DialogManager, UnscriptedOrUnfinishedModalRunsAreViolationsAndEndWithZero)
{
    Recorder rec;
    // With no script for layout 1, the run records "nothing scripted" and returns 0.
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 0);
    OnModal(1, [](short) {});
    // An empty script leaves the dialog open, which is recorded as "left it open". The run still
    // ends with 0, and the handler still gets DG_MSG_CLOSE.
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data()), 0);
    ASSERT_EQ(Violations().size(), 2u);
    EXPECT_NE(Violations()[0].find("nothing scripted"), std::string::npos);
    EXPECT_NE(Violations()[1].find("left it open"), std::string::npos);
    EXPECT_EQ(rec.Codes().back(), DG_MSG_CLOSE);
    ClearViolations();
}

TEST_F(DialogManager, NestedModalRunsEachReturnTheirOwnResult)
{
    Recorder outer, inner;
    // The inner handler answers a click with the item's own number, so clicking item 2 returns 2.
    inner.answer = [](short message, short, short item, DGMessageData) -> short {
        return message == DG_MSG_CLICK ? item : 0;
    };
    short innerResult = 0;
    outer.answer = [&](short message, short, short item, DGMessageData) -> short {
        if (message == DG_MSG_CLICK && item == 10)
            innerResult = DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, inner.Data());
        return message == DG_MSG_CLICK && item == 1 ? 1 : 0;
    };
    // Scripts for the same layout are used in the order they were registered. This first one
    // drives the outer dialog, and its click on item 10 opens the inner one.
    OnModal(1, [](short dialId) {
        DGShowItem(dialId, 10);
        EXPECT_TRUE(Click(dialId, 10));
        EXPECT_TRUE(Click(dialId, 1));
    });
    OnModal(1, [](short dialId) { EXPECT_TRUE(Click(dialId, 2)); });
    EXPECT_EQ(DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, outer.Data()), 1);
    // Each run's result comes from its own handler: 1 for the outer run and 2 for the inner one.
    EXPECT_EQ(innerResult, 2);
}

TEST_F(DialogManager, ResizingSendsGrowOrResizeWithTheChange)
{
    Recorder rec;
    std::vector<std::pair<short, short>> grows;
    rec.answer = [&](short message, short, short, DGMessageData data) -> short {
        if (message == DG_MSG_GROW || message == DG_MSG_RESIZE) {
            // The message data for GROW and RESIZE is read as a DGResizeMsgData that holds the
            // change in size.
            auto* d = reinterpret_cast<const DGResizeMsgData*>(data);
            grows.emplace_back(d->hGrow, d->vGrow);
        }
        return 0;
    };
    OnModal(1, [&](short dialId) {
        // From the initial 400 x 300, growing by (50, -20) gives 450 x 280.
        EXPECT_TRUE(ResizeBy(dialId, 50, -20));
        EXPECT_TRUE(Resize(dialId, 100, 100));  // clamped to the layout's minimum 300 x 200
        short w = 0, h = 0;
        DGGetDialogClientSize(TestModule(), dialId, DG_CURRENT_SIZE, &w, &h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(short(300), short(200)));
        DGGetDialogClientSize(TestModule(), dialId, DG_INITIAL_SIZE, &w, &h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(short(400), short(300)));
        DGAbortModalDialog(dialId);
    });
    DGModalDialog(TestModule(), 1, TestModule(), Recorder::Handler, rec.Data());
    // The second change is worked out from the clamped size: from 450 x 280 to 300 x 200 is (-150,
    // -80), not the (-350, -180) that was asked for.
    EXPECT_EQ(grows, (std::vector<std::pair<short, short>>{{50, -20}, {-150, -80}}));
    const std::vector<short> codes = rec.Codes();
    // Both changes arrive as DG_MSG_RESIZE.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), DG_MSG_RESIZE), 2);

    const short fixed = DGModelessInit(TestModule(), 3, TestModule(), Recorder::Handler, rec.Data(), 0);
    // Layout 3 cannot be resized, so ResizeBy is refused.
    EXPECT_FALSE(ResizeBy(fixed, 10, 10));
    DGModelessClose(fixed);
}

TEST_F(DialogManager, MoveGrowChangesItemRectanglesAndSaturates)
{
    const short id = DGModelessInit(TestModule(), 3, TestModule(), nullptr, 0, 0);
    DGBeginMoveGrowItems(id);
    // Moves item 1 by (5, 6) and grows it by (10, -30). The left edge becomes 15, the top 16 and
    // the right 105, and the bottom would pass above the top, so it stops at the top.
    DGMoveGrowItem(id, 1, 5, 6, 10, -30);
    DGEndMoveGrowItems(id);
    short l, t, r, b;
    ASSERT_TRUE(DGGetItemRect(id, 1, &l, &t, &r, &b));
    EXPECT_EQ(std::vector<short>({l, t, r, b}), std::vector<short>({15, 16, 105, 16}));  // height stops at 0
    // Moving the left edge of 15 by 32767 would overflow a short, so it saturates at 32767.
    DGMoveItem(id, 1, 32767, 0);
    DGGetItemRect(id, 1, &l, &t, &r, &b);
    EXPECT_EQ(l, 32767);
    // Layout 3 has no item 2. The call returns false and records a violation, which is cleared
    // below.
    EXPECT_FALSE(DGGetItemRect(id, 2, &l, &t, &r, &b));
    ClearViolations();
    DGModelessClose(id);
}

TEST_F(DialogManager, AlertsTakeQueuedAnswersOrTheFirstButton)
{
    QueueAlertAnswer(2);
    // A queued answer of 2 picks the second button, "Close".
    EXPECT_EQ(DGAlert(DG_QUESTION, "Title", "Large", "Small", "Open Now", "Close"), 2);
    // Nothing is queued, so the first button is taken.
    EXPECT_EQ(DGAlert(DG_WARNING, "Warning", "Text", "", "OK"), 1);
    QueueAlertAnswer(3);
    // Answer 3 does not exist with one button, so the first is taken and a violation is recorded.
    EXPECT_EQ(DGAlert(DG_INFORMATION, "", "", "", "OK"), 1);  // only one button
    EXPECT_EQ(Violations().size(), 1u);
    ClearViolations();
    EXPECT_EQ(DGAlert(DG_ERROR, "", "", "", ""), 1);  // no button: an OK button
    // All four alerts are recorded with their texts, buttons and answers, including the alert that
    // got a default OK button.
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[0].title, "Title");
    EXPECT_EQ(alerts[0].buttons[1], "Close");
    EXPECT_EQ(alerts[0].answer, 2);
    EXPECT_EQ(alerts[1].type, DG_WARNING);
    EXPECT_EQ(alerts[3].buttons[0], "OK");
}

TEST_F(DialogManager, AlertsAnsweredByTheButtonsText)
{
    // A text answer is kept until an alert has a button with that text. The first alert has none,
    // so the answer is still there for the third alert.
    AnswerAlertWith("Close");
    EXPECT_EQ(DGAlert(DG_WARNING, "Warning", "Service life", "", "OK"), 1);  // no such button: the first
    QueueAlertAnswer(1);                                                     // numbers go first
    // A queued number is used before a pending text answer, so this alert gets 1 and the next one
    // gets "Close", which is button 2.
    EXPECT_EQ(DGAlert(DG_QUESTION, "Report", "Saved!", "", "Open Now", "Close"), 1);
    EXPECT_EQ(DGAlert(DG_QUESTION, "Report", "Saved!", "", "Open Now", "Close"), 2);
    EXPECT_EQ(DGAlert(DG_QUESTION, "Report", "Saved!", "", "Open Now", "Close"), 1);  // used up
    AnswerAlertWith("Close");
    // Clearing drops the pending "Close", so the next alert falls back to its first button.
    ClearAlertAnswers();
    EXPECT_EQ(DGAlert(DG_QUESTION, "Report", "Saved!", "", "Open Now", "Close"), 1);
    EXPECT_TRUE(Violations().empty());

    // Counting from 0, the five alerts so far are numbered 0 to 4, so starting at 3 leaves the
    // last two. Starting at 9 is past the end and gives an empty list.
    const auto last = AlertsSince(3);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].answer, 1);
    EXPECT_EQ(last[1].largeText, "Saved!");
    EXPECT_TRUE(AlertsSince(9).empty());
}

TEST_F(DialogManager, ColourAndFileChoosersTakeQueuedAnswersOrCancel)
{
    DGRGBColor colour{1, 2, 3};
    // No colour is queued, so the chooser reports a cancel with 0.
    EXPECT_EQ(DGGetColor("", &colour), 0);
    QueueColor(0xFF00, 0x8000, 0);
    QueueColorCancel();
    // Answers are used in the order they were queued: first the colour, then the cancel on the
    // next call.
    EXPECT_EQ(DGGetColor("Pick", &colour), 1);
    EXPECT_EQ(colour.red, 0xFF00);
    EXPECT_EQ(colour.green, 0x8000);
    EXPECT_EQ(DGGetColor("", &colour), 0);
    EXPECT_EQ(colour.red, 0xFF00);  // unchanged by a cancel

    DG::FileDialog dialog(DG::FileDialog::Save);
    dialog.SetTitle("Zelvana report");
    dialog.SelectFile(IO::Location("LCA report.xlsx"), true);
    // No file is queued, so Invoke reports a cancel.
    EXPECT_FALSE(dialog.Invoke());
    // Quotes and apostrophes in the path must come back unchanged.
    QueueFile("/tmp/it's a \"report\".xlsx");
    ASSERT_TRUE(dialog.Invoke());
    EXPECT_EQ(dialog.GetSelectionCount(), 1u);
    EXPECT_EQ(dialog.GetSelectedFile(0).ToPath(), "/tmp/it's a \"report\".xlsx");
    EXPECT_EQ(FileDialogTitles().back(), "Zelvana report");

    double x = 0, y = 0;
    QueuePoint(1.5, -2);
    QueuePointCancel();
    // The queued point is taken first, then the queued cancel. With nothing left, later calls also
    // fail.
    EXPECT_TRUE(TakePoint(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1.5, -2.0));
    EXPECT_FALSE(TakePoint(x, y));
    EXPECT_FALSE(TakePoint(x, y));
}

// Every file dialog is recorded as the add-on set it up, whatever the user answers, so that a
// test sees which kind of file it offered and under what name.
TEST_F(DialogManager, FileDialogsAreRecordedAsSetUpWithTheUsersAnswer)
{
    FTM::FileTypeManager types("DialogManagerTest");
    const FTM::TypeID csv = types.SearchForType(FTM::FileType("Tables", "csv", 0, 0, 0), FTM::RootGroup);
    ASSERT_GT(csv, 0);

    DG::FileDialog save(DG::FileDialog::Save, true);
    save.SelectFile(IO::Location("/tmp/out/Table 1.csv"), true);
    // With false the call does not replace the initial file, so "Table 1.csv" stays the proposed
    // one.
    save.SelectFile(IO::Location("/elsewhere/ignored.csv"), false);  // not selected: keeps the first
    // Each Add call returns the new filter's 1-based position, and SelectFilter uses that same
    // position.
    EXPECT_EQ(save.AddFilterGroupChildren(FTM::UnknownGroup, 3), 1u);
    EXPECT_EQ(save.AddFilterTypeChildren(FTM::UnknownGroup), 2u);
    EXPECT_EQ(save.AddFilter(csv), 3u);
    save.SelectFilter(3);
    save.SetTitle("Export table");
    QueueFile("/tmp/out/Table 2.csv");
    ASSERT_TRUE(save.Invoke());
    EXPECT_EQ(save.GetSelectedFile(0).ToPath(), "/tmp/out/Table 2.csv");

    DG::FileDialog open(DG::FileDialog::OpenFile);
    open.SetTitle("Import");
    EXPECT_FALSE(open.Invoke());  // nothing queued: cancelled

    const std::vector<FileDialogInfo> dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    const FileDialogInfo& s = dialogs[0];
    EXPECT_EQ(s.type, DG::FileDialog::Save);
    EXPECT_TRUE(s.preview);
    EXPECT_EQ(s.title, "Export table");
    EXPECT_EQ(s.initialFile, "/tmp/out/Table 1.csv");
    // The proposed name is the file-name part of the initial file.
    EXPECT_EQ(s.proposedName, "Table 1.csv");
    ASSERT_EQ(s.filters.size(), 3u);
    using K = FileFilterInfo::Kind;
    const std::string unknownGroupName = FTM::GetName(FTM::UnknownGroup).ToUtf8();
    EXPECT_EQ(s.filters[0].kind, K::GroupChildren);
    EXPECT_EQ(s.filters[0].id, FTM::UnknownGroup);
    EXPECT_EQ(s.filters[0].flags, 3u);
    // A group filter's description is the group's name as the file type manager gives it, and it
    // has no extension.
    EXPECT_EQ(s.filters[0].description, unknownGroupName);
    EXPECT_EQ(s.filters[0].extension, "");
    EXPECT_EQ(s.filters[1].kind, K::TypeChildren);
    EXPECT_EQ(s.filters[1].id, FTM::UnknownGroup);
    // AddFilterTypeChildren was called without flags, so 0 is recorded.
    EXPECT_EQ(s.filters[1].flags, 0u);
    EXPECT_EQ(s.filters[2].kind, K::Type);
    EXPECT_EQ(s.filters[2].id, csv);
    EXPECT_EQ(s.filters[2].description, "Tables");
    EXPECT_EQ(s.filters[2].extension, "csv");
    EXPECT_EQ(s.selectedFilter, 3u);
    EXPECT_EQ(s.chosen, std::optional<std::string>("/tmp/out/Table 2.csv"));

    const FileDialogInfo& o = dialogs[1];
    EXPECT_EQ(o.type, DG::FileDialog::OpenFile);
    EXPECT_FALSE(o.preview);
    EXPECT_EQ(o.initialFile, "");
    EXPECT_EQ(o.proposedName, "");
    EXPECT_TRUE(o.filters.empty());
    EXPECT_EQ(o.selectedFilter, 0u);
    // A cancelled dialog is recorded with no chosen file.
    EXPECT_EQ(o.chosen, std::nullopt);
    EXPECT_EQ(FileDialogTitles(), (std::vector<std::string>{"Export table", "Import"}));

    // Reset empties the record of file dialogs.
    Reset();
    EXPECT_TRUE(FileDialogs().empty());
}

// A filter the host cannot resolve shows as nothing in a real dialog: the add-on described its
// file type wrongly, and that must fail the test that shows it.
TEST_F(DialogManager, FiltersThatNameNothingAreViolations)
{
    FTM::FileTypeManager types("DialogManagerTest");
    const FTM::TypeID csv = types.SearchForType(FTM::FileType("Tables", "csv", 0, 0, 0), FTM::RootGroup);
    struct Case {
        const char* expected;
        std::function<void(DG::FileDialog&)> setUp;
    };
    // The first two cases name a type id the manager does not know. The third passes a file type
    // where a group is expected. The fourth selects position 2 when only one filter exists.
    const Case cases[] = {
        {"names no file type", [](DG::FileDialog& d) { d.AddFilter(FTM::NotFound); }},
        {"names no file type", [](DG::FileDialog& d) { d.AddFilterTypeChildren(1 << 30); }},
        {"is a file type", [csv](DG::FileDialog& d) { d.AddFilterGroupChildren(csv); }},
        {"selected filter 2 of 1",
         [csv](DG::FileDialog& d) {
             d.AddFilter(csv);
             d.SelectFilter(2);
         }},
    };
    for (const Case& c : cases) {
        DG::FileDialog dialog(DG::FileDialog::Save);
        c.setUp(dialog);
        // Nothing is queued, so each dialog is cancelled whatever its filters are. The violation
        // comes from the setup alone.
        EXPECT_FALSE(dialog.Invoke());
        ASSERT_EQ(Violations().size(), 1u) << c.expected;
        EXPECT_NE(Violations()[0].find(c.expected), std::string::npos) << Violations()[0];
        ClearViolations();
    }
    // Well-formed filters, none selected, are fine.
    DG::FileDialog fine(DG::FileDialog::OpenMultiFile);
    fine.AddFilter(csv);
    fine.AddFilterGroupChildren(FTM::RootGroup);
    EXPECT_FALSE(fine.Invoke());
    EXPECT_TRUE(Violations().empty());
}

TEST_F(DialogManager, NumberTextsAreFixedDecimalsWithAPointInAnyLocale)
{
    // setlocale may overwrite the string it returns, so the name is copied before the locale is
    // switched.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // German number formatting uses a comma as the decimal separator, so this locale checks that
    // the texts still use a point.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)";
    struct Case {
        double value;
        short decimals;
        const char* text;
    };
    // Exact halves round to the even digit: 0.125 gives "0.12" and -1.5 gives "-2". Negative
    // values that round to zero have no minus sign, and more than 15 decimals are capped at 15, as
    // in the 2.5 case.
    for (Case c : {Case{1234.5678, 2, "1234.57"}, Case{0.125, 2, "0.12"}, Case{-0.001, 2, "0.00"}, Case{-1.5, 0, "-2"},
                   Case{100000, 3, "100000.000"}, Case{2.5, 20, "2.500000000000000"}}) {
        EXPECT_EQ(DGDoubleToString(c.value, c.decimals).ToUtf8(), c.text) << c.value;
    }
    DGUnitData unit{};
    unit.realDecimals = 2;
    EXPECT_EQ(DGDoubleToStringUnit(&unit, 1.0 / 3.0, DG_ET_REAL).ToUtf8(), "0.33");
    unit.realDecimals = 1;
    // 12.25 is an exact half, so with one decimal it rounds to the even "12.2".
    EXPECT_EQ(DGDoubleToStringUnit(&unit, 12.25, DG_ET_REAL).ToUtf8(), "12.2");
    // DGGetUnit fills in the unit settings, and with them an area of 3 shows as "3.00".
    DGGetUnit(&unit);
    EXPECT_EQ(DGDoubleToStringUnit(&unit, 3, DG_ET_AREA).ToUtf8(), "3.00");
    // NaN is shown as "-".
    EXPECT_EQ(DGDoubleToString(std::numeric_limits<double>::quiet_NaN(), 2).ToUtf8(), "-");
    // Restores the saved locale so that later tests keep their number formatting.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(DialogManager, PaintingDrawsUserItemsIntoImages)
{
    Recorder rec;
    int updates = 0;
    rec.answer = [&](short message, short, short item, DGMessageData data) -> short {
        // Item 2 is a user item 100 units wide. Its DG_MSG_UPDATE data gives the area to draw and
        // a context of the same width.
        if (message == DG_MSG_UPDATE && item == 2) {
            auto* update = reinterpret_cast<const DGUserUpdateData*>(data);
            EXPECT_EQ(update->right - update->left, 100);
            EXPECT_EQ(update->context->GetWidth(), 100);
            EXPECT_NE(update->context->GetNativeHandle(), nullptr);
            ++updates;
        }
        return 0;
    };
    const short palette =
        DGCreateDockablePalette(TestModule(), 2, TestModule(), Recorder::Handler, rec.Data(), APINULLGuid);
    DGBeginProcessEvents(palette);
    DGShowModelessDialog(palette);
    // The redraw request only queues the item, and the count below shows it pending until a paint
    // delivers it.
    DGUserRedrawItem(palette, 2, false, true);
    EXPECT_EQ(GetItem(palette, 2)->redrawRequests, 1);
    // Paint sends DG_MSG_UPDATE for the one pending request and clears it.
    EXPECT_EQ(Paint(palette), 1);
    EXPECT_EQ(GetItem(palette, 2)->redrawRequests, 0);
    DGDisableDraw(palette, 2);
    EXPECT_EQ(Paint(palette), 0);
    DGEnableDraw(palette, 2);
    // Redraw draws the item straight away, so the handler has now seen two updates.
    EXPECT_EQ(Redraw(palette, 2), 1);
    EXPECT_EQ(updates, 2);
    const zelvana_test::ScratchFolder scratch("dg-user-item");
    const std::string png = scratch.Path("item.png");
    // The item's last drawing is written to a PNG, which must not be empty.
    EXPECT_TRUE(SaveItemPNG(palette, 2, png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
    DGModelessClose(palette);
}

TEST_F(DialogManager, BrokenLayoutsAreReportedWithTheirFault)
{
    Recorder rec;
    // Layout 4's items are not numbered 1, 2, 3 and so on, and layout 5 is missing from the
    // resources. Each run returns 0 with one violation.
    EXPECT_EQ(DGModalDialog(TestModule(), 4, TestModule(), Recorder::Handler, rec.Data()), 0);
    EXPECT_EQ(DGModalDialog(TestModule(), 5, TestModule(), Recorder::Handler, rec.Data()), 0);
    ASSERT_EQ(Violations().size(), 2u);
    EXPECT_NE(Violations()[0].find("numbered 1, 2, 3"), std::string::npos) << Violations()[0];
    EXPECT_NE(Violations()[1].find("not among the resources"), std::string::npos) << Violations()[1];
    // A layout that fails to load never reaches the handler, not even with INIT.
    EXPECT_TRUE(rec.log.empty());
    ClearViolations();
}

// Numbers a layout cannot hold are refused with the item they belong to, never cut into others.
TEST_F(DialogManager, LayoutNumbersOutOfTheirRangeAreRefused)
{
    const zelvana_test::ScratchFolder scratch("dg-layout-numbers");
    const std::string folder = scratch.folder.string();
    struct Case {
        const char* item;   // one item of a modal layout
        const char* fault;  // part of the reported fault
    };
    // Each case holds one item with a single value out of its range: rect values that are too
    // large, fractional or negative, a fractional item number, or an icon, real value, row height,
    // colour or font the layout cannot hold. The fault text names that field.
    const Case cases[] = {
        {R"({"item": 1, "type": "button", "rect": [4294967396, 0, 10, 10]})", "rect"},
        {R"({"item": 1, "type": "button", "rect": [10.5, 0, 10, 10]})", "rect"},
        {R"({"item": 1, "type": "button", "rect": [0, 0, -1, 10]})", "rect"},
        {R"({"item": 1.5, "type": "button", "rect": [0, 0, 10, 10]})", "numbered"},
        {R"({"item": 1, "type": "button", "rect": [0, 0, 10, 10], "icon": 70000})", "icon"},
        {R"({"item": 1, "type": "realedit", "rect": [0, 0, 10, 10], "value": 1e300})", "value"},
        {R"({"item": 1, "type": "list", "rect": [0, 0, 10, 10], "rowHeight": 70000})", "row height"},
        {R"({"item": 1, "type": "list", "rect": [0, 0, 10, 10], "rowHeight": 0})", "row height"},
        {R"({"item": 1, "type": "user", "rect": [0, 0, 10, 10], "background": [65536, 0, 0]})", "background"},
        {R"({"item": 1, "type": "text", "rect": [0, 0, 10, 10], "font": "large"})", "font"},
    };
    // Layouts are numbered from 11, one per case. The run loop below restarts at 10 so that it
    // opens the same ids in the same order.
    short id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ++id;
        std::ofstream(folder + "/" + std::to_string(id) + ".json")
            << R"({"id": )" << id << R"(, "kind": "modal", "size": [100, 100], "items": [)" << c.item << "]}";
    }
    // Layout 40 has a fractional id and layout 41 has a width too large for a short. Both must be
    // refused before any item is read.
    std::ofstream(folder + "/40.json") << R"({"id": 40.5, "kind": "modal", "size": [100, 100], "items": []})";
    std::ofstream(folder + "/41.json") << R"({"id": 41, "kind": "modal", "size": [100000, 100], "items": []})";
    UseLayoutFolder(folder);
    Recorder rec;
    id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ++id;
        // Module 0 with a layout folder set reads the layout from its JSON file. Each broken file
        // ends the run with 0 and exactly one violation.
        EXPECT_EQ(DGModalDialog(0, id, 0, Recorder::Handler, rec.Data()), 0);
        ASSERT_EQ(Violations().size(), 1u);
        EXPECT_NE(Violations()[0].find(c.fault), std::string::npos) << Violations()[0];
        ClearViolations();
    }
    for (short broken : {short(40), short(41)}) {
        EXPECT_EQ(DGModalDialog(0, broken, 0, Recorder::Handler, rec.Data()), 0);
        EXPECT_EQ(Violations().size(), 1u) << broken;
        ClearViolations();
    }
    // None of the refused layouts ever sent a message to the handler.
    EXPECT_TRUE(rec.log.empty());
    UseLayoutFolder("");
}
