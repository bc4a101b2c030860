/*
 * Builds dialog, menu and icon helpers on the host's dialog manager (the DG calls), its resource
 * string lists and its menu API. Alerts and pop-ups take their texts from string lists by index,
 * and pop-up and tree searches walk items by their 1-based positions. The list helpers read each
 * tab field's extent, then either resize the items placed on the fields or rewrite the fields from
 * the right edge. Menu changes read the item's current flag set and write it back with one bit
 * changed. Attribute icons are rendered into an ARGB pixel buffer before being wrapped as an icon,
 * and every function is static and keeps no state between calls.
 */
#include "UInterface.hpp"

#include "ACAPI/MenuItemText.hpp"
#include "ACAPI/Report.hpp"
#include "UC.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Looks up item `index` of string list `listId`; NoText skips the lookup, so that alert text stays
// empty.
GS::UniString ListText(int listId, int index, GSResModule module, ResStringType type)
{
    GS::UniString text;
    if (index != UInterface::NoText)
        RSGetIndString(&text, listId, index, module, type);  // a missing text stays empty
    return text;
}

// Reads the item's whole flag set and writes it back with only `flag` set or cleared, so the
// item's other flags survive; a failed read returns its error and nothing is written.
GSErrCode ChangeMenuFlag(int menuResId, int itemIndex, GSFlags flag, bool set)
{
    API_MenuItemRef item;
    item.menuResID = static_cast<short>(menuResId);
    item.itemIndex = static_cast<short>(itemIndex);
    GSFlags flags = 0;
    const GSErrCode err = ACAPI_MenuItem_GetMenuItemFlags(&item, &flags);
    if (err != NoError)
        return err;
    flags = set ? (flags | flag) : (flags & ~flag);
    return ACAPI_MenuItem_SetMenuItemFlags(&item, &flags);
}

// Packs the components into one word with alpha in the top byte: alpha 255, red 16, green 32, blue
// 48 give 0xFF102030.
std::uint32_t ToARGB(const GX_ARGBColor& c)
{
    return (static_cast<std::uint32_t>(c.alpha) << 24) | (static_cast<std::uint32_t>(c.red) << 16) |
           (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}

// Scales a 0..1 component to 0..255 by truncation: 0.5 gives 127, 1.0 gives 255.
std::uint32_t Component(double value)
{
    // Components outside 0..1 are clamped rather than wrapped into another colour.
    return static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 255.0);
}

}  // namespace

// All six texts come from the same list, module and string type, and DGAlert's result is passed
// back unchanged.
int UInterface::AlertBox(short alertType, int listId, int titleIndex, int largeTextIndex, int smallTextIndex,
                         int button1Index, int button2Index, int button3Index, GSResModule resModule,
                         ResStringType stringType)
{
    return DGAlert(
        alertType, ListText(listId, titleIndex, resModule, stringType),
        ListText(listId, largeTextIndex, resModule, stringType),
        ListText(listId, smallTextIndex, resModule, stringType), ListText(listId, button1Index, resModule, stringType),
        ListText(listId, button2Index, resModule, stringType), ListText(listId, button3Index, resModule, stringType));
}

bool UInterface::SelectPopupText(short dialId, short popupItem, const GS::UniString& text)
{
    // Pop-up entries are numbered from 1, so the loop runs 1..count; an empty pop-up returns false
    // without touching the selection.
    const short count = DGPopUpGetItemCount(dialId, popupItem);
    for (short i = 1; i <= count; ++i) {
        if (DGPopUpGetItemText(dialId, popupItem, i) == text) {
            DGSetItemValLong(dialId, popupItem, i);
            return true;
        }
    }
    return false;
}

bool UInterface::SelectPopupText(short dialId, short popupItem, const char* text)
{
    if (text == nullptr)
        return false;
    const short count = DGPopUpGetItemCount(dialId, popupItem);
    for (short i = 1; i <= count; ++i) {
        // Each entry is converted to UTF-8 and compared as a std::string with the C string, so the
        // match is byte for byte.
        if (DGPopUpGetItemText(dialId, popupItem, i).ToUtf8() == text) {
            DGSetItemValLong(dialId, popupItem, i);
            return true;
        }
    }
    return false;
}

bool UInterface::SelectUCPopupText(short dialId, short popupItem, const GS::UniString& text)
{
    // The same walk, through the UC pop-up's own count, text and select calls, with IsEqual doing
    // the comparison.
    const short count = UCPopupGetItemCount(dialId, popupItem);
    for (short i = 1; i <= count; ++i) {
        if (UCPopupGetItemText(dialId, popupItem, i).IsEqual(text)) {
            UCPopupSelectItem(dialId, popupItem, i);
            return true;
        }
    }
    return false;
}

