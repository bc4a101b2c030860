// DG functions for list boxes, pop-ups and tree views.
#include "DG.h"
#include "dg/Api.hpp"

#include <algorithm>

using namespace dg;

namespace {

// Builds the message prefix for list calls; Where("DGListSetItemHeight", 4) gives
// "DGListSetItemHeight: list 4", and callers append the reason.
std::string Where(const char* call, short item)
{
    return std::string(call) + ": list " + std::to_string(item);
}

// A part that was not found has been reported already: setting it does nothing, reading it gives the
// field's zero value.
template <class Part, class Field, class Value>
void Put(Part* part, Field Part::*field, const Value& value)
{
    if (part != nullptr)
        part->*field = value;
}

template <class Part, class Field>
Field Take(const Part* part, Field Part::*field)
{
    return part != nullptr ? part->*field : Field{};
}

// Looks up a dialog item and also requires it to be a list box, so every list call below rejects
// other kinds in one place. It returns nullptr after any report, and callers stop there.
Item* List(short dialId, short item, const char* call, Window** window = nullptr)
{
    Window* w = nullptr;
    // FindItem reports an unknown dialog or item itself, so this branch returns without a second
    // report.
    Item* target = M().FindItem(dialId, item, call, &w);
    if (target == nullptr)
        return nullptr;
    // The item exists but is of another kind. The message names that kind through KindName so the
    // wrong call can be seen in the log.
    if (target->kind != ItemKind::ListBox) {
        M().Violation(std::string(call) + ": item " + std::to_string(item) + " is a " + KindName(target->kind) +
                      ", not a list box");
        return nullptr;
    }
    // The window is written only when the item is a list box, so callers must not read it after a
    // nullptr result.
    if (window != nullptr)
        *window = w;
    return target;
}

// The numbered part of a list, pop-up or tree (numbers count from 1), or nullptr with the call reported.
template <class Part>
Part* Numbered(std::vector<Part>& parts, int number, const char* call, const char* owner, short ownerNumber,
               const char* noun)
{
    // Part numbers count from 1, so for a vector of 3 parts only 1, 2 and 3 pass. 0 and 4 are
    // reported with the owner and the noun, for example "list 5 has no row 4".
    if (number < 1 || number > static_cast<int>(parts.size())) {
        M().Violation(std::string(call) + ": " + owner + " " + std::to_string(ownerNumber) + " has no " + noun + " " +
                      std::to_string(number));
        return nullptr;
    }
    // Converts the 1-based number to the vector index. The pointer stays valid only until the
    // vector is resized, inserted into or erased from.
    return &parts[number - 1];
}

// Row, Tab and Header differ only in which vector of the list they search and the noun used in the
// report.
ListRow* Row(Item& list, short row, const char* call)
{
    return Numbered(list.list.rows, row, call, "list", list.number, "row");
}

TabField* Tab(Item& list, short tab, const char* call)
{
    return Numbered(list.list.tabs, tab, call, "list", list.number, "tab field");
}

HeaderItem* Header(Item& list, short header, const char* call)
{
    return Numbered(list.list.headers, header, call, "list", list.number, "header item");
}

// The ...Of helpers join the list lookup and the part lookup, so a setter or getter can hand their
// result straight to Put or Take.
ListRow* RowOf(short dialId, short item, short row, const char* call)
{
    Item* list = List(dialId, item, call);
    return list != nullptr ? Row(*list, row, call) : nullptr;
}

TabField* TabOf(short dialId, short item, short tab, const char* call)
{
    Item* list = List(dialId, item, call);
    return list != nullptr ? Tab(*list, tab, call) : nullptr;
}

HeaderItem* HeaderOf(short dialId, short item, short header, const char* call)
{
    Item* list = List(dialId, item, call);
    return list != nullptr ? Header(*list, header, call) : nullptr;
}

// A cell is addressed by row and tab field, and both numbers must be in range. Rows keep their own
// cell vectors, which may be shorter than the tab count.
ListCell* Cell(short dialId, short item, short row, short tab, const char* call)
{
    Item* list = List(dialId, item, call);
    if (list == nullptr)
        return nullptr;
    ListRow* r = Row(*list, row, call);
    // The tab is checked against the list's tab fields, not against the row's cells. A row with no
    // cells yet still accepts any tab the list has.
    if (r == nullptr || Tab(*list, tab, call) == nullptr)
        return nullptr;
    // Cells are created lazily. With a row holding 1 cell and tab 3, the row grows to 3 default
    // cells and cells[2] is returned. Reading a cell also grows the row this way.
    if (r->cells.size() < static_cast<size_t>(tab))
        r->cells.resize(tab);
    return &r->cells[tab - 1];
}

// Shared by the item and separator inserts, which differ only in the separator flag of the new
// row.
bool InsertRow(short dialId, short item, short row, bool separator, const char* call)
{
    Window* window = nullptr;
    Item* list = List(dialId, item, call, &window);
    if (list == nullptr)
        return false;
    auto& rows = list->list.rows;
    // DG_LIST_BOTTOM appends. Other positions run from 1 to count + 1, so with 4 rows, 5 also
    // appends and 6 is reported.
    if (row != DG_LIST_BOTTOM && (row < 1 || row > static_cast<int>(rows.size()) + 1)) {
        M().Violation(Where(call, item) + " cannot insert at row " + std::to_string(row) + " of " +
                      std::to_string(rows.size()));
        return false;
    }
    // Keeps the row count within the range of a short, which DGListGetItemCount and the selection
    // calls return.
    if (rows.size() >= 32767) {
        M().Violation(Where(call, item) + " is full");
        return false;
    }
    ListRow newRow;
    newRow.separator = separator;
    // Inserting before row - 1 shifts the rows from that position down by one. Their selection and
    // data move with them.
    rows.insert(row == DG_LIST_BOTTOM ? rows.end() : rows.begin() + (row - 1), newRow);
    // Items placed on tab fields are positioned again, since the rows have changed.
    M().PlaceOnTabItems(*window, *list);
    return true;
}

}  // namespace

