// DG functions for windows, items, alerts, choosers and numbers (lists and pop-ups are in
// DGLists.cpp). Each checks its dialog id and item number through the manager, which records a
// violation for anything that is not there.
#include "DG.h"
#include "dg/Api.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

using dg::Item;
using dg::ItemKind;
using dg::Window;

namespace dg {

// All DG calls share the one manager that Manager::Get returns, and with it their windows, answer
// queues and violation records.
Manager& M()
{
    return Manager::Get();
}

// The model stores all text as UTF-8. These two helpers convert at the API boundary.
std::string U8(const GS::UniString& text)
{
    return text.ToUtf8();
}

GS::UniString US(const std::string& text)
{
    return GS::UniString::FromUtf8(text);
}

// The resource module and id are always copied. Pixels are copied only for icons that have them,
// into one shared read-only buffer, so copies of the IconRef share it.
IconRef ToRef(const DG::Icon& icon)
{
    IconRef ref;
    ref.module = icon.GetResourceModule();
    ref.id = icon.GetResourceId();
    if (icon.HasPixels()) {
        ref.pixels = std::make_shared<const std::vector<std::uint32_t>>(*icon.GetPixels());
        ref.width = icon.GetWidth();
        ref.height = icon.GetHeight();
    }
    return ref;
}

DG::Icon FromRef(const IconRef& ref)
{
    // Pixels take priority, so an icon built from pixels comes back as a pixel icon and not
    // through its resource id.
    if (ref.pixels != nullptr)
        return DG::Icon::FromPixels(ref.width, ref.height, *ref.pixels);
    return DG::Icon(ref.module, ref.id);
}

short Saturate(long long value)
{
    // Clamps to the short range. 40000 gives 32767 and -50000 gives -32768, instead of wrapping
    // around.
    return static_cast<short>(std::clamp<long long>(value, -32768, 32767));
}

// Lays the GUID out as 16 bytes, with data1, data2 and data3 most significant byte first and data4
// as it is. data1 = 0x01020304 gives bytes 01 02 03 04. The array serves as a comparable key, for
// the docked map and for palettes.
std::array<unsigned char, 16> GuidBytes(const API_Guid& guid)
{
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(guid.data1 >> (24 - 8 * i));
    bytes[4] = static_cast<unsigned char>(guid.data2 >> 8);
    bytes[5] = static_cast<unsigned char>(guid.data2);
    bytes[6] = static_cast<unsigned char>(guid.data3 >> 8);
    bytes[7] = static_cast<unsigned char>(guid.data3);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = guid.data4[i];
    return bytes;
}

std::string NumberText(double value)
{
    // NaN and infinities are shown as "-", since to_chars would write text that ParseReal may not
    // read back.
    if (!std::isfinite(value))
        return "-";
    char buffer[64];
    // to_chars without a precision writes the shortest text that reads back as the same double, so
    // 0.1 gives "0.1" and 1e21 gives "1e+21". 64 characters are enough for any double in this
    // form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace dg

using namespace dg;

// --- windows ------------------------------------------------------------------------------

short DGModalDialog(GSResModule layoutModule, short layoutId, GSResModule stringModule, DGDialCallBack handler,
                    DGUserData userData)
{
    return M().OpenModal(layoutModule, layoutId, stringModule, handler, userData);
}

short DGModelessInit(GSResModule layoutModule, short layoutId, GSResModule stringModule, DGDialCallBack handler,
                     DGUserData userData, short)
{
    // The trailing short is ignored. A plain modeless dialog is opened with false and an empty
    // GUID key.
    return M().OpenModeless(layoutModule, layoutId, stringModule, handler, userData, false, {});
}

short DGCreateDockablePalette(GSResModule layoutModule, short layoutId, GSResModule stringModule,
                              DGDialCallBack handler, DGUserData userData, const API_Guid& paletteGuid)
{
    // A palette is opened as modeless with true and its GUID bytes, the same key that
    // DGIsPaletteDocked looks up.
    return M().OpenModeless(layoutModule, layoutId, stringModule, handler, userData, true, GuidBytes(paletteGuid));
}

// Finds a window for calls that are meant only for modeless dialogs and palettes. A modal dialog
// is reported and nullptr returned.
static Window* Modeless(short dialId, const char* call)
{
    Window* window = M().FindWindow(dialId, call);
    if (window != nullptr && window->kind == WindowKind::Modal) {
        M().Violation(std::string(call) + ": dialog " + std::to_string(dialId) + " is a modal dialog");
        return nullptr;
    }
    return window;
}

void DGBeginProcessEvents(short dialId)
{
    if (Window* window = Modeless(dialId, "DGBeginProcessEvents"))
        window->processing = true;
}

void DGShowModelessDialog(short dialId, short)
{
    if (Window* window = Modeless(dialId, "DGShowModelessDialog"))
        window->visible = true;
}

void DGHideModelessDialog(short dialId)
{
    if (Window* window = Modeless(dialId, "DGHideModelessDialog"))
        window->visible = false;
}

void DGModelessClose(short dialId)
{
    if (Window* window = Modeless(dialId, "DGModelessClose"))
        M().CloseWindow(*window, 0, 0);
}

// The mirror of Modeless: only a modal dialog may be aborted. It is closed with both trailing
// arguments 0, like DGModelessClose.
void DGAbortModalDialog(short dialId)
{
    Window* window = M().FindWindow(dialId, "DGAbortModalDialog");
    if (window == nullptr)
        return;
    if (window->kind != WindowKind::Modal) {
        M().Violation("DGAbortModalDialog: dialog " + std::to_string(dialId) + " is not modal");
        return;
    }
    M().CloseWindow(*window, 0, 0);
}

bool DGIsDialogOpen(short dialId)
{
    // Asks PeekWindow, unlike the other window calls, which go through FindWindow.
    return M().PeekWindow(dialId) != nullptr;
}

bool DGIsModelessDialogVisible(short dialId)
{
    Window* window = M().FindWindow(dialId, "DGIsModelessDialogVisible");
    return window != nullptr && window->visible;
}

bool DGIsPaletteDocked(const API_Guid& paletteGuid)
{
    // A palette that is not in the map counts as not docked.
    auto found = M().docked.find(GuidBytes(paletteGuid));
    return found != M().docked.end() && found->second;
}

GS::UniString DGGetDialogTitle(short dialId)
{
    Window* window = M().FindWindow(dialId, "DGGetDialogTitle");
    return window != nullptr ? US(window->title) : GS::UniString();
}

void DGSetDialogTitle(short dialId, const GS::UniString& title)
{
    if (Window* window = M().FindWindow(dialId, "DGSetDialogTitle"))
        window->title = U8(title);
}

// DG_INITIAL_SIZE returns the size the window had at first. Any other kind returns the current
// size, and both are clamped to short. The module argument is not used.
void DGGetDialogClientSize(GSResModule, short dialId, short sizeKind, short* width, short* height)
{
    Window* window = M().FindWindow(dialId, "DGGetDialogClientSize");
    if (window == nullptr)
        return;
    const bool initial = sizeKind == DG_INITIAL_SIZE;
    if (width != nullptr)
        *width = Saturate(initial ? window->initialWidth : window->width);
    if (height != nullptr)
        *height = Saturate(initial ? window->initialHeight : window->height);
}

void DGSetDialogClientSize(short dialId, short width, short height, short, bool)
{
    Window* window = M().FindWindow(dialId, "DGSetDialogClientSize");
    if (window == nullptr)
        return;
    // The size never drops below the window's minimum or below 1. Width 0 with minWidth 50 gives
    // 50. The trailing arguments are ignored.
    window->width = std::max<int>({width, window->minWidth, 1});
    window->height = std::max<int>({height, window->minHeight, 1});
}

// Both reference arguments are ignored, and the stored position is returned.
void DGGetDialogClientPosition(short dialId, short, short, short* x, short* y)
{
    Window* window = M().FindWindow(dialId, "DGGetDialogClientPosition");
    if (window == nullptr)
        return;
    if (x != nullptr)
        *x = Saturate(window->x);
    if (y != nullptr)
        *y = Saturate(window->y);
}

void DGSetDialogClientPosition(short dialId, short, short x, short y)
{
    if (Window* window = M().FindWindow(dialId, "DGSetDialogClientPosition")) {
        window->x = x;
        window->y = y;
    }
}

// --- items --------------------------------------------------------------------------------

static void SetEnabled(short dialId, short item, bool enabled, const char* call)
{
    if (item == DG_ALL_ITEMS) {
        if (Window* window = M().FindWindow(dialId, call))
            for (Item& each : window->items)
                each.enabled = enabled;
        return;
    }
    if (Item* target = M().FindItem(dialId, item, call))
        target->enabled = enabled;
}

void DGEnableItem(short dialId, short item)
{
    SetEnabled(dialId, item, true, "DGEnableItem");
}

void DGDisableItem(short dialId, short item)
{
    SetEnabled(dialId, item, false, "DGDisableItem");
}

bool DGIsItemEnabled(short dialId, short item)
{
    Item* target = M().FindItem(dialId, item, "DGIsItemEnabled");
    return target != nullptr && target->enabled;
}

void DGShowItem(short dialId, short item)
{
    if (Item* target = M().FindItem(dialId, item, "DGShowItem"))
        target->visible = true;
}

void DGHideItem(short dialId, short item)
{
    if (Item* target = M().FindItem(dialId, item, "DGHideItem"))
        target->visible = false;
}

bool DGIsItemVisible(short dialId, short item)
{
    Window* window = nullptr;
    // The window is passed along so the manager can decide visibility with the whole window in
    // view, rather than from the item's own flag alone.
    Item* target = M().FindItem(dialId, item, "DGIsItemVisible", &window);
    return target != nullptr && M().IsItemVisible(*window, *target);
}

void DGSetItemText(short dialId, short item, const GS::UniString& text)
{
    Item* target = M().FindItem(dialId, item, "DGSetItemText");
    if (target == nullptr)
        return;
    // Number edits keep a text-free value: the text is parsed and both stored numbers are kept in
    // step. Text that does not parse is dropped without a report and the old value stays.
    switch (target->kind) {
        case ItemKind::IntEdit: {
            long long value = 0;
            if (ParseInteger(U8(text), value)) {
                target->longValue = value;
                target->realValue = static_cast<double>(value);
            }
            break;
        }
        case ItemKind::RealEdit: {
            double value = 0.0;
            if (ParseReal(U8(text), value)) {
                target->realValue = value;
                // The integer side of a real edit is WholePart of the real value.
                target->longValue = WholePart(value);
            }
            break;
        }
        // Item kinds with entries have no single text. Their entries, rows or nodes are set
        // through their own calls.
        case ItemKind::PopUp:
        case ItemKind::ListBox:
        case ItemKind::TreeView:
            M().Violation("DGSetItemText: item " + std::to_string(item) + " is a " + KindName(target->kind) +
                          "; set the text of its entries");
            break;
        default: target->text = U8(text);
    }
}

GS::UniString DGGetItemText(short dialId, short item)
{
    Item* target = M().FindItem(dialId, item, "DGGetItemText");
    if (target == nullptr)
        return GS::UniString();
    // Number edits build their text from the stored value, so DGGetItemText after
    // DGSetItemValDouble shows the new number.
    switch (target->kind) {
        case ItemKind::IntEdit: return US(std::to_string(target->longValue));
        case ItemKind::RealEdit: return US(NumberText(target->realValue));
        case ItemKind::PopUp:
            // A pop-up shows the text of its selected entry, or an empty string when none is
            // selected.
            return target->popupSelected > 0 ? US(target->popup[target->popupSelected - 1].text) : GS::UniString();
        default: return US(target->text);
    }
}

// The meaning of the value depends on the kind: the number of an edit, a checked state, a pop-up
// entry number or a list row to select.
void DGSetItemValLong(short dialId, short item, long long value)
{
    Window* window = nullptr;
    Item* target = M().FindItem(dialId, item, "DGSetItemValLong", &window);
    if (target == nullptr)
        return;
    switch (target->kind) {
        case ItemKind::IntEdit:
        case ItemKind::RealEdit:
            target->longValue = value;
            target->realValue = static_cast<double>(value);
            break;
        case ItemKind::CheckBox:
        // Any non-zero value checks the item and is stored as 1, so 5 gives 1.
        case ItemKind::RadioButton: target->longValue = value != 0 ? 1 : 0; break;
        case ItemKind::PopUp:
            // Pop-up entries count from 1, and 0 is not accepted here.
            if (value < 1 || value > static_cast<long long>(target->popup.size()))
                M().Violation("DGSetItemValLong: pop-up " + std::to_string(item) + " has no entry " +
                              std::to_string(value));
            else
                target->popupSelected = static_cast<short>(value);
            break;
        case ItemKind::ListBox:
            // For a list, 0 is accepted alongside row numbers 1 to count, and the selection
            // becomes just that one value.
            if (value < 0 || value > static_cast<long long>(target->list.rows.size()))
                M().Violation("DGSetItemValLong: list " + std::to_string(item) + " has no row " +
                              std::to_string(value));
            else {
                M().SelectRowsQuietly(*target, {static_cast<short>(value)});
                M().PlaceOnTabItems(*window, *target);
            }
            break;
        default:
            M().Violation("DGSetItemValLong: item " + std::to_string(item) + " is a " + KindName(target->kind) +
                          ", which has no value");
    }
}

long long DGGetItemValLong(short dialId, short item)
{
    Item* target = M().FindItem(dialId, item, "DGGetItemValLong");
    if (target == nullptr)
        return 0;
    switch (target->kind) {
        case ItemKind::IntEdit:
        case ItemKind::CheckBox:
        case ItemKind::RadioButton: return target->longValue;
        case ItemKind::RealEdit: return WholePart(target->realValue);
        case ItemKind::PopUp: return target->popupSelected;
        case ItemKind::ListBox:
            // A list gives its first selected row, or 0 when nothing is selected.
            for (size_t i = 0; i < target->list.rows.size(); ++i)
                if (target->list.rows[i].selected)
                    return static_cast<long long>(i + 1);
            return 0;
        default:
            M().Violation("DGGetItemValLong: item " + std::to_string(item) + " is a " + KindName(target->kind) +
                          ", which has no value");
            return 0;
    }
}

void DGSetItemValDouble(short dialId, short item, double value)
{
    Item* target = M().FindItem(dialId, item, "DGSetItemValDouble");
    if (target == nullptr)
        return;
    // Both numbers are kept in step. A real edit keeps the exact double, and an int edit stores
    // the value through Rounded and then reads it back as a double.
    if (target->kind == ItemKind::RealEdit) {
        target->realValue = value;
        target->longValue = WholePart(value);
    } else if (target->kind == ItemKind::IntEdit) {
        target->longValue = Rounded(value);
        target->realValue = static_cast<double>(target->longValue);
    } else {
        M().Violation("DGSetItemValDouble: item " + std::to_string(item) + " is a " + KindName(target->kind) +
                      ", not a number edit");
    }
}

double DGGetItemValDouble(short dialId, short item)
{
    Item* target = M().FindItem(dialId, item, "DGGetItemValDouble");
    if (target == nullptr)
        return 0.0;
    if (target->kind == ItemKind::RealEdit)
        return target->realValue;
    if (target->kind == ItemKind::IntEdit)
        return static_cast<double>(target->longValue);
    M().Violation("DGGetItemValDouble: item " + std::to_string(item) + " is a " + KindName(target->kind) +
                  ", not a number edit");
    return 0.0;
}

void DGSetItemImage(short dialId, short item, const DG::Icon& icon)
{
    // The icon is stored first and then checked by the manager under this call's name.
    if (Item* target = M().FindItem(dialId, item, "DGSetItemImage")) {
        target->icon = ToRef(icon);
        M().CheckIcon(target->icon, "DGSetItemImage");
    }
}

DG::Icon DGGetItemImage(short dialId, short item)
{
    Item* target = M().FindItem(dialId, item, "DGGetItemImage");
    return target != nullptr ? FromRef(target->icon) : DG::Icon();
}

bool DGGetItemRect(short dialId, short item, short* left, short* top, short* right, short* bottom)
{
    Item* target = M().FindItem(dialId, item, "DGGetItemRect");
    if (target == nullptr)
        return false;
    if (left != nullptr)
        *left = Saturate(target->rect.left);
    if (top != nullptr)
        *top = Saturate(target->rect.top);
    // Right and bottom are computed from left plus width and top plus height, then each is clamped
    // to short.
    if (right != nullptr)
        *right = Saturate(target->rect.left + target->rect.width);
    if (bottom != nullptr)
        *bottom = Saturate(target->rect.top + target->rect.height);
    return true;
}

// Shared by the move and grow calls, which pass 0 for the parts they leave alone. The sums are
// done in long long so short deltas cannot overflow.
static void MoveGrow(short dialId, short item, int dx, int dy, int dw, int dh, const char* call)
{
    Item* target = M().FindItem(dialId, item, call);
    if (target == nullptr)
        return;
    dg::Rect& r = target->rect;
    r.left = Saturate(static_cast<long long>(r.left) + dx);
    r.top = Saturate(static_cast<long long>(r.top) + dy);
    // Size stays within 0 to 32767. Width 10 with dw -30 gives 0.
    r.width = static_cast<int>(std::clamp<long long>(static_cast<long long>(r.width) + dw, 0, 32767));
    r.height = static_cast<int>(std::clamp<long long>(static_cast<long long>(r.height) + dh, 0, 32767));
}

void DGMoveItem(short dialId, short item, short dx, short dy)
{
    MoveGrow(dialId, item, dx, dy, 0, 0, "DGMoveItem");
}

void DGGrowItem(short dialId, short item, short dw, short dh)
{
    MoveGrow(dialId, item, 0, 0, dw, dh, "DGGrowItem");
}

void DGMoveGrowItem(short dialId, short item, short dx, short dy, short dw, short dh)
{
    MoveGrow(dialId, item, dx, dy, dw, dh, "DGMoveGrowItem");
}

// Sessions nest through a depth counter. Each DGBeginMoveGrowItems needs one DGEndMoveGrowItems.
void DGBeginMoveGrowItems(short dialId)
{
    if (Window* window = M().FindWindow(dialId, "DGBeginMoveGrowItems"))
        ++window->moveGrowDepth;
}

void DGEndMoveGrowItems(short dialId)
{
    Window* window = M().FindWindow(dialId, "DGEndMoveGrowItems");
    if (window == nullptr)
        return;
    // Ending with no session open is reported, and the depth never goes below 0.
    if (window->moveGrowDepth == 0)
        M().Violation("DGEndMoveGrowItems: dialog " + std::to_string(dialId) + " has no move-grow session open");
    else
        --window->moveGrowDepth;
}

void DGRedrawItem(short dialId, short item)
{
    Item* target = M().FindItem(dialId, item, "DGRedrawItem");
    if (target == nullptr)
        return;
    // Lists count redraws in their list part and other items in their own counter, so tests read
    // the field that matches the kind.
    if (target->kind == ItemKind::ListBox)
        ++target->list.redrawRequests;
    else
        ++target->redrawRequests;
}

// --- user items ---------------------------------------------------------------------------

void DGUserSetBackgroundColor(short dialId, short item, unsigned short red, unsigned short green, unsigned short blue)
{
    if (Item* target = M().FindItemOf(dialId, item, ItemKind::UserItem, "DGUserSetBackgroundColor"))
        target->background = {red, green, blue};
}

// Both flags are ignored. Only the redraw count rises.
void DGUserRedrawItem(short dialId, short item, bool, bool)
{
    if (Item* target = M().FindItemOf(dialId, item, ItemKind::UserItem, "DGUserRedrawItem"))
        ++target->redrawRequests;
}

void DGDisableDraw(short dialId, short item)
{
    if (Item* target = M().FindItem(dialId, item, "DGDisableDraw")) {
        // For list boxes this is the same counter as DGListDisableDraw and DGListEnableDraw.
        if (target->kind == ItemKind::ListBox)
            ++target->list.drawOff;
        else
            ++target->drawOff;
    }
}

void DGEnableDraw(short dialId, short item)
{
    if (Item* target = M().FindItem(dialId, item, "DGEnableDraw")) {
        // Picks the counter by kind and decrements it, never below 0.
        int& off = target->kind == ItemKind::ListBox ? target->list.drawOff : target->drawOff;
        off = std::max(0, off - 1);
    }
}

// --- alerts and choosers ------------------------------------------------------------------

short DGAlert(short alertType, const GS::UniString& title, const GS::UniString& largeText,
              const GS::UniString& smallText, const GS::UniString& button1, const GS::UniString& button2,
              const GS::UniString& button3)
{
    AlertRecord record;
    record.type = alertType;
    record.title = U8(title);
    record.largeText = U8(largeText);
    record.smallText = U8(smallText);
    record.buttons = {U8(button1), U8(button2), U8(button3)};
    // buttons becomes the number of the last non-empty button. "Yes", "" and "Cancel" give 3, and
    // the empty second button still counts as a place.
    short buttons = 0;
    for (int i = 0; i < 3; ++i)
        if (!record.buttons[i].empty())
            buttons = static_cast<short>(i + 1);
    // An alert with no button text still has one button, labelled "OK".
    if (buttons == 0) {
        record.buttons[0] = "OK";
        buttons = 1;
    }
    short answer = 1;  // with nothing queued the user takes the first (default) button
    // Numbered answers are used before button-text answers. An answer outside 1 to buttons is
    // reported and replaced by the default 1.
    if (!M().alertAnswers.empty()) {
        answer = M().alertAnswers.front();
        M().alertAnswers.pop_front();
        if (answer < 1 || answer > buttons) {
            M().Violation("DGAlert: the queued answer " + std::to_string(answer) + " is not a button of \"" +
                          record.title + "\" (" + std::to_string(buttons) + " buttons)");
            answer = 1;
        }
    } else if (!M().alertButtonAnswers.empty()) {
        // Waits for the alert that offers the button; alerts before it take their default.
        for (short i = 0; i < buttons; ++i)
            if (record.buttons[i] == M().alertButtonAnswers.front()) {
                answer = static_cast<short>(i + 1);
                M().alertButtonAnswers.pop_front();
                break;
            }
    }
    // Every alert is recorded with the answer it got, including alerts that no queued answer
    // matched.
    record.answer = answer;
    M().alerts.push_back(record);
    return answer;
}

short DGGetColor(const GS::UniString& title, DGRGBColor* color)
{
    // The title is recorded before the queue is checked, so every call shows in colorTitles.
    M().colorTitles.push_back(U8(title));
    if (M().colorAnswers.empty())
        return 0;
    std::optional<Rgb16> answer = M().colorAnswers.front();
    M().colorAnswers.pop_front();
    // An empty queued answer stands for a cancelled chooser: it returns 0 and leaves color
    // untouched.
    if (!answer.has_value())
        return 0;
    if (color != nullptr)
        *color = {answer->red, answer->green, answer->blue};
    return 1;
}

// Nothing is shown. The dialog and its filters are recorded, and the next queued file answer, if
// any, becomes the one selected file.
bool DG::FileDialog::Invoke()
{
    selected.clear();
    FileDialogRecord record;
    record.type = static_cast<short>(type);
    record.preview = preview;
    record.title = U8(title);
    record.initialFile = initialFile.ToPath();
    record.proposedName = U8(initialFile.GetLastLocalName());
    // A filter the host cannot resolve would show as an empty or missing entry: the add-on
    // described its file type wrongly, which a test must see.
    for (const Filter& filter : filters) {
        const std::string where =
            "FileDialog \"" + record.title + "\": filter " + std::to_string(record.filters.size() + 1);
        // An unresolved filter is reported but still recorded, with whatever name and extension
        // FTM returns for its id.
        if (FTM::FindType(filter.id) == nullptr && !FTM::IsGroup(filter.id))
            M().Violation(where + " names no file type or group (id " + std::to_string(filter.id) + ")");
        else if (filter.kind == Filter::GroupChildren && !FTM::IsGroup(filter.id))
            M().Violation(where + " takes the children of a group, but id " + std::to_string(filter.id) +
                          " is a file type");
        record.filters.push_back(FileFilterRecord{static_cast<int>(filter.kind), filter.id, filter.flags,
                                                  U8(FTM::GetName(filter.id)), U8(FTM::GetExtension(filter.id))});
    }
    // Only values above the filter count are reported. The value is recorded unchanged either way.
    if (selectedFilter > filters.size())
        M().Violation("FileDialog \"" + record.title + "\": selected filter " + std::to_string(selectedFilter) +
                      " of " + std::to_string(filters.size()));
    record.selectedFilter = selectedFilter;

    if (!M().fileAnswers.empty()) {
        record.chosen = M().fileAnswers.front();
        M().fileAnswers.pop_front();
    }
    M().fileDialogs.push_back(record);
    // With no queued answer, or an empty one, the dialog counts as cancelled and selected stays
    // empty.
    if (!record.chosen.has_value())
        return false;
    selected.emplace_back(*record.chosen);
    return true;
}

const IO::Location& DG::FileDialog::GetSelectedFile(unsigned index) const
{
    // An out-of-range index is reported and gets a reference to a default Location that lives as
    // long as the program.
    static const IO::Location none;
    if (index >= selected.size()) {
        M().Violation("FileDialog::GetSelectedFile: no selected file " + std::to_string(index));
        return none;
    }
    return selected[index];
}

// --- numbers and fonts --------------------------------------------------------------------

void DGGetUnit(DGUnitData* unit)
{
    // Every field is reset first, then each kind of number gets 2 decimals.
    if (unit == nullptr)
        return;
    *unit = DGUnitData{};
    unit->lengthDecimals = unit->areaDecimals = unit->volumeDecimals = unit->angleDecimals = unit->realDecimals = 2;
}

GS::UniString DGDoubleToString(double value, short decimals)
{
    return US(FormatNumber(value, decimals));
}

GS::UniString DGDoubleToStringUnit(const DGUnitData* unit, double value, short format)
{
    DGUnitData defaults;
    // With no unit data given, the defaults from DGGetUnit are used.
    if (unit == nullptr) {
        DGGetUnit(&defaults);
        unit = &defaults;
    }
    short decimals = unit->realDecimals;
    switch (format) {
        case DG_ET_LENGTH: decimals = unit->lengthDecimals; break;
        case DG_ET_AREA: decimals = unit->areaDecimals; break;
        case DG_ET_VOLUME: decimals = unit->volumeDecimals; break;
        case DG_ET_ANGLE: decimals = unit->angleDecimals; break;
        case DG_ET_REAL: break;
        // An unknown format is reported and the number is still written with the real decimals.
        default: M().Violation("DGDoubleToStringUnit: unknown format " + std::to_string(format));
    }
    return US(FormatNumber(value, decimals));
}

void DGFontTypeToNameAndSize(short fontType, GS::UniString& name, double& size)
{
    // The font name is always the same, and only the size depends on the font type. Types other
    // than large and small get 11.
    name = GS::UniString("DejaVu Sans");
    switch (fontType) {
        case DG_FONT_LARGE: size = 13.0; break;
        case DG_FONT_SMALL: size = 10.0; break;
        default: size = 11.0; break;
    }
}
