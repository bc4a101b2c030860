/*
 * Keeps dialog items in place as a window is resized. Each registered item stores its rectangle at
 * registration, together with fractions of the window's size change by which it moves and grows;
 * each window keeps a minimum width and height derived from its items. AdjustItems takes the
 * change from the current and initial client sizes, or from the caller, raises it to the window's
 * minimum, and moves each item to its registered rectangle plus those fractions of the change.
 * SetDialogId must run before items are added, because the minimums are computed from the initial
 * size it reads. All coordinate arithmetic saturates to the range of short.
 */
#include "CDialogResizer.hpp"

#include "ACAPI/Resources.hpp"
#include "DG.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, and -40000 becomes -32768.
int ClampToShortRange(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
}

}  // namespace

// Truncates toward zero and saturates: 2.7 gives 2, -2.7 gives -2, 1e9 gives 32767, and NaN gives
// 0.
short CDialogResizer::SaturateToShort(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<short>::min()))
        return std::numeric_limits<short>::min();
    if (t >= static_cast<double>(std::numeric_limits<short>::max()))
        return std::numeric_limits<short>::max();
    return static_cast<short>(t);
}

// The window size at which the item would shrink to MinItemSize. For initial 300, size 100 and
// fraction 0.5, the item may lose 100 − MinItemSize, which takes twice that much window shrink, so
// the candidate is 300 − 2·(100 − MinItemSize). An item already smaller than MinItemSize gives the
// initial size. A zero fraction gives 0, meaning no minimum.
short CDialogResizer::MinimumCandidate(short initial, short size, double fraction)
{
    if (fraction == 0.0)
        return 0;
    const double shrink = (static_cast<double>(size) - std::min<double>(size, MinItemSize)) / fraction;
    const double candidate = static_cast<double>(initial) - shrink;
    // A fraction close enough to zero can make the quotient overflow to infinity; such a case
    // counts as no minimum.
    if (!std::isfinite(candidate))
        return 0;
    return SaturateToShort(candidate);
}

CDialogResizer::CDialogResizer() : initialWidth(0), initialHeight(0), dialogId(0), trackSize(true) {}

CDialogResizer::~CDialogResizer()
{
    items.Clear();
    dialogs.Clear();
}

// Without tracking the initial size stays 0 and GetGrow reports no change. The initial size is
// read from the add-on's own resource module.
void CDialogResizer::SetDialogId(short id, bool track)
{
    dialogId = id;
    trackSize = track;
    initialWidth = 0;
    initialHeight = 0;
    if (track) {
        short width = 0, height = 0;
        DGGetDialogClientSize(ACAPI_GetOwnResModule(), id, DG_INITIAL_SIZE, &width, &height);
        initialWidth = width;
        initialHeight = height;
    }
}

// Returns false only when the item has no rectangle or cannot be appended. The window's minimum
// keeps the largest candidate of its items, and the candidates use this resizer's initial size
// even when dialId names another window.
bool CDialogResizer::AddAdjustableItem(short dialId, short itemId, double moveX, double moveY, double growX,
                                       double growY, bool fixed)
{
    short left = 0, top = 0, right = 0, bottom = 0;
    // An item the dialog manager does not know has no rectangle to keep in place.
    if (!DGGetItemRect(dialId, itemId, &left, &top, &right, &bottom))
        return false;

    TItemAdjustSpec spec;
    spec.dialId = dialId;
    spec.itemId = itemId;
    spec.x0 = spec.x = left;
    spec.y0 = spec.y = top;
    // The subtraction is done in long long so that it cannot overflow before it is clamped.
    spec.w0 = spec.w = static_cast<short>(ClampToShortRange(static_cast<long long>(right) - left));
    spec.h0 = spec.h = static_cast<short>(ClampToShortRange(static_cast<long long>(bottom) - top));
    spec.moveX = moveX;
    spec.moveY = moveY;
    spec.growX = growX;
    spec.growY = growY;
    spec.fixed = fixed;
    if (!items.Append(spec))
        return false;

    const short heightCandidate = MinimumCandidate(initialHeight, spec.h0, growY);
    const short widthCandidate = MinimumCandidate(initialWidth, spec.w0, growX);

    unsigned int index = GetDialogDataIndex(dialId);
    if (index == NotFound) {
        TDialogData data;
        data.dialId = dialId;
        if (!dialogs.Append(data))
            return true;  // the item is in; only its minimum could not be kept
        index = dialogs.GetSize() - 1;
    }
    TDialogData& data = dialogs[index];
    if (heightCandidate > data.minHeight)
        data.minHeight = heightCandidate;
    if (widthCandidate > data.minWidth)
        data.minWidth = widthCandidate;
    return true;
}