bool DGListInsertItem(short dialId, short item, short row)
{
    return InsertRow(dialId, item, row, false, "DGListInsertItem");
}

bool DGListInsertSeparator(short dialId, short item, short row)
{
    return InsertRow(dialId, item, row, true, "DGListInsertSeparator");
}

// DG_ALL_ITEMS empties the list. Any other number must name an existing row, or it is reported and
// nothing is erased.
void DGListDeleteItem(short dialId, short item, short row)
{
    Window* window = nullptr;
    Item* list = List(dialId, item, "DGListDeleteItem", &window);
    if (list == nullptr)
        return;
    if (row == DG_ALL_ITEMS)
        list->list.rows.clear();
    else if (Row(*list, row, "DGListDeleteItem") != nullptr)
        list->list.rows.erase(list->list.rows.begin() + (row - 1));
    // PlaceOnTabItems is called whichever branch ran, including after a reported row.
    M().PlaceOnTabItems(*window, *list);
}

short DGListGetItemCount(short dialId, short item)
{
    Item* list = List(dialId, item, "DGListGetItemCount");
    // For a missing or wrong item the count is 0, the same as for an empty list.
    return list != nullptr ? static_cast<short>(list->list.rows.size()) : short(0);
}

void DGListSetItemUserData(short dialId, short item, short row, DGUserData value)
{
    // These setters and getters each pick one field of the row through Put and Take, so an unknown
    // row is reported by RowOf and the value is dropped or read as zero.
    Put(RowOf(dialId, item, row, "DGListSetItemUserData"), &ListRow::userData, value);
}

DGUserData DGListGetItemUserData(short dialId, short item, short row)
{
    return Take(RowOf(dialId, item, row, "DGListGetItemUserData"), &ListRow::userData);
}

void DGListSetItemStyle(short dialId, short item, short row, short style)
{
    Put(RowOf(dialId, item, row, "DGListSetItemStyle"), &ListRow::style, style);
}

short DGListGetItemStyle(short dialId, short item, short row)
{
    return Take(RowOf(dialId, item, row, "DGListGetItemStyle"), &ListRow::style);
}

void DGListSetItemStatus(short dialId, short item, short row, short status)
{
    Put(RowOf(dialId, item, row, "DGListSetItemStatus"), &ListRow::status, status);
}

short DGListGetItemStatus(short dialId, short item, short row)
{
    return Take(RowOf(dialId, item, row, "DGListGetItemStatus"), &ListRow::status);
}

