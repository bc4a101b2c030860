// CDialogResizer keeps the items of a resizable window in place as the window's client size
// changes. Each registered item takes given fractions of the size change as movement and as
// growth; each window gets a minimum size, derived from its growing items, below which no
// growing item is squeezed under MinItemSize pixels.
//
// Targets are always computed from the rectangle an item had when it was registered, so any
// sequence of resizes ends where one resize to the same size ends.
#pragma once

#include "GS/PagedArray.hpp"

#include <cstddef>
#include <new>
#include <span>

// The toolkit's growable list, eight entries a page: Append reports whether the entry was added
// and leaves the list unchanged when it could not be.
template <typename T>
class TypVektor : public GS::PagedArray<T, 8> {
public:
    bool Append(const T& entry)
    {
        try {
            this->Push(entry);
            return true;
        } catch (...) {
            return false;
        }
    }
};

class CDialogResizer {
public:
    // No growing item is made smaller than this, in pixels.
    static constexpr short MinItemSize = 18;

    struct TItemAdjustSpec {
        short dialId = 0;
        short itemId = 0;
        short x0 = 0, y0 = 0, w0 = 0, h0 = 0;  // the rectangle when registered
        short x = 0, y = 0, w = 0, h = 0;      // the rectangle the last AdjustItems set
        double moveX = 0.0, moveY = 0.0;       // fractions of the size change moving the item
        double growX = 0.0, growY = 0.0;       // fractions of it growing the item
        bool fixed = false;                    // compute, but do not move the item
    };

    struct TDialogData {
        short dialId = 0;
        short minWidth = 0;
        short minHeight = 0;
    };

    CDialogResizer();
    ~CDialogResizer();

    // Remembers the window and, with `track`, reads its layout client size as the initial size
    // from which size changes are measured; without it the initial size is 0, 0.
    void SetDialogId(short id, bool track);
    // Registers one item with its fractions; false when the dialog manager does not know the
    // item (nothing is registered then) or the list could not grow.
    bool AddAdjustableItem(short dialId, short itemId, double moveX, double moveY, double growX, double growY,
                           bool fixed);
    // One item with its fractions, for registering a window's items from a table.
    struct Adjustment {
        short item;
        double moveX, moveY, growX, growY;
    };
    // Registers each item as AddAdjustableItem does (not fixed); false when any of them was not.
    bool AddAdjustableItems(short dialId, std::span<const Adjustment> adjustments);
    // Applies the size change (*dx, *dy when both are given, else the window's current one) to
    // every item; outside a grow session it wraps the moves in one move-grow session.
    void AdjustItems(bool inGrowSession, short* dx, short* dy);
    // The current size change against the initial size; 0, 0 without size tracking.
    void GetGrow(short* dx, short* dy);
    // Position of the window's minimum-size record, NotFound when there is none.
    unsigned int GetDialogDataIndex(short dialId) const;

    // Empties the item list; the minimum-size records stay.
    void Initialize();
    bool AddMoveableItem(short itemId, bool moveX, bool moveY);
    bool AddASizeableItem(short itemId, bool growX, bool growY);
    unsigned int GetItemIndex(short dialId, short itemId) const;
    // Copies the applied rectangle of the item into every non-null argument; false (nothing
    // written) when the item is not registered.
    bool GetItemGeometry(short dialId, short itemId, short* x, short* y, short* w, short* h) const;
    // The registered rectangle of the first item with that item id, whatever its window.
    bool GetItemOrigGeometry(short itemId, short* x0, short* y0, short* w0, short* h0) const;
    // Adds to the registered rectangle of the first item with that item id (saturating).
    bool GrowItemOrigGeometry(short itemId, short dx, short dy, short dw, short dh);

    short GetDialogId() const { return dialogId; }
    bool GetTrackSize() const { return trackSize; }
    short GetInitialWidth() const { return initialWidth; }
    short GetInitialHeight() const { return initialHeight; }
    unsigned int GetItemCount() const { return items.GetSize(); }
    const TDialogData* GetDialogData(short dialId) const;

    static constexpr unsigned int NotFound = 0xFFFFFFFFu;

    // Truncates toward zero into a short, saturating at its range; not-a-number gives 0.
    static short SaturateToShort(double value);
    // The smallest size of a window side (initial size `initial`) that keeps an item of size
    // `size` growing by `fraction` at MinItemSize or more; 0 when the item sets no minimum.
    static short MinimumCandidate(short initial, short size, double fraction);

private:
    short initialWidth;
    short initialHeight;
    TypVektor<TItemAdjustSpec> items;
    TypVektor<TDialogData> dialogs;
    short dialogId;
    bool trackSize;
};