bool CDialogResizer::AddAdjustableItems(short dialId, std::span<const Adjustment> adjustments)
{
    bool all = true;
    for (const Adjustment& a : adjustments)
        all = AddAdjustableItem(dialId, a.item, a.moveX, a.moveY, a.growX, a.growY, false) && all;
    return all;
}

// For example, an initial size of 300×200 and a current size of 350×180 give dx 50 and dy -20. The
// result is zero when not tracking or when the window is closed.
void CDialogResizer::GetGrow(short* dx, short* dy)
{
    int width = 0, height = 0;
    if (trackSize && DGIsDialogOpen(dialogId)) {
        short w = 0, h = 0;
        DGGetDialogClientSize(ACAPI_GetOwnResModule(), dialogId, DG_CURRENT_SIZE, &w, &h);
        width = w - initialWidth;
        height = h - initialHeight;
    }
    if (dx != nullptr)
        *dx = static_cast<short>(ClampToShortRange(width));
    if (dy != nullptr)
        *dy = static_cast<short>(ClampToShortRange(height));
}

void CDialogResizer::AdjustItems(bool inGrowSession, short* dx, short* dy)
{
    short gx = 0, gy = 0;
    // Given values are used only when both pointers are set; otherwise the change is measured.
    if (dx != nullptr && dy != nullptr) {
        gx = *dx;
        gy = *dy;
    } else {
        GetGrow(&gx, &gy);
    }

    // When the caller is already inside a move-grow session, this call opens and closes none of
    // its own.
    if (!inGrowSession)
        DGBeginMoveGrowItems(dialogId);

    for (UIndex i = 0; i < items.GetSize(); ++i) {
        TItemAdjustSpec& spec = items[i];

        int itemGx = gx, itemGy = gy;
        if (const TDialogData* data = GetDialogData(spec.dialId)) {
            // For example, initial height 200, minimum 150 and dy -80 give 120, below the minimum,
            // so dy becomes -50.
            if (initialHeight + itemGy < data->minHeight)
                itemGy = data->minHeight - initialHeight;
            if (initialWidth + itemGx < data->minWidth)
                itemGx = data->minWidth - initialWidth;
        }

        short left = 0, top = 0, right = 0, bottom = 0;
        if (!DGGetItemRect(spec.dialId, spec.itemId, &left, &top, &right, &bottom))
            continue;  // the item is gone from its window: nothing to move
        // The current rectangle is read each time, because the dialog manager takes deltas from
        // where the item is now.
        const long long width = static_cast<long long>(right) - left;
        const long long height = static_cast<long long>(bottom) - top;

        // The target depends only on the registered rectangle and the size change, so the
        // path of earlier resizes does not matter.
        const long long targetX =
            ClampToShortRange(spec.x0 + static_cast<long long>(SaturateToShort(spec.moveX * itemGx)));
        const long long targetY =
            ClampToShortRange(spec.y0 + static_cast<long long>(SaturateToShort(spec.moveY * itemGy)));
        const long long targetW =
            ClampToShortRange(spec.w0 + static_cast<long long>(SaturateToShort(spec.growX * itemGx)));
        const long long targetH =
            ClampToShortRange(spec.h0 + static_cast<long long>(SaturateToShort(spec.growY * itemGy)));

        const short dX = static_cast<short>(ClampToShortRange(targetX - left));
        const short dY = static_cast<short>(ClampToShortRange(targetY - top));
        const short dW = static_cast<short>(ClampToShortRange(targetW - width));
        const short dH = static_cast<short>(ClampToShortRange(targetH - height));

        // Fixed items have their computed rectangle recorded but are not moved, so GetItemGeometry
        // reports the target for them as well.
        spec.x = static_cast<short>(ClampToShortRange(left + static_cast<long long>(dX)));
        spec.y = static_cast<short>(ClampToShortRange(top + static_cast<long long>(dY)));
        spec.w = static_cast<short>(ClampToShortRange(width + dW));
        spec.h = static_cast<short>(ClampToShortRange(height + dH));

        if (!spec.fixed)
            DGMoveGrowItem(spec.dialId, spec.itemId, dX, dY, dW, dH);
    }

    if (!inGrowSession)
        DGEndMoveGrowItems(dialogId);
}