// Row 0 clears the selection. Any other row must exist.
void DGListSelectItem(short dialId, short item, short row)
{
    Window* window = nullptr;
    Item* list = List(dialId, item, "DGListSelectItem", &window);
    if (list == nullptr)
        return;
    if (row == 0) {
        M().SelectRowsQuietly(*list, {});
        return;
    }
    ListRow* r = Row(*list, row, "DGListSelectItem");
    // Separator rows cannot be selected, and the call leaves them as they are without a report.
    if (r == nullptr || r->separator)
        return;
    // A single-select list drops its current selection first, so at most one row stays selected. A
    // multi-select list adds the row to the ones already selected.
    if (!list->list.multiSelect)
        M().SelectRowsQuietly(*list, {});
    r->selected = true;
    M().PlaceOnTabItems(*window, *list);
}

void DGListDeselectItem(short dialId, short item, short row)
{
    Item* list = List(dialId, item, "DGListDeselectItem");
    if (list == nullptr)
        return;
    if (row == 0)
        M().SelectRowsQuietly(*list, {});
    else if (ListRow* r = Row(*list, row, "DGListDeselectItem"))
        r->selected = false;
}

// Returns the number of the first selected row at or after startRow, or 0 when there is none.
// Values below 1 start at row 1. With rows 2 and 5 selected, startRow 3 gives 5 and startRow 6
// gives 0.
short DGListGetSelected(short dialId, short item, short startRow)
{
    Item* list = List(dialId, item, "DGListGetSelected");
    if (list == nullptr)
        return 0;
    const auto& rows = list->list.rows;
    for (int i = std::max<int>(startRow, 1); i <= static_cast<int>(rows.size()); ++i)
        if (rows[i - 1].selected)
            return static_cast<short>(i);
    return 0;
}

// Counts every selected row, in any order.
short DGListGetSelCount(short dialId, short item)
{
    Item* list = List(dialId, item, "DGListGetSelCount");
    if (list == nullptr)
        return 0;
    return static_cast<short>(
        std::count_if(list->list.rows.begin(), list->list.rows.end(), [](const ListRow& r) { return r.selected; }));
}

// Writes selected row numbers in ascending order into rows, at most maxCount of them, and returns
// how many it wrote. A maxCount of 0 or less writes nothing.
short DGListGetSelItems(short dialId, short item, short* rows, short maxCount)
{
    Item* list = List(dialId, item, "DGListGetSelItems");
    if (list == nullptr || rows == nullptr)
        return 0;
    short written = 0;
    for (size_t i = 0; i < list->list.rows.size() && written < maxCount; ++i)
        if (list->list.rows[i].selected)
            rows[written++] = static_cast<short>(i + 1);
    return written;
}

// Grows or shrinks the list's tab fields. New fields are default-constructed.
void DGListSetTabFieldCount(short dialId, short item, short count)
{
    Window* window = nullptr;
    Item* list = List(dialId, item, "DGListSetTabFieldCount", &window);
    if (list == nullptr)
        return;
    // A negative count would be converted to a huge size in the loop and the resize below, so it
    // is stopped here.
    if (count < 0) {
        M().Violation(Where("DGListSetTabFieldCount", item) + ": negative count");
        return;
    }
    // Items on fields that go away are taken off.
    for (size_t t = count; t < list->list.tabs.size(); ++t) {
        // Only fields from index count onward are removed. With 4 fields and count 2, fields 3 and
        // 4 are checked. The item number stored in a field indexes the window's items from 1.
        const short onTab = list->list.tabs[t].onTabItem;
        // Clearing onList and onTab breaks the item's link back to this list, so it no longer
        // counts as placed on a field.
        if (onTab > 0)
            window->items[onTab - 1].onList = window->items[onTab - 1].onTab = 0;
    }
    list->list.tabs.resize(count);
}

short DGListGetTabFieldCount(short dialId, short item)
{
    Item* list = List(dialId, item, "DGListGetTabFieldCount");
    return list != nullptr ? static_cast<short>(list->list.tabs.size()) : short(0);
}

// All six properties are written together, then the on-tab items are placed again because field
// bounds may have moved.
void DGListSetTabFieldData(short dialId, short item, short tab, short begin, short end, short justification,
                           short truncation, bool separator, bool enabled)
{
    Window* window = nullptr;
    Item* list = List(dialId, item, "DGListSetTabFieldData", &window);
    if (list == nullptr)
        return;
    if (TabField* field = Tab(*list, tab, "DGListSetTabFieldData")) {
        field->begin = begin;
        field->end = end;
        field->justification = justification;
        field->truncation = truncation;
        field->separator = separator;
        field->enabled = enabled;
        M().PlaceOnTabItems(*window, *list);
    }
}

