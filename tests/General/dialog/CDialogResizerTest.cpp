// The item resizer on a modeless window of the headless dialog manager: minimum sizes, the
// split of growth between items, truncation, size tracking and repeatable resizes.
#include "CDialogResizer.hpp"
#include "ToolkitTestSupport.hpp"

#include <limits>
#include <random>

using namespace DialogDriver;

namespace {

// Opens the items layout modeless with a handler that answers 0 to every message, and returns the
// new DG id, which is 0 when opening fails.
short OpenTestWindow()
{
    return DGModelessInit(
        ToolkitTestModule(), ItemsLayout, ToolkitTestModule(),
        [](short, short, short, DGUserData, DGMessageData) -> short { return 0; }, 0, 1);
}

struct Rect {
    short left, top, width, height;
    // The defaulted comparison lets whole rectangles be compared in one EXPECT_EQ.
    bool operator==(const Rect&) const = default;
};

Rect ItemRect(short dialId, short item)
{
    const auto info = GetItem(dialId, item);
    // An unknown item gives an all-zero rectangle, so a check against it fails instead of reading
    // a missing value.
    return info ? Rect{info->left, info->top, info->width, info->height} : Rect{0, 0, 0, 0};
}

}  // namespace

class Resizer : public DialogDriverTest {
protected:
    void SetUp() override
    {
        DialogDriverTest::SetUp();
        id = OpenTestWindow();
        ASSERT_NE(id, 0);
        // True turns on size tracking, which makes the layout's 400 by 300 the initial size.
        resizer.SetDialogId(id, true);
    }

    short id = 0;
    CDialogResizer resizer;
};