unsigned int CDialogResizer::GetDialogDataIndex(short dialId) const
{
    for (UIndex i = 0; i < dialogs.GetSize(); ++i)
        if (dialogs[i].dialId == dialId)
            return i;
    return NotFound;
}

const CDialogResizer::TDialogData* CDialogResizer::GetDialogData(short dialId) const
{
    const unsigned int index = GetDialogDataIndex(dialId);
    return index == NotFound ? nullptr : &dialogs[index];
}

// Only the items are cleared; per-window minimums from earlier items remain in force.
void CDialogResizer::Initialize()
{
    items.Clear();
}

bool CDialogResizer::AddMoveableItem(short itemId, bool moveX, bool moveY)
{
    // Registered under the window set by SetDialogId, moving by the whole change or not at all.
    return AddAdjustableItem(dialogId, itemId, moveX ? 1.0 : 0.0, moveY ? 1.0 : 0.0, 0.0, 0.0, false);
}

bool CDialogResizer::AddASizeableItem(short itemId, bool growX, bool growY)
{
    return AddAdjustableItem(dialogId, itemId, 0.0, 0.0, growX ? 1.0 : 0.0, growY ? 1.0 : 0.0, false);
}

unsigned int CDialogResizer::GetItemIndex(short dialId, short itemId) const
{
    for (UIndex i = 0; i < items.GetSize(); ++i)
        if (items[i].dialId == dialId && items[i].itemId == itemId)
            return i;
    return NotFound;
}

bool CDialogResizer::GetItemGeometry(short dialId, short itemId, short* x, short* y, short* w, short* h) const
{
    const unsigned int index = GetItemIndex(dialId, itemId);
    if (index == NotFound)
        return false;
    const TItemAdjustSpec& spec = items[index];
    if (x != nullptr)
        *x = spec.x;
    if (y != nullptr)
        *y = spec.y;
    if (w != nullptr)
        *w = spec.w;
    if (h != nullptr)
        *h = spec.h;
    return true;
}

// Matches on item number alone and returns the first such item of any window.
bool CDialogResizer::GetItemOrigGeometry(short itemId, short* x0, short* y0, short* w0, short* h0) const
{
    for (UIndex i = 0; i < items.GetSize(); ++i) {
        const TItemAdjustSpec& spec = items[i];
        if (spec.itemId != itemId)
            continue;
        if (x0 != nullptr)
            *x0 = spec.x0;
        if (y0 != nullptr)
            *y0 = spec.y0;
        if (w0 != nullptr)
            *w0 = spec.w0;
        if (h0 != nullptr)
            *h0 = spec.h0;
        return true;
    }
    return false;
}

// Shifts the registered rectangle that the next AdjustItems measures from; the window's minimum is
// not recomputed.
bool CDialogResizer::GrowItemOrigGeometry(short itemId, short dx, short dy, short dw, short dh)
{
    for (UIndex i = 0; i < items.GetSize(); ++i) {
        TItemAdjustSpec& spec = items[i];
        if (spec.itemId != itemId)
            continue;
        spec.x0 = static_cast<short>(ClampToShortRange(static_cast<long long>(spec.x0) + dx));
        spec.y0 = static_cast<short>(ClampToShortRange(static_cast<long long>(spec.y0) + dy));
        spec.w0 = static_cast<short>(ClampToShortRange(static_cast<long long>(spec.w0) + dw));
        spec.h0 = static_cast<short>(ClampToShortRange(static_cast<long long>(spec.h0) + dh));
        return true;
    }
    return false;
}