// Each output pointer may be nullptr and is then skipped. When the list or the tab is not found,
// none of the outputs is written, so callers keep their own initial values.
void DGListGetTabFieldData(short dialId, short item, short tab, short* begin, short* end, short* justification,
                           short* truncation, bool* separator, bool* enabled)
{
    if (TabField* field = TabOf(dialId, item, tab, "DGListGetTabFieldData")) {
        if (begin != nullptr)
            *begin = field->begin;
        if (end != nullptr)
            *end = field->end;
        if (justification != nullptr)
            *justification = field->justification;
        if (truncation != nullptr)
            *truncation = field->truncation;
        if (separator != nullptr)
            *separator = field->separator;
        if (enabled != nullptr)
            *enabled = field->enabled;
    }
}

void DGListSetTabFieldOwnerDrawFlag(short dialId, short item, short tab, bool ownerDraw)
{
    Put(TabOf(dialId, item, tab, "DGListSetTabFieldOwnerDrawFlag"), &TabField::ownerDraw, ownerDraw);
}

bool DGListGetTabFieldOwnerDrawFlag(short dialId, short item, short tab)
{
    return Take(TabOf(dialId, item, tab, "DGListGetTabFieldOwnerDrawFlag"), &TabField::ownerDraw);
}

// Sets the three header flags in one call and places the on-tab items again.
void DGListSetHeaderFlags(short dialId, short item, bool shown, bool clickable, bool resizable)
{
    Window* window = nullptr;
    if (Item* list = List(dialId, item, "DGListSetHeaderFlags", &window)) {
        list->list.headerShown = shown;
        list->list.headerClickable = clickable;
        list->list.headerResizable = resizable;
        M().PlaceOnTabItems(*window, *list);
    }
}

// Resizing keeps existing header items and their text. New ones are default-constructed.
void DGListSetHeaderItemCount(short dialId, short item, short count)
{
    Item* list = List(dialId, item, "DGListSetHeaderItemCount");
    if (list == nullptr)
        return;
    if (count < 0)
        M().Violation(Where("DGListSetHeaderItemCount", item) + ": negative count");
    else
        list->list.headers.resize(count);
}

short DGListGetHeaderItemCount(short dialId, short item)
{
    Item* list = List(dialId, item, "DGListGetHeaderItemCount");
    return list != nullptr ? static_cast<short>(list->list.headers.size()) : short(0);
}

// Text is stored as UTF-8 in the model and converted back to a UniString when read.
void DGListSetHeaderItemText(short dialId, short item, short header, const GS::UniString& text)
{
    Put(HeaderOf(dialId, item, header, "DGListSetHeaderItemText"), &HeaderItem::text, U8(text));
}

GS::UniString DGListGetHeaderItemText(short dialId, short item, short header)
{
    return US(Take(HeaderOf(dialId, item, header, "DGListGetHeaderItemText"), &HeaderItem::text));
}

void DGListSetHeaderItemSize(short dialId, short item, short header, short size)
{
    Put(HeaderOf(dialId, item, header, "DGListSetHeaderItemSize"), &HeaderItem::size, size);
}

short DGListGetHeaderItemSize(short dialId, short item, short header)
{
    return Take(HeaderOf(dialId, item, header, "DGListGetHeaderItemSize"), &HeaderItem::size);
}

void DGListSetHeaderItemMinSize(short dialId, short item, short header, short minSize)
{
    Put(HeaderOf(dialId, item, header, "DGListSetHeaderItemMinSize"), &HeaderItem::minSize, minSize);
}

short DGListGetHeaderItemMinSize(short dialId, short item, short header)
{
    return Take(HeaderOf(dialId, item, header, "DGListGetHeaderItemMinSize"), &HeaderItem::minSize);
}

// Both values are written only when the header item exists.
void DGListSetHeaderItemFlags(short dialId, short item, short header, short flags, bool sizeable)
{
    if (HeaderItem* h = HeaderOf(dialId, item, header, "DGListSetHeaderItemFlags")) {
        h->flags = flags;
        h->sizeable = sizeable;
    }
}