TEST_F(Resizer, InitialSizeIsTheLayoutsWhetherTrackedOrNot)
{
    EXPECT_EQ(resizer.GetInitialWidth(), 400);
    EXPECT_EQ(resizer.GetInitialHeight(), 300);
    CDialogResizer untracked;
    untracked.SetDialogId(id, false);
    // Untracked, the initial size reads 0, and GetGrow writes zeros over whatever the outputs
    // held.
    EXPECT_EQ(untracked.GetInitialWidth(), 0);
    EXPECT_EQ(untracked.GetInitialHeight(), 0);
    short dx = 5, dy = 5;
    untracked.GetGrow(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(Resizer, MinimumSizeKeepsGrowingItemsAtEighteenPixels)
{
    // Item 4 is 40 high: with all of the vertical growth it may lose 22 pixels of 300.
    ASSERT_TRUE(resizer.AddAdjustableItem(id, 4, 0, 0, 0, 1, false));
    const CDialogResizer::TDialogData* data = resizer.GetDialogData(id);
    ASSERT_NE(data, nullptr);
    // The allowance is 40 − 18 = 22 pixels, so the minimum is 300 − 22 = 278.
    EXPECT_EQ(data->minHeight, 278);
    EXPECT_EQ(data->minWidth, 0);  // no horizontal growth: no minimum width

    short dx = 0, dy = -50;
    resizer.AdjustItems(false, &dx, &dy);
    EXPECT_EQ(ItemRect(id, 4), (Rect{320, 10, 70, 18}));  // clamped to a change of -22

    // Item 5 is 10 high, below the limit already: the window may not shrink at all.
    CDialogResizer second;
    second.SetDialogId(id, true);
    ASSERT_TRUE(second.AddAdjustableItem(id, 5, 0, 0, 0, 1, false));
    EXPECT_EQ(second.GetDialogData(id)->minHeight, 300);
    // The same −50 leaves item 5 at its 10 pixels.
    second.AdjustItems(false, &dx, &dy);
    EXPECT_EQ(ItemRect(id, 5), (Rect{320, 60, 70, 10}));
}

TEST_F(Resizer, MinimumCandidates)
{
    struct Case {
        short initial, size;
        double fraction;
        short expected;
    };
    // Each candidate is the initial size minus the allowance (size − 18) divided by the fraction,
    // truncated and saturated as a whole: 22 / 0.75 = 29.33 gives 270.67 and so 270. A fraction of
    // 0 gives 0; an item already below 18 gives the initial size; a tiny fraction saturates to the
    // short minimum; an infinite one leaves the initial size; and NaN gives 0.
    const Case cases[] = {
        {300, 40, 1.0, 278},
        {300, 10, 1.0, 300},
        {300, 40, 0.0, 0},
        {300, 40, 0.5, 256},
        {300, 40, 0.25, 212},
        {300, 40, 0.75, 270},
        {100, 400, 1.0, -282},
        {300, 40, 1e-300, std::numeric_limits<short>::min()},
        {300, 40, std::numeric_limits<double>::infinity(), 300},
        {300, 40, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << " " << c.size << " " << c.fraction);
        EXPECT_EQ(CDialogResizer::MinimumCandidate(c.initial, c.size, c.fraction), c.expected);
    }
}

TEST_F(Resizer, ConversionsSaturateAndTruncateTowardZero)
{
    struct Case {
        double value;
        short expected;
    };
    // Truncation goes toward zero for both signs, values beyond the short range saturate at its
    // ends, and NaN gives 0.
    const Case cases[] = {
        {2.5, 2},
        {-2.5, -2},
        {7.99, 7},
        {-0.5, 0},
        {1e9, 32767},
        {-1e9, -32768},
        {32767.9, 32767},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDialogResizer::SaturateToShort(c.value), c.expected) << c.value;
}

TEST_F(Resizer, FractionsSplitTheGrowthWithTruncatedDeltas)
{
    // Two neighbours: the user items 6 and 7 share the horizontal growth by a quarter and three
    // quarters: the first widens, the second moves by the first's growth and widens by the rest.
    ASSERT_TRUE(resizer.AddAdjustableItem(id, 6, 0, 0, 0.25, 0, false));
    ASSERT_TRUE(resizer.AddAdjustableItem(id, 7, 0.25, 0, 0.75, 0, false));
    struct Case {
        short grow;
        Rect first, second;
    };
    // With a change of 10, item 6 widens by 2.5, truncated to 2; item 7 moves by 2 and widens by
    // 7.5, truncated to 7. A change of 3 gives item 6 a widening of 0.75, which truncates to
    // nothing, and gives item 7 a move of 0 and a widening of 2.25, so 2.
    const Case cases[] = {
        {10, {10, 220, 102, 40}, {122, 220, 107, 40}},
        {-10, {10, 220, 98, 40}, {118, 220, 93, 40}},
        {0, {10, 220, 100, 40}, {120, 220, 100, 40}},
        {3, {10, 220, 100, 40}, {120, 220, 102, 40}},
    };
    // Each change is measured from the registered geometry, not from the previous case's result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grow);
        short dx = c.grow, dy = 0;
        resizer.AdjustItems(false, &dx, &dy);
        EXPECT_EQ(ItemRect(id, 6), c.first);
        EXPECT_EQ(ItemRect(id, 7), c.second);
        short x = 0, w = 0;
        // The stored geometry matches what was applied to the window.
        ASSERT_TRUE(resizer.GetItemGeometry(id, 7, &x, nullptr, &w, nullptr));
        EXPECT_EQ(x, c.second.left);
        EXPECT_EQ(w, c.second.width);
    }
}

TEST_F(Resizer, RepeatedResizesEndWhereOneResizeEnds)
{
    const short items[] = {3, 4, 6, 7, 1};
    const double fractions[][4] = {
        {0, 0, 1, 1}, {1, 0, 0, 0.25}, {0.25, 0.75, 0.75, 0}, {0.75, 0.25, 0.25, 0.75}, {1, 1, 0, 0}};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(resizer.AddAdjustableItem(id, items[i], fractions[i][0], fractions[i][1], fractions[i][2],
                                              fractions[i][3], false));

    // The random changes use a fixed seed, so the run is the same each time.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> change(-120, 200);
    for (int round = 0; round < 40; ++round) {
        short dx = static_cast<short>(change(random)), dy = static_cast<short>(change(random));
        resizer.AdjustItems(false, &dx, &dy);
    }
    short fx = 37, fy = -13;
    resizer.AdjustItems(false, &fx, &fy);
    std::vector<Rect> afterMany;
    for (short item : items)
        afterMany.push_back(ItemRect(id, item));

    // The same final size in one step, on a fresh window.
    const short fresh = OpenTestWindow();
    CDialogResizer once;
    once.SetDialogId(fresh, true);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(once.AddAdjustableItem(fresh, items[i], fractions[i][0], fractions[i][1], fractions[i][2],
                                           fractions[i][3], false));
    once.AdjustItems(false, &fx, &fy);
    // Equal results show that each adjustment is computed from the registered geometry and the
    // last change alone, with no drift from earlier rounds.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(afterMany[i], ItemRect(fresh, items[i])) << "item " << items[i];
    DGModelessClose(fresh);
}

TEST_F(Resizer, GrowthComesFromTheWindowWhenNotGiven)
{
    ASSERT_TRUE(resizer.AddAdjustableItem(id, 1, 1, 1, 0, 0, false));  // OK sticks to the corner
    ASSERT_TRUE(resizer.AddAdjustableItem(id, 3, 0, 0, 1, 1, false));  // the list takes the room
    // The window grows by 50 across and 30 down from the layout's 400 by 300.
    ASSERT_TRUE(Resize(id, 450, 330));
    short dx = 0, dy = 0;
    resizer.GetGrow(&dx, &dy);
    EXPECT_EQ(dx, 50);
    EXPECT_EQ(dy, 30);
    resizer.AdjustItems(false, nullptr, nullptr);
    // OK moves from 300,270 by the whole change; the list widens from 300 to 350 and deepens from
    // 200 to 230.
    EXPECT_EQ(ItemRect(id, 1), (Rect{350, 300, 90, 22}));
    EXPECT_EQ(ItemRect(id, 3), (Rect{10, 10, 350, 230}));
    // Only one of the two given: the window's change is used.
    short only = 999;
    resizer.AdjustItems(false, &only, nullptr);
    EXPECT_EQ(ItemRect(id, 1), (Rect{350, 300, 90, 22}));
}

TEST_F(Resizer, WithoutTrackingItemsGoBackToTheirRegisteredPlace)
{
    ASSERT_TRUE(resizer.AddAdjustableItem(id, 1, 1, 1, 0, 0, false));
    short dx = 40, dy = 40;
    resizer.AdjustItems(false, &dx, &dy);
    // A change of 40 each way moves OK from 300,270 to 340,310.
    EXPECT_EQ(ItemRect(id, 1), (Rect{340, 310, 90, 22}));
    resizer.SetDialogId(id, false);
    ASSERT_TRUE(Resize(id, 500, 500));
    // Untracked, the resizer sees no growth, so the 500 by 500 window still puts OK back at
    // 300,270.
    resizer.AdjustItems(false, nullptr, nullptr);
    EXPECT_EQ(ItemRect(id, 1), (Rect{300, 270, 90, 22}));
}

TEST_F(Resizer, SessionsAreBalancedAndFixedItemsStay)
{
    resizer.AdjustItems(false, nullptr, nullptr);  // no items: one begin and one end
    EXPECT_EQ(GetWindow(id)->openMoveGrowSessions, 0);

    ASSERT_TRUE(resizer.AddAdjustableItem(id, 1, 1, 0, 0, 0, true));
    DGBeginMoveGrowItems(id);
    short dx = 20, dy = 0;
    resizer.AdjustItems(true, &dx, &dy);  // inside the caller's session: neither begins nor ends
    EXPECT_EQ(GetWindow(id)->openMoveGrowSessions, 1);
    DGEndMoveGrowItems(id);

    EXPECT_EQ(ItemRect(id, 1), (Rect{300, 270, 90, 22}));  // fixed: computed, not moved
    short x = 0;
    ASSERT_TRUE(resizer.GetItemGeometry(id, 1, &x, nullptr, nullptr, nullptr));
    // The stored x is 300 + 20 = 320, even though the item stays at 300.
    EXPECT_EQ(x, 320);
}

TEST_F(Resizer, UnknownItemsAreRefusedWithoutReadingGarbage)
{
    // Item 40 is not in the layout: the call answers false and stores neither the item nor a
    // record for the dialog.
    EXPECT_FALSE(resizer.AddAdjustableItem(id, 40, 1, 1, 1, 1, false));
    EXPECT_EQ(resizer.GetItemCount(), 0u);
    EXPECT_EQ(resizer.GetDialogDataIndex(id), CDialogResizer::NotFound);
    EXPECT_EQ(Violations().size(), 1u);  // the dialog manager saw the unknown item
    ClearViolations();
}

TEST_F(Resizer, ATableRegistersEachItemAndTellsWhenOneWasRefused)
{
    // The unknown item 40 is refused; the items after it are still registered.
    static constexpr CDialogResizer::Adjustment table[] = {{6, 0, 0, 0.25, 0}, {40, 1, 1, 1, 1}, {7, 0.25, 0, 0.75, 0}};
    // The result is false because one row was refused, though the other two were kept.
    EXPECT_FALSE(resizer.AddAdjustableItems(id, table));
    EXPECT_EQ(resizer.GetItemCount(), 2u);
    EXPECT_EQ(Violations().size(), 1u);
    ClearViolations();
    short dx = 10, dy = 0;
    resizer.AdjustItems(false, &dx, &dy);
    // This is the same split as a change of 10 above: 2 and 7 after truncation.
    EXPECT_EQ(ItemRect(id, 6), (Rect{10, 220, 102, 40}));
    EXPECT_EQ(ItemRect(id, 7), (Rect{122, 220, 107, 40}));

    CDialogResizer other;
    other.SetDialogId(id, true);
    static constexpr CDialogResizer::Adjustment known[] = {{4, 0, 0, 0, 1}, {5, 1, 0, 0, 0}};
    EXPECT_TRUE(other.AddAdjustableItems(id, known));
    EXPECT_EQ(other.GetItemCount(), 2u);
}

TEST_F(Resizer, HelpersForRegisteredItems)
{
    // These helpers take no dialog id and use the one set in SetUp. The two flags choose the
    // direction, as the later change of 10,10 shows by moving item 1 right only, from 300,270 to
    // 310,270.
    ASSERT_TRUE(resizer.AddMoveableItem(1, true, false));
    ASSERT_TRUE(resizer.AddASizeableItem(3, false, true));
    // Item 3 is the second one registered, so its index is 1.
    EXPECT_EQ(resizer.GetItemIndex(id, 3), 1u);
    EXPECT_EQ(resizer.GetItemIndex(id, 9), CDialogResizer::NotFound);
    EXPECT_EQ(resizer.GetDialogDataIndex(id), 0u);
    EXPECT_EQ(resizer.GetDialogDataIndex(static_cast<short>(id + 1)), CDialogResizer::NotFound);

    short x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    ASSERT_TRUE(resizer.GetItemOrigGeometry(3, &x0, &y0, &w0, &h0));
    EXPECT_EQ((Rect{x0, y0, w0, h0}), (Rect{10, 10, 300, 200}));
    short untouched = 77;
    // A refused lookup leaves its outputs unwritten.
    EXPECT_FALSE(resizer.GetItemGeometry(id, 9, &untouched, nullptr, nullptr, nullptr));
    EXPECT_EQ(untouched, 77);

    // Adding 32767 to the height of 200 saturates at 32767.
    ASSERT_TRUE(resizer.GrowItemOrigGeometry(3, 0, 0, 0, 32767));  // saturates
    ASSERT_TRUE(resizer.GetItemOrigGeometry(3, nullptr, nullptr, nullptr, &h0));
    EXPECT_EQ(h0, 32767);
    // An unregistered item cannot be grown.
    EXPECT_FALSE(resizer.GrowItemOrigGeometry(9, 1, 1, 1, 1));

    short dx = 10, dy = 10;
    resizer.AdjustItems(false, &dx, &dy);
    EXPECT_EQ(ItemRect(id, 1), (Rect{310, 270, 90, 22}));

    resizer.Initialize();  // items go, minimum records stay
    EXPECT_EQ(resizer.GetItemCount(), 0u);
    EXPECT_EQ(resizer.GetDialogDataIndex(id), 0u);
}

namespace {

// An entry whose copy fails on demand, as an allocation may.
struct Fragile {
    // Static and read by every copy, so it must be reset before anything else copies.
    static inline bool failCopies = false;
    int value = 0;
    explicit Fragile(int v) : value(v) {}
    Fragile(const Fragile& other) : value(other.value)
    {
        if (failCopies)
            throw std::bad_alloc();
    }
    Fragile& operator=(const Fragile&) = default;
};

}  // namespace

TEST(ResizerList, AppendReportsAFailedInsertionAndKeepsTheList)
{
    // Nine entries fill the first page of eight and start a second.
    static_assert(TypVektor<int>::GetPageSize() == 8);
    TypVektor<Fragile> list;
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(list.Append(Fragile(i)));
    Fragile::failCopies = true;
    // The copy into the list throws; Append catches it, answers false, and the list keeps its nine
    // entries.
    EXPECT_FALSE(list.Append(Fragile(99)));
    // Reset at once, since the flag outlives this test.
    Fragile::failCopies = false;
    ASSERT_EQ(list.GetSize(), 9u);
    EXPECT_EQ(list[8].value, 8);
}