void UInterface::UpdateOnTabItems(short dialId, short listItem, short margin)
{
    // Row height and list width are read once; each field with an item is then resized by the
    // difference between the wanted size and the item's current rectangle.
    const short rowHeight = DGListGetItemHeight(dialId, listItem);
    const short width = DGListGetItemWidth(dialId, listItem);
    const short count = DGListGetTabFieldCount(dialId, listItem);
    for (short tab = 1; tab <= count; ++tab) {
        const short item = DGListGetDialItemOnTabField(dialId, listItem, tab);
        // Item 0 or less means nothing is placed on the field.
        if (item <= 0)
            continue;
        short begin = 0, end = 0, justification = 0, truncation = 0;
        bool separator = false, enabled = true;
        DGListGetTabFieldData(dialId, listItem, tab, &begin, &end, &justification, &truncation, &separator, &enabled);
        // A field running past the list's right edge is cut at the edge, so its item does not
        // stick out: field 250..320 in a 300-wide list is sized as 250..300.
        if (begin < width && width < end)
            end = width;
        short left = 0, top = 0, right = 0, bottom = 0;
        // An item whose rectangle cannot be read is left as it is.
        if (!DGGetItemRect(dialId, item, &left, &top, &right, &bottom))
            continue;
        // Example: field 10..110, margin 4 and an item 80 wide give dw = 100 - 4 - 80 = 16; row
        // height 20 and an item 14 high give dh = 16 - 14 = 2. The sums are done in int and
        // clamped to the short range that DGGrowItem takes.
        const int dw = (end - begin - margin) - (right - left);
        const int dh = (rowHeight - margin) - (bottom - top);
        DGGrowItem(dialId, item, static_cast<short>(std::clamp(dw, -32768, 32767)),
                   static_cast<short>(std::clamp(dh, -32768, 32767)));
    }
}

void UInterface::UpdateHeaderSizes(short dialId, short listItem)
{
    const short width = DGListGetItemWidth(dialId, listItem);
    const short count = DGListGetTabFieldCount(dialId, listItem);
    if (count <= 0)
        return;
    const short headers = DGListGetHeaderItemCount(dialId, listItem);
    short right = width;
    // Walks from the last field to the first; `right` carries the begin of the field just placed,
    // so each field ends where its right neighbour begins and the last field ends at the list
    // width.
    for (short tab = count; tab >= 1; --tab) {
        short begin = 0, end = 0, justification = 0, truncation = 0;
        bool separator = false, enabled = true;
        DGListGetTabFieldData(dialId, listItem, tab, &begin, &end, &justification, &truncation, &separator, &enabled);
        short flags = 0, minSize = 0;
        bool sizeable = false;
        // A field without a header item has no minimum and is not sizeable.
        if (tab <= headers) {
            DGListGetHeaderItemFlags(dialId, listItem, tab, &flags, &sizeable);
            minSize = DGListGetHeaderItemMinSize(dialId, listItem, tab);
        }
        end = right;
        // Example: in a list 300 wide, a last field that is sizeable, begins at 150 and has a
        // minimum of 50 stays 150..300; the field before it, not sizeable with a minimum of 40,
        // becomes 110..150. A field without a header item has a minimum of 0 and so ends up with
        // zero width.
        if (!(sizeable && begin + minSize <= end))
            begin = static_cast<short>(end - minSize);
        DGListSetTabFieldData(dialId, listItem, tab, begin, end, justification, truncation, separator, enabled);
        right = begin;
    }
}

void UInterface::HideOnTabs(short dialId, short listItem)
{
    const short count = DGListGetTabFieldCount(dialId, listItem);
    // Item 0 stands for no item, the same value UpdateOnTabItems skips.
    for (short tab = 1; tab <= count; ++tab)
        DGListSetDialItemOnTabField(dialId, listItem, tab, 0);
}

GSErrCode UInterface::CheckMenuI(int menuResId, int itemIndex, bool check)
{
    return ChangeMenuFlag(menuResId, itemIndex, API_MenuItemChecked, check);
}

GSErrCode UInterface::DisableMenuItem(int menuResId, int itemIndex, bool disable)
{
    return ChangeMenuFlag(menuResId, itemIndex, API_MenuItemDisabled, disable);
}

// A null text becomes an empty item text instead of being passed on.
GSErrCode UInterface::SetMenuText(int menuResId, int itemIndex, const char* text)
{
    API_MenuItemRef item;
    item.menuResID = static_cast<short>(menuResId);
    item.itemIndex = static_cast<short>(itemIndex);
    return ACAPI_MenuItem_SetMenuItemText(&item, GS::UniString(text != nullptr ? text : ""));
}

void UInterface::FillPopUpFromResource(short dialId, short popupItem, int listId, int maxCount, GSResModule resModule)
{
    // Old entries are removed first, so repeated calls do not pile up entries.
    if (DGPopUpGetItemCount(dialId, popupItem) > 0)
        DGPopUpDeleteItem(dialId, popupItem, DG_ALL_ITEMS);
    // With maxCount 0 or less, only a missing string ends the loop; with maxCount 3 and a list of
    // 5 strings, entries 1..3 are added.
    for (int i = 1; maxCount <= 0 || i <= maxCount; ++i) {
        GS::UniString text;
        if (!RSGetIndString(&text, listId, i, resModule, RST_Fixed))
            break;
        DGPopUpInsertItem(dialId, popupItem, DG_POPUP_BOTTOM);
        // The entry just inserted at the bottom is the last one, so the new count is its position.
        const short position = DGPopUpGetItemCount(dialId, popupItem);
        DGPopUpSetItemText(dialId, popupItem, position, text);
        // Storing the list index as user data lets a selection be mapped back to its string.
        DGPopUpSetItemUserData(dialId, popupItem, position, i);
    }
}