// Null outputs are skipped, and nothing is written when the header is not found.
void DGListGetHeaderItemFlags(short dialId, short item, short header, short* flags, bool* sizeable)
{
    if (HeaderItem* h = HeaderOf(dialId, item, header, "DGListGetHeaderItemFlags")) {
        if (flags != nullptr)
            *flags = h->flags;
        if (sizeable != nullptr)
            *sizeable = h->sizeable;
    }
}

// Cell makes sure the row has a cell for this tab before the text is stored.
void DGListSetTabItemText(short dialId, short item, short row, short tab, const GS::UniString& text)
{
    Put(Cell(dialId, item, row, tab, "DGListSetTabItemText"), &ListCell::text, U8(text));
}

GS::UniString DGListGetTabItemText(short dialId, short item, short row, short tab)
{
    return US(Take(Cell(dialId, item, row, tab, "DGListGetTabItemText"), &ListCell::text));
}

// The icon is kept as an IconRef, which holds either its resource module and id or a shared copy
// of its pixels.
void DGListSetTabItemIcon(short dialId, short item, short row, short tab, const DG::Icon& icon)
{
    if (ListCell* cell = Cell(dialId, item, row, tab, "DGListSetTabItemIcon"))
        cell->icon = ToRef(icon);
}

// A missing cell gives a default DG::Icon.
DG::Icon DGListGetTabItemIcon(short dialId, short item, short row, short tab)
{
    ListCell* cell = Cell(dialId, item, row, tab, "DGListGetTabItemIcon");
    return cell != nullptr ? FromRef(cell->icon) : DG::Icon();
}

void DGListSetTabItemStyle(short dialId, short item, short row, short tab, short style)
{
    Put(Cell(dialId, item, row, tab, "DGListSetTabItemStyle"), &ListCell::style, style);
}

short DGListGetTabItemStyle(short dialId, short item, short row, short tab)
{
    return Take(Cell(dialId, item, row, tab, "DGListGetTabItemStyle"), &ListCell::style);
}

// Puts a dialog item on a tab field of the list, or with dialItem 0 empties the field. The field's
// onTabItem and the item's onList and onTab are kept as a two-way link, and every step below
// updates both sides.
void DGListSetDialItemOnTabField(short dialId, short item, short tab, short dialItem)
{
    Window* window = nullptr;
    Item* list = List(dialId, item, "DGListSetDialItemOnTabField", &window);
    if (list == nullptr)
        return;
    TabField* field = Tab(*list, tab, "DGListSetDialItemOnTabField");
    if (field == nullptr)
        return;
    // 0 means "no item". Other values must be numbers of items in the same window, and the list
    // cannot be placed on its own field.
    if (dialItem != 0 && (dialItem < 0 || dialItem > static_cast<int>(window->items.size()) || dialItem == item)) {
        M().Violation("DGListSetDialItemOnTabField: dialog " + std::to_string(dialId) + " has no item " +
                      std::to_string(dialItem) + " to put on list " + std::to_string(item));
        return;
    }
    // Take off what the field holds, and the new item from wherever it was.
    if (field->onTabItem > 0) {
        // The item that held the field loses its link to the field.
        Item& old = window->items[field->onTabItem - 1];
        old.onList = old.onTab = 0;
    }
    // The field is emptied before the new item is linked, so dialItem 0 leaves it empty.
    field->onTabItem = 0;
    if (dialItem > 0) {
        Item& onTab = window->items[dialItem - 1];
        // An item can sit on one field only. If it was on a field of another list (or of this
        // one), that field is emptied.
        if (onTab.onList > 0) {
            Item& otherList = window->items[onTab.onList - 1];
            // The range check guards against the other list having fewer tab fields than the
            // item's stored onTab.
            if (onTab.onTab >= 1 && onTab.onTab <= static_cast<int>(otherList.list.tabs.size()))
                otherList.list.tabs[onTab.onTab - 1].onTabItem = 0;
        }
        // With item 7 and tab 2, the item's onList becomes 7 and onTab 2, and tab field 2 records
        // the dialog item.
        onTab.onList = item;
        onTab.onTab = tab;
        list->list.tabs[tab - 1].onTabItem = dialItem;
    }
    // Positions are recomputed for this list only, not for a list the item was taken from.
    M().PlaceOnTabItems(*window, *list);
}

short DGListGetDialItemOnTabField(short dialId, short item, short tab)
{
    return Take(TabOf(dialId, item, tab, "DGListGetDialItemOnTabField"), &TabField::onTabItem);
}

