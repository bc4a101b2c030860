// The update record of an owner-drawn list field (message DG_MSG_UPDATE on a list box).
#pragma once

#include "DG/NativeContext.hpp"

namespace DG {

class ListBoxUpdateEventArg {
public:
    ListBoxUpdateEventArg(short row, short tabField, short left, short top, short right, short bottom,
                          NewDisplay::NativeContext* context)
        : row(row), tabField(tabField), left(left), top(top), right(right), bottom(bottom), context(context)
    {}

    // The 1-based row and tab field being drawn.
    short GetListItem() const { return row; }
    short GetTabFieldIndex() const { return tabField; }
    // The field's rectangle in the list's coordinates (0, 0 at the top left of the first row).
    short GetLeft() const { return left; }
    short GetTop() const { return top; }
    short GetRight() const { return right; }
    short GetBottom() const { return bottom; }
    short GetWidth() const { return static_cast<short>(right - left); }
    short GetHeight() const { return static_cast<short>(bottom - top); }
    NewDisplay::NativeContext& GetDrawContext() const { return *context; }

private:
    short row, tabField;
    short left, top, right, bottom;
    NewDisplay::NativeContext* context;
};

}  // namespace DG