void UInterface::SetItemText(short dialId, short item, int listId, int index, GSResModule resModule)
{
    GS::UniString text;
    // A missing string leaves the item's current text in place.
    if (RSGetIndString(&text, listId, index, resModule))
        DGSetItemText(dialId, item, text);
}

void UInterface::ResMessage(short listId, short index, GSResModule resModule)
{
    GS::UniString text;
    // Empty strings are skipped as well as missing ones.
    if (RSGetIndString(&text, listId, index, resModule) && !text.IsEmpty())
        ACAPI_WriteReport(text, true);
}

int UInterface::SearchInTreeView(short dialId, short treeItem, int startItem, DGUserData userData)
{
    // Goes over the direct children of `startItem` (first child, then next siblings); each child's
    // subtree is searched before the child itself is compared, so the result is the first match in
    // post-order.
    for (int child = DGTreeViewGetItem(dialId, treeItem, startItem, DG_TVG_CHILD); child != DG_TVI_NONE;
         child = DGTreeViewGetItem(dialId, treeItem, child, DG_TVG_NEXT)) {
        const int deeper = SearchInTreeView(dialId, treeItem, child, userData);
        if (deeper != DG_TVI_NONE)
            return deeper;
        if (DGTreeViewGetItemUserData(dialId, treeItem, child) == userData)
            return child;
    }
    return DG_TVI_NONE;
}

DG::Icon UInterface::CreateAttributeIcon(API_AttrTypeID type, short index)
{
    API_Attribute attribute;
    attribute.header.typeID = type;
    attribute.header.index = index;
    // A failed read gives the same empty icon (own module, id -1) that the other overload returns.
    if (ACAPI_Attribute_Get(&attribute) != NoError)
        return DG::Icon(ACAPI_GetOwnResModule(), -1);
    // A default-constructed colour with every component 0, used for both frame edges of a
    // one-pixel frame.
    const GX_ARGBColor black;
    return CreateAttributeIcon(&attribute, 16, 16, 1, &black, &black);
}

DG::Icon UInterface::CreateAttributeIcon(const API_Attribute* attribute, short width, short height, short frameWidth,
                                         const GX_ARGBColor* frameColour1, const GX_ARGBColor* frameColour2)
{
    const DG::Icon empty(ACAPI_GetOwnResModule(), -1);
    if (attribute == nullptr || width <= 0 || height <= 0)
        return empty;
    // A frame needs both colours; a frameWidth of 0 or less needs neither.
    if (frameWidth >= 1 && (frameColour1 == nullptr || frameColour2 == nullptr))
        return empty;
    const API_AttrTypeID type = attribute->header.typeID;
    if (type != API_FilltypeID && type != API_MaterialID)
        return empty;

    // Row-major buffer with one ARGB word per pixel; `at` maps (x, y) to y * width + x.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    auto at = [&](int x, int y) -> std::uint32_t& { return pixels[static_cast<std::size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (type == API_MaterialID) {
                // A surface fills every pixel with its opaque surface colour.
                const API_RGBColor& rgb = attribute->material.surfaceRGB;
                at(x, y) =
                    0xFF000000u | (Component(rgb.f_red) << 16) | (Component(rgb.f_green) << 8) | Component(rgb.f_blue);
            } else {
                // A fill tiles its 8 x 8 bit pattern, most significant bit leftmost: pixel (10, 3)
                // reads bitPat[3] & 0x20. A set bit paints opaque black and a clear bit opaque
                // white.
                const bool set = (attribute->filltype.bitPat[y % 8] & (0x80 >> (x % 8))) != 0;
                at(x, y) = set ? 0xFF000000u : 0xFFFFFFFFu;
            }
        }
    }
    // Ring k runs from (k, k) to (width-1-k, height-1-k), and the loop stops at frameWidth or
    // where rings would cross (at most 8 rings in 16 x 16). The top and left edges are painted
    // before the bottom and right, so the top-right and bottom-left corners take the dark colour.
    for (int k = 0; k < frameWidth && k < width - k && k < height - k; ++k) {
        const int left = k, top = k, right = width - 1 - k, bottom = height - 1 - k;
        const std::uint32_t light = ToARGB(*frameColour2), dark = ToARGB(*frameColour1);
        for (int x = left; x <= right; ++x)
            at(x, top) = light;
        for (int y = top; y <= bottom; ++y)
            at(left, y) = light;
        for (int x = left; x <= right; ++x)
            at(x, bottom) = dark;
        for (int y = top; y <= bottom; ++y)
            at(right, y) = dark;
    }
    return DG::Icon::FromPixels(width, height, std::move(pixels));
}