// Returns the stored row height, or 0 when the item is not a list box.
short DGListGetItemHeight(short dialId, short item)
{
    Item* list = List(dialId, item, "DGListGetItemHeight");
    return list != nullptr ? list->list.rowHeight : short(0);
}

// Only positive heights are stored. Zero or negative values are reported and the old height stays.
void DGListSetItemHeight(short dialId, short item, short height)
{
    if (Item* list = List(dialId, item, "DGListSetItemHeight")) {
        if (height <= 0)
            M().Violation(Where("DGListSetItemHeight", item) + ": row height must be positive");
        else
            list->list.rowHeight = height;
    }
}

// The rectangle width is kept wider than a short, so it is clamped. 40000 is returned as 32767.
short DGListGetItemWidth(short dialId, short item)
{
    Item* list = List(dialId, item, "DGListGetItemWidth");
    return list != nullptr ? Saturate(list->rect.width) : short(0);
}

// The draw-off counter nests. After two disables, one enable leaves it at 1, and extra enables
// stop at 0.
void DGListEnableDraw(short dialId, short item)
{
    if (Item* list = List(dialId, item, "DGListEnableDraw"))
        list->list.drawOff = std::max(0, list->list.drawOff - 1);
}

// Shares the list's counter with DGDisableDraw, which uses the same field for list boxes.
void DGListDisableDraw(short dialId, short item)
{
    if (Item* list = List(dialId, item, "DGListDisableDraw"))
        ++list->list.drawOff;
}

// --- pop-ups ------------------------------------------------------------------------------

namespace {

// Looks the item up through FindItemOf, which is given the pop-up kind and the call name for its
// report.
Item* PopUp(short dialId, short item, const char* call)
{
    return M().FindItemOf(dialId, item, ItemKind::PopUp, call);
}

// Entries are numbered from 1, like list rows.
PopUpEntry* Entry(Item& popup, short position, const char* call)
{
    return Numbered(popup.popup, position, call, "pop-up", popup.number, "entry");
}

PopUpEntry* EntryOf(short dialId, short item, short position, const char* call)
{
    Item* popup = PopUp(dialId, item, call);
    return popup != nullptr ? Entry(*popup, position, call) : nullptr;
}

// Shared by the item and separator inserts. After the insert, the selected number is shifted so
// that it still names the same entry.
void InsertEntry(short dialId, short item, short position, bool separator, const char* call)
{
    Item* popup = PopUp(dialId, item, call);
    if (popup == nullptr)
        return;
    auto& entries = popup->popup;
    // DG_POPUP_BOTTOM appends. Other positions run from 1 to count + 1.
    if (position != DG_POPUP_BOTTOM && (position < 1 || position > static_cast<int>(entries.size()) + 1)) {
        M().Violation(std::string(call) + ": pop-up " + std::to_string(item) + " cannot insert at " +
                      std::to_string(position));
        return;
    }
    PopUpEntry entry;
    entry.separator = separator;
    // at is the 0-based index of the new entry. Appending to 3 entries gives at 3, which is entry
    // number 4.
    const size_t at = position == DG_POPUP_BOTTOM ? entries.size() : static_cast<size_t>(position - 1);
    entries.insert(entries.begin() + at, entry);
    // A pop-up with no selection takes the first non-separator entry inserted. Otherwise, a
    // selection at or after the new position moves down by one. With entry 2 selected, inserting
    // at position 2 selects entry 3, which is the same entry as before.
    if (popup->popupSelected == 0 && !separator)
        popup->popupSelected = static_cast<short>(at + 1);
    else if (popup->popupSelected >= static_cast<short>(at + 1))
        ++popup->popupSelected;
}

}  // namespace

void DGPopUpInsertItem(short dialId, short item, short position)
{
    InsertEntry(dialId, item, position, false, "DGPopUpInsertItem");
}

void DGPopUpInsertSeparator(short dialId, short item, short position)
{
    InsertEntry(dialId, item, position, true, "DGPopUpInsertSeparator");
}

// DG_ALL_ITEMS empties the pop-up and clears its selection. Otherwise the position must name an
// entry.
void DGPopUpDeleteItem(short dialId, short item, short position)
{
    Item* popup = PopUp(dialId, item, "DGPopUpDeleteItem");
    if (popup == nullptr)
        return;
    if (position == DG_ALL_ITEMS) {
        popup->popup.clear();
        popup->popupSelected = 0;
        return;
    }
    if (Entry(*popup, position, "DGPopUpDeleteItem") == nullptr)
        return;
    popup->popup.erase(popup->popup.begin() + (position - 1));
    // Keeps the selection on the same entry where it can. With 4 entries and entry 3 selected,
    // deleting entry 2 selects 2. Deleting entry 3 leaves 3, which is now the old entry 4.
    // Deleting the last selected entry moves the selection to the new last entry.
    if (popup->popupSelected > position || popup->popupSelected > static_cast<short>(popup->popup.size()))
        --popup->popupSelected;
    // A non-empty pop-up always gets a selection. An empty one keeps 0.
    if (popup->popupSelected == 0 && !popup->popup.empty())
        popup->popupSelected = 1;
}

short DGPopUpGetItemCount(short dialId, short item)
{
    Item* popup = PopUp(dialId, item, "DGPopUpGetItemCount");
    return popup != nullptr ? static_cast<short>(popup->popup.size()) : short(0);
}

void DGPopUpSetItemText(short dialId, short item, short position, const GS::UniString& text)
{
    Put(EntryOf(dialId, item, position, "DGPopUpSetItemText"), &PopUpEntry::text, U8(text));
}

GS::UniString DGPopUpGetItemText(short dialId, short item, short position)
{
    return US(Take(EntryOf(dialId, item, position, "DGPopUpGetItemText"), &PopUpEntry::text));
}

void DGPopUpSetItemUserData(short dialId, short item, short position, DGUserData value)
{
    Put(EntryOf(dialId, item, position, "DGPopUpSetItemUserData"), &PopUpEntry::userData, value);
}

DGUserData DGPopUpGetItemUserData(short dialId, short item, short position)
{
    return Take(EntryOf(dialId, item, position, "DGPopUpGetItemUserData"), &PopUpEntry::userData);
}

// An invalid position is reported by Entry and the selection stays as it was.
void DGPopUpSelectItem(short dialId, short item, short position)
{
    if (Item* popup = PopUp(dialId, item, "DGPopUpSelectItem"))
        if (Entry(*popup, position, "DGPopUpSelectItem") != nullptr)
            popup->popupSelected = position;
}

// 0 means no entry is selected, or the item was not found.
short DGPopUpGetSelected(short dialId, short item)
{
    Item* popup = PopUp(dialId, item, "DGPopUpGetSelected");
    return popup != nullptr ? popup->popupSelected : short(0);
}

// --- tree views ---------------------------------------------------------------------------

namespace {

// Tree views are found the same way as pop-ups, through FindItemOf with the tree-view kind.
Item* Tree(short dialId, short item, const char* call)
{
    return M().FindItemOf(dialId, item, ItemKind::TreeView, call);
}

// Tree items are addressed by their id, not by position. The search is linear over all nodes, and
// an unknown id is reported.
TreeNode* Node(Item& tree, int id, const char* call)
{
    for (TreeNode& node : tree.tree)
        if (node.id == id)
            return &node;
    M().Violation(std::string(call) + ": tree view " + std::to_string(tree.number) + " has no item " +
                  std::to_string(id));
    return nullptr;
}

TreeNode* NodeOf(short dialId, short item, int treeItem, const char* call)
{
    Item* tree = Tree(dialId, item, call);
    return tree != nullptr ? Node(*tree, treeItem, call) : nullptr;
}

}  // namespace

// Adds a node under parent, or at top level for DG_TVI_ROOT, and returns its new id. DG_TVI_NONE
// signals a missing tree or parent.
int DGTreeViewInsertItem(short dialId, short item, int parent)
{
    Item* tree = Tree(dialId, item, "DGTreeViewInsertItem");
    if (tree == nullptr)
        return DG_TVI_NONE;
    if (parent != DG_TVI_ROOT && Node(*tree, parent, "DGTreeViewInsertItem") == nullptr)
        return DG_TVI_NONE;
    TreeNode node;
    // Ids come from the tree's counter, which this code only increases, so a deleted node's id is
    // not handed out again.
    node.id = tree->nextTreeId++;
    node.parent = parent;
    // Appending keeps children in insertion order, which DGTreeViewGetItem uses for child and
    // sibling order.
    tree->tree.push_back(node);
    return node.id;
}

// Deletes the node together with all of its descendants.
void DGTreeViewDeleteItem(short dialId, short item, int treeItem)
{
    Item* tree = Tree(dialId, item, "DGTreeViewDeleteItem");
    if (tree == nullptr || Node(*tree, treeItem, "DGTreeViewDeleteItem") == nullptr)
        return;
    // doomed grows while it is scanned, so the indexed loop also picks up grandchildren. Deleting
    // 1, with children 2 and 3 and 3's child 4, collects {1, 2, 3, 4}.
    std::vector<int> doomed{treeItem};
    for (size_t i = 0; i < doomed.size(); ++i)
        for (const TreeNode& node : tree->tree)
            if (node.parent == doomed[i])
                doomed.push_back(node.id);
    // All collected nodes are removed in one pass over the vector.
    std::erase_if(tree->tree, [&](const TreeNode& node) {
        return std::find(doomed.begin(), doomed.end(), node.id) != doomed.end();
    });
}

// Walks the tree from treeItem by relation. DG_TVI_ROOT stands for the invisible top, which has
// children but no parent or siblings.
int DGTreeViewGetItem(short dialId, short item, int treeItem, short relation)
{
    Item* tree = Tree(dialId, item, "DGTreeViewGetItem");
    if (tree == nullptr)
        return DG_TVI_NONE;
    if (treeItem != DG_TVI_ROOT && Node(*tree, treeItem, "DGTreeViewGetItem") == nullptr)
        return DG_TVI_NONE;
    auto& nodes = tree->tree;
    switch (relation) {
        // The first child is the earliest node in the vector with this parent. For DG_TVI_ROOT,
        // that is the first top-level node.
        case DG_TVG_CHILD:
            for (const TreeNode& node : nodes)
                if (node.parent == treeItem)
                    return node.id;
            return DG_TVI_NONE;
        case DG_TVG_PARENT: {
            if (treeItem == DG_TVI_ROOT)
                return DG_TVI_NONE;
            // The node was checked above, so Node cannot fail here. A top-level node has the root
            // as parent and returns DG_TVI_NONE, not DG_TVI_ROOT.
            const int parent = Node(*tree, treeItem, "DGTreeViewGetItem")->parent;
            return parent == DG_TVI_ROOT ? DG_TVI_NONE : parent;
        }
        case DG_TVG_NEXT:
        case DG_TVG_PREV: {
            if (treeItem == DG_TVI_ROOT)
                return DG_TVI_NONE;
            const int parent = Node(*tree, treeItem, "DGTreeViewGetItem")->parent;
            // Siblings are all nodes with the same parent, in vector order, including treeItem
            // itself.
            std::vector<int> siblings;
            for (const TreeNode& node : nodes)
                if (node.parent == parent)
                    siblings.push_back(node.id);
            // treeItem is always among its siblings, so at points to it.
            auto at = std::find(siblings.begin(), siblings.end(), treeItem);
            if (relation == DG_TVG_NEXT)
                return at + 1 == siblings.end() ? DG_TVI_NONE : *(at + 1);
            // The previous sibling, or DG_TVI_NONE for the first one.
            return at == siblings.begin() ? DG_TVI_NONE : *(at - 1);
        }
        default: M().Violation("DGTreeViewGetItem: unknown relation " + std::to_string(relation)); return DG_TVI_NONE;
    }
}

// The text and user data of a node use Put and Take, so an unknown id is reported and a read gives
// an empty string or zero.
void DGTreeViewSetItemText(short dialId, short item, int treeItem, const GS::UniString& text)
{
    Put(NodeOf(dialId, item, treeItem, "DGTreeViewSetItemText"), &TreeNode::text, U8(text));
}

GS::UniString DGTreeViewGetItemText(short dialId, short item, int treeItem)
{
    return US(Take(NodeOf(dialId, item, treeItem, "DGTreeViewGetItemText"), &TreeNode::text));
}

void DGTreeViewSetItemUserData(short dialId, short item, int treeItem, DGUserData value)
{
    Put(NodeOf(dialId, item, treeItem, "DGTreeViewSetItemUserData"), &TreeNode::userData, value);
}

DGUserData DGTreeViewGetItemUserData(short dialId, short item, int treeItem)
{
    return Take(NodeOf(dialId, item, treeItem, "DGTreeViewGetItemUserData"), &TreeNode::userData);
}
