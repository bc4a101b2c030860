// Windows, messages and user actions of the stand-in dialog manager (rules in Model.hpp).
#include "dg/Model.hpp"

#include "DG/ListBoxUpdateEventArg.hpp"
#include "DG/NativeContext.hpp"
#include "DG/Types.hpp"
#include "ACAPI/Resources.hpp"

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace DialogDriver {
// The source FindLayout falls back to when none was set. It gives a layout's text for a module and
// id, or nothing.
std::optional<std::string> ReadLayoutFromResources(long long module, short layoutId);
}

namespace dg {

// --- drawing surfaces ---------------------------------------------------------------------

Image::Image(int w, int h) : width(std::max(w, 1)), height(std::max(h, 1))
{
    // The constructor has already raised width and height to at least 1, so even a zero-sized item
    // gets a surface to draw on.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// The Image owns its surface and releases it here.
Image::~Image()
{
    if (surface != nullptr)
        cairo_surface_destroy(surface);
}

bool Image::SavePNG(const std::string& path) const
{
    // Flushing first makes sure all pending drawing is in the surface's memory before the PNG is
    // encoded.
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// --- manager ------------------------------------------------------------------------------

void Manager::CheckIcon(const IconRef& icon, const std::string& where)
{
    // Only icons that name an id in a real module are checked. An icon that already has pixels, or
    // has no id, no module or the built-in module, is skipped.
    if (icon.pixels != nullptr || icon.id <= 0 || icon.module == 0 || icon.module == DG_BUILTIN_MODULE)
        return;
    // The icon must exist as "icons/<id>.png" among the module's resource files. A miss is
    // recorded as a violation; nothing fails.
    const std::string path = "icons/" + std::to_string(icon.id) + ".png";
    if (!RSGetResourceFile(static_cast<GSResModule>(icon.module), path.c_str(), nullptr, nullptr))
        Violation(where + ": icon " + std::to_string(icon.id) + " is not among the module's resources");
}

// One process-wide manager, created on first use.
Manager& Manager::Get()
{
    static Manager manager;
    return manager;
}

void Manager::SetLayoutSource(LayoutSource source)
{
    layoutSource = std::move(source);
    // Cached layouts were read from the old source, so the cache is emptied.
    layoutCache.clear();
}

void Manager::AddKnownLayoutIds(const std::vector<short>& ids)
{
    knownLayoutIds.insert(ids.begin(), ids.end());
}

// Each (module, id) pair is read and parsed once. A failure is cached too, so a bad layout reports
// one violation rather than one per open. A file declaring a different id is treated as missing.
// Each successful find adds the id to knownLayoutIds, which NextId avoids.
const Layout* Manager::FindLayout(long long module, short layoutId)
{
    const auto key = std::make_pair(module, layoutId);
    auto found = layoutCache.find(key);
    if (found == layoutCache.end()) {
        if (!layoutSource)
            layoutSource = DialogDriver::ReadLayoutFromResources;
        std::optional<Layout> layout;
        std::optional<std::string> text = layoutSource ? layoutSource(module, layoutId) : std::nullopt;
        if (!text.has_value()) {
            Violation("layout " + std::to_string(layoutId) + " is not among the resources");
        } else {
            std::string error;
            layout = ParseLayout(*text, error);
            if (!layout.has_value())
                Violation("layout " + std::to_string(layoutId) + " cannot be read: " + error);
            else if (layout->id != layoutId) {
                Violation("layout file " + std::to_string(layoutId) + " declares id " + std::to_string(layout->id));
                layout.reset();
            }
        }
        found = layoutCache.emplace(key, std::move(layout)).first;
    }
    if (found->second.has_value())
        knownLayoutIds.insert(layoutId);
    return found->second.has_value() ? &*found->second : nullptr;
}

bool Manager::IsLayoutId(short id) const
{
    return knownLayoutIds.count(id) != 0;
}

short Manager::NextId()
{
    // Ids are handed out in turn and not reused before the counter wraps, so a stale id does not
    // reach a newer window; layout ids are skipped, so a layout id is never taken for an open
    // window's id.
    for (int tries = 0; tries < 40000; ++tries) {
        // Example: after 32767 the next id tried is 1. 40000 tries is more than the 32767 possible
        // ids, so a return of 0 means every id is an open window or a layout id.
        lastId = lastId >= 32767 ? 1 : static_cast<short>(lastId + 1);
        if (windows.count(lastId) == 0 && !IsLayoutId(lastId))
            return lastId;
    }
    return 0;
}

// The layout's items are copied, so changes to a window's items never reach the cached layout. An
// icon with no module takes the layout's module before CheckIcon runs.
static std::shared_ptr<Window> MakeWindow(const Layout& layout, short id, long long module, long long stringModule,
                                          Callback cb, long long userData)
{
    auto window = std::make_shared<Window>();
    window->id = id;
    window->layoutId = layout.id;
    window->kind = layout.kind;
    window->title = layout.title;
    window->layoutModule = module;
    window->stringModule = stringModule;
    window->callback = cb;
    window->userData = userData;
    window->growable = layout.growable;
    window->width = window->initialWidth = layout.width;
    window->height = window->initialHeight = layout.height;
    window->minWidth = layout.minWidth;
    window->minHeight = layout.minHeight;
    window->x = layout.x;
    window->y = layout.y;
    window->items = layout.items;
    for (Item& item : window->items) {
        if (item.icon.id != 0 && item.icon.module == 0)
            item.icon.module = module;
        Manager::Get().CheckIcon(item.icon,
                                 "layout " + std::to_string(layout.id) + " item " + std::to_string(item.number));
    }
    return window;
}

// Runs a modal dialog to the end within this call. After MsgInit, the next script queued for this
// layout id is removed from modalScripts and called with the window id to perform the user's
// actions. Returns modalResult, or 0 when the layout is missing or no id is free.
short Manager::OpenModal(long long module, short layoutId, long long stringModule, Callback cb, long long userData)
{
    const Layout* layout = FindLayout(module, layoutId);
    if (layout == nullptr)
        return 0;
    // A layout of another kind is reported but still opened as a modal dialog.
    if (layout->kind != WindowKind::Modal)
        Violation("DGModalDialog: layout " + std::to_string(layoutId) + " is not a modal dialog");
    const short id = NextId();
    if (id == 0)
        return 0;
    std::shared_ptr<Window> window = MakeWindow(*layout, id, module, stringModule, cb, userData);
    window->kind = WindowKind::Modal;
    window->openOrder = ++openCounter;
    window->visible = true;
    window->processing = true;
    windows[id] = window;
    modalStack.push_back(id);

    Send(*window, MsgInit, 0, 0);
    // The init handler may already have closed the window; in that case no script is taken from
    // the queue.
    if (window->open) {
        auto scripts = modalScripts.find(layoutId);
        if (scripts == modalScripts.end() || scripts->second.empty()) {
            Violation("modal dialog " + std::to_string(layoutId) + " opened with nothing scripted to run it");
        } else {
            ModalScript script = std::move(scripts->second.front());
            scripts->second.pop_front();
            script(id);
            if (window->open)
                Violation("the script of modal dialog " + std::to_string(layoutId) + " left it open");
        }
    }
    // A window still open here, whether the script or the handler left it so, is closed with item
    // 0 and result 0.
    if (window->open)
        CloseWindow(*window, 0, 0);
    return window->modalResult;
}

// Returns at once and leaves the window in windows until it is closed. Returns 0 when the layout
// is missing, no id is free, or the init handler closed the window.
short Manager::OpenModeless(long long module, short layoutId, long long stringModule, Callback cb, long long userData,
                            bool palette, const std::array<unsigned char, 16>& guid)
{
    const Layout* layout = FindLayout(module, layoutId);
    if (layout == nullptr)
        return 0;
    const WindowKind wanted = palette ? WindowKind::Palette : WindowKind::Modeless;
    if (layout->kind != wanted)
        Violation(std::string(palette ? "DGCreateDockablePalette" : "DGModelessInit") + ": layout " +
                  std::to_string(layoutId) + " is a window of another kind");
    const short id = NextId();
    if (id == 0)
        return 0;
    std::shared_ptr<Window> window = MakeWindow(*layout, id, module, stringModule, cb, userData);
    window->kind = wanted;
    window->openOrder = ++openCounter;
    window->guid = guid;
    // A modeless dialog shows and takes input at once; a palette waits for
    // DGBeginProcessEvents and DGShowModelessDialog.
    window->visible = !palette;
    window->processing = !palette;
    windows[id] = window;
    Send(*window, MsgInit, 0, 0);
    return window->open ? id : 0;
}

void Manager::CloseWindow(Window& window, short item, short result)
{
    // The closing flag guards against re-entry: a MsgClose handler that closes the same window
    // again returns here at once.
    if (!window.open || window.closing)
        return;
    window.closing = true;
    window.modalResult = result;
    // keep holds the window alive through the erase below, since the caller's reference still
    // points into it.
    std::shared_ptr<Window> keep = windows[window.id];
    Send(window, MsgClose, item, 0);
    window.open = false;
    windows.erase(window.id);
    // The id is removed from modalStack wherever it sits, not only from the top.
    modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), window.id), modalStack.end());
}

Window* Manager::PeekWindow(short dialId)
{
    auto found = windows.find(dialId);
    // Gives nullptr silently when the window is not open; FindWindow is the variant that records a
    // violation.
    return found == windows.end() || !found->second->open ? nullptr : found->second.get();
}

Window* Manager::FindWindow(short dialId, const char* call)
{
    Window* window = PeekWindow(dialId);
    if (window == nullptr)
        Violation(std::string(call) + ": dialog id " + std::to_string(dialId) + " is not open");
    return window;
}

Item* Manager::FindItem(short dialId, short item, const char* call, Window** windowOut)
{
    Window* window = FindWindow(dialId, call);
    if (window == nullptr)
        return nullptr;
    if (windowOut != nullptr)
        *windowOut = window;
    // Item numbers are 1-based and item n is items[n-1], which relies on ParseLayout's numbering
    // check.
    if (item < 1 || item > static_cast<int>(window->items.size())) {
        Violation(std::string(call) + ": dialog " + std::to_string(dialId) + " (layout " +
                  std::to_string(window->layoutId) + ") has no item " + std::to_string(item));
        return nullptr;
    }
    return &window->items[item - 1];
}

Item* Manager::FindItemOf(short dialId, short item, ItemKind kind, const char* call)
{
    Item* found = FindItem(dialId, item, call);
    // Reading PeekWindow(dialId) here cannot give null, because FindItem has just found this
    // window open.
    if (found != nullptr && found->kind != kind) {
        Violation(std::string(call) + ": item " + std::to_string(item) + " of layout " +
                  std::to_string(PeekWindow(dialId)->layoutId) + " is a " + KindName(found->kind) + ", not a " +
                  KindName(kind));
        return nullptr;
    }
    return found;
}

Item* Manager::FindList(short dialId, short item, const char* call)
{
    return FindItemOf(dialId, item, ItemKind::ListBox, call);
}

std::vector<short> Manager::OpenWindows() const
{
    std::vector<short> ids;
    for (const auto& [id, window] : windows)
        if (window->open)
            ids.push_back(id);
    return ids;
}

short Manager::Send(Window& window, short message, short item, long long msgData)
{
    if (window.callback == nullptr)
        return 0;
    // The extra reference lets the Window outlive the callback even if the handler closes it and
    // it is erased from windows. Without a callback, Send returns 0.
    std::shared_ptr<Window> keep = windows.count(window.id) != 0 ? windows[window.id] : nullptr;
    return window.callback(message, window.id, item, window.userData, msgData);
}

void Manager::Violation(std::string text)
{
    // A violation is printed to stderr and kept in violations. The call that found it simply goes
    // on or returns.
    std::fprintf(stderr, "dialog manager: %s\n", text.c_str());
    violations.push_back(std::move(text));
}

// --- user actions -------------------------------------------------------------------------

bool Manager::Blocked(const Window& window) const
{
    // While any modal dialog is open, only the topmost one accepts user actions.
    return !modalStack.empty() && modalStack.back() != window.id;
}

static bool EffectiveVisible(const Window& window, const Item& item)
{
    // An item placed on a list's tab is shown only while that list is visible and has at least one
    // selected row. Its own visible flag is not consulted.
    if (item.onList > 0) {
        const Item& list = window.items[item.onList - 1];
        const bool selected =
            std::any_of(list.list.rows.begin(), list.list.rows.end(), [](const ListRow& row) { return row.selected; });
        return list.visible && selected;
    }
    return item.visible;
}

bool Manager::IsItemVisible(const Window& window, const Item& item) const
{
    return EffectiveVisible(window, item);
}

bool Manager::UserReachable(short dialId, short item, const char* action, Window** windowOut, Item** targetOut)
{
    Window* window = nullptr;
    Item* target = FindItem(dialId, item, action, &window);
    if (target == nullptr)
        return false;
    *windowOut = window;
    *targetOut = target;
    if (!window->visible || !window->processing || Blocked(*window))
        return false;
    return target->enabled && EffectiveVisible(*window, *target);
}

Item* Manager::UserReachableOf(short dialId, short item, ItemKind kind, const char* kindText, const char* action,
                               Window** window)
{
    Item* target = nullptr;
    if (!UserReachable(dialId, item, action, window, &target))
        return nullptr;
    if (target->kind != kind) {
        Violation(std::string(action) + ": item " + std::to_string(item) + " is not a " + kindText);
        return nullptr;
    }
    return target;
}

void Manager::HandleClickResult(Window& window, short item, short result)
{
    if (result != 0 && window.open && !window.closing)
        CloseWindow(window, item, result);
}

bool Manager::UserClick(short dialId, short item)
{
    Window* window = nullptr;
    Item* target = nullptr;
    if (!UserReachable(dialId, item, "Click", &window, &target))
        return false;
    // keep holds the window alive if a handler closes it. A check box toggles between 0 and 1. A
    // radio button is set to 1 and other buttons are left unchanged. Button-like items send
    // MsgClick, and a nonzero answer closes the window with that result.
    std::shared_ptr<Window> keep = windows[dialId];
    switch (target->kind) {
        case ItemKind::CheckBox:
            target->longValue = target->longValue != 0 ? 0 : 1;
            Send(*window, MsgChange, item, 0);
            return true;
        case ItemKind::RadioButton:
            target->longValue = 1;
            Send(*window, MsgChange, item, 0);
            return true;
        case ItemKind::Button:
        case ItemKind::IconButton:
        case ItemKind::UserItem:
        case ItemKind::Icon:
        case ItemKind::StaticText: HandleClickResult(*window, item, Send(*window, MsgClick, item, 0)); return true;
        case ItemKind::TextEdit:
        case ItemKind::IntEdit:
        case ItemKind::RealEdit: return true;  // only takes the focus
        default:
            Violation(std::string("Click: item ") + std::to_string(item) + " is a " + KindName(target->kind) +
                      "; use the list, pop-up or tree actions");
            return false;
    }
}

bool Manager::UserCloseBox(short dialId)
{
    Window* window = FindWindow(dialId, "CloseBox");
    if (window == nullptr || !window->visible || Blocked(*window))
        return false;
    std::shared_ptr<Window> keep = windows[dialId];
    const short result = Send(*window, MsgClick, DG_CLOSEBOX, 0);
    // The user cannot be refused the close box: a handler that returns 0 still lets the window
    // close, and a modal run then ends as cancelled.
    if (window->open && !window->closing)
        CloseWindow(*window, DG_CLOSEBOX, result != 0 ? result : static_cast<short>(DG_CANCEL));
    return true;
}

bool Manager::UserDoubleClick(short dialId, short item)
{
    Window* window = nullptr;
    Item* target = nullptr;
    if (!UserReachable(dialId, item, "DoubleClick", &window, &target))
        return false;
    std::shared_ptr<Window> keep = windows[dialId];
    Send(*window, MsgDoubleClick, item, 0);
    return true;
}

static std::string Trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Accepts surrounding spaces or tabs and one leading '+', which from_chars alone would refuse. All
// of the trimmed text must be used, so "12a" fails. A value beyond long long fails through ec.
bool ParseInteger(const std::string& text, long long& value)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    const char* first = t.data();
    if (*first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size();
}

// Same rules as ParseInteger. from_chars also accepts texts such as "inf" and "nan", and isfinite
// refuses those.
bool ParseReal(const std::string& text, double& value)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    const char* first = t.data();
    if (*first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

namespace {

// Maps any whole double into the long long range. NaN gives 0 and values at or beyond ±2^63 are
// clamped. Example: 1e19 gives the largest long long, while exactly -2^63 is representable and
// converts unchanged.
long long HeldToLongRange(double whole)
{
    // 2^63 is exact as a double; the largest long long is not.
    constexpr double Limit = 9223372036854775808.0;
    if (std::isnan(whole))
        return 0;
    if (whole >= Limit)
        return std::numeric_limits<long long>::max();
    if (whole < -Limit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

}  // namespace

long long WholePart(double value)
{
    // Truncates toward zero: -2.7 gives -2.
    return HeldToLongRange(std::trunc(value));
}

long long Rounded(double value)
{
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return HeldToLongRange(std::round(value));
}

bool Manager::UserType(short dialId, short item, const std::string& text)
{
    Window* window = nullptr;
    Item* target = nullptr;
    if (!UserReachable(dialId, item, "Type", &window, &target))
        return false;
    switch (target->kind) {
        case ItemKind::TextEdit: target->text = text; break;
        case ItemKind::IntEdit: {
            long long value = 0;
            // Text the field refuses leaves its values unchanged and sends no message. An accepted
            // number updates longValue and realValue together.
            if (!ParseInteger(text, value))
                return false;  // the field does not take it
            target->longValue = value;
            target->realValue = static_cast<double>(value);
            break;
        }
        case ItemKind::RealEdit: {
            double value = 0.0;
            if (!ParseReal(text, value))
                return false;
            target->realValue = value;
            target->longValue = WholePart(value);
            break;
        }
        default:
            Violation(std::string("Type: item ") + std::to_string(item) + " is a " + KindName(target->kind) +
                      ", not an edit field");
            return false;
    }
    std::shared_ptr<Window> keep = windows[dialId];
    Send(*window, MsgChange, item, 0);
    return true;
}

bool Manager::UserSelectPopUp(short dialId, short item, short index)
{
    Window* window = nullptr;
    Item* target = UserReachableOf(dialId, item, ItemKind::PopUp, "pop-up", "SelectPopUp", &window);
    if (target == nullptr)
        return false;
    if (index < 1 || index > static_cast<int>(target->popup.size())) {
        Violation("SelectPopUp: pop-up " + std::to_string(item) + " has no entry " + std::to_string(index));
        return false;
    }
    // A separator cannot be chosen and is refused without a violation. Choosing the entry already
    // selected succeeds but sends no message.
    if (target->popup[index - 1].separator)
        return false;
    if (target->popupSelected == index)
        return true;
    target->popupSelected = index;
    std::shared_ptr<Window> keep = windows[dialId];
    Send(*window, MsgChange, item, 0);
    return true;
}

// Row numbers out of range are skipped. No message is sent here; each caller decides whether one
// is due.
void Manager::SelectRowsQuietly(Item& list, const std::vector<short>& rows)
{
    for (ListRow& row : list.list.rows)
        row.selected = false;
    for (short row : rows)
        if (row >= 1 && row <= static_cast<int>(list.list.rows.size()))
            list.list.rows[row - 1].selected = true;
}

// Moves the items placed on the list's tabs onto the first selected row. Example: list top 100,
// header shown and 20 high, rows 20 high, row 3 selected: top = 100 + 20 + 2*20 = 160.
void Manager::PlaceOnTabItems(Window& window, Item& list)
{
    short selected = 0;
    for (size_t i = 0; i < list.list.rows.size(); ++i)
        if (list.list.rows[i].selected) {
            selected = static_cast<short>(i + 1);
            break;
        }
    if (selected == 0)
        return;
    const int top =
        list.rect.top + (list.list.headerShown ? list.list.headerHeight : 0) + (selected - 1) * list.list.rowHeight;
    for (const TabField& tab : list.list.tabs) {
        if (tab.onTabItem <= 0 || tab.onTabItem > static_cast<int>(window.items.size()))
            continue;
        Item& onTab = window.items[tab.onTabItem - 1];
        onTab.rect.left = list.rect.left + tab.begin;
        onTab.rect.top = top;
    }
}

static std::vector<short> SelectedRows(const Item& list)
{
    std::vector<short> rows;
    for (size_t i = 0; i < list.list.rows.size(); ++i)
        if (list.list.rows[i].selected)
            rows.push_back(static_cast<short>(i + 1));
    return rows;
}

bool Manager::UserClickRow(short dialId, short item, short row, short tab, bool doubleClick)
{
    Window* window = nullptr;
    const char* action = doubleClick ? "DoubleClickRow" : "ClickRow";
    Item* target = UserReachableOf(dialId, item, ItemKind::ListBox, "list box", action, &window);
    if (target == nullptr)
        return false;
    if (row < 1 || row > static_cast<int>(target->list.rows.size())) {
        Violation(std::string(action) + ": list " + std::to_string(item) + " has no row " + std::to_string(row));
        return false;
    }
    if (tab < 0 || tab > static_cast<int>(target->list.tabs.size())) {
        Violation(std::string(action) + ": list " + std::to_string(item) + " has no tab field " + std::to_string(tab));
        return false;
    }
    const ListRow& clicked = target->list.rows[row - 1];
    if (clicked.separator || clicked.status == DG_IS_GRAYED)
        return false;
    std::shared_ptr<Window> keep = windows[dialId];
    // Handlers get the address of this stack object as msgData, so it is valid only during each
    // Send. Tab 0 is accepted as a click outside any tab field.
    DGListMsgData data{row, tab};
    // MsgChange is sent only when the selection was not already exactly this one row. MsgClick
    // follows every time.
    if (SelectedRows(*target) != std::vector<short>{row}) {
        SelectRowsQuietly(*target, {row});
        PlaceOnTabItems(*window, *target);
        Send(*window, MsgChange, item, reinterpret_cast<long long>(&data));
    }
    // The change handler may have closed the window, and then no click message follows.
    if (!window->open)
        return true;
    HandleClickResult(*window, item, Send(*window, MsgClick, item, reinterpret_cast<long long>(&data)));
    if (doubleClick && window->open && !window->closing)
        Send(*window, MsgDoubleClick, item, reinterpret_cast<long long>(&data));
    return true;
}

bool Manager::UserSelectRows(short dialId, short item, const std::vector<short>& rows)
{
    Window* window = nullptr;
    Item* target = UserReachableOf(dialId, item, ItemKind::ListBox, "list box", "SelectRows", &window);
    if (target == nullptr)
        return false;
    // A multi-row selection on a single-select list is refused without a violation.
    if (rows.size() > 1 && !target->list.multiSelect)
        return false;
    for (short row : rows) {
        if (row < 1 || row > static_cast<int>(target->list.rows.size())) {
            Violation("SelectRows: list " + std::to_string(item) + " has no row " + std::to_string(row));
            return false;
        }
        const ListRow& r = target->list.rows[row - 1];
        if (r.separator || r.status == DG_IS_GRAYED)
            return false;
    }
    // Sorting and removing duplicates makes {3, 1, 3} compare equal to the ascending rows
    // SelectedRows returns, {1, 3}.
    std::vector<short> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (SelectedRows(*target) == sorted)
        return true;
    SelectRowsQuietly(*target, sorted);
    PlaceOnTabItems(*window, *target);
    std::shared_ptr<Window> keep = windows[dialId];
    // The message carries the lowest selected row, or 0 when the selection was cleared.
    DGListMsgData data{sorted.empty() ? short(0) : sorted.front(), 0};
    Send(*window, MsgChange, item, reinterpret_cast<long long>(&data));
    return true;
}

bool Manager::UserResize(short dialId, int width, int height)
{
    Window* window = FindWindow(dialId, "Resize");
    if (window == nullptr || !window->visible || Blocked(*window) || !window->growable)
        return false;
    // Example: with minWidth 0, a width of -5 becomes 1 and 40000 becomes 32767. The size change
    // is worked out before the new size is stored. Modal dialogs get MsgResize and other windows
    // get MsgGrow.
    width = std::clamp(width, std::max(window->minWidth, 1), 32767);
    height = std::clamp(height, std::max(window->minHeight, 1), 32767);
    DGResizeMsgData data{static_cast<short>(width - window->width), static_cast<short>(height - window->height)};
    window->width = width;
    window->height = height;
    std::shared_ptr<Window> keep = windows[dialId];
    Send(*window, window->kind == WindowKind::Modal ? MsgResize : MsgGrow, 0, reinterpret_cast<long long>(&data));
    return true;
}

int Manager::Paint(short dialId, short onlyItem)
{
    Window* window = FindWindow(dialId, "Paint");
    if (window == nullptr)
        return 0;
    std::shared_ptr<Window> keep = windows[dialId];
    int sent = 0;
    // Sends MsgUpdate to each visible item that draws itself, or only to onlyItem. Returns how
    // many update messages were sent. The loop stops once a handler closes the window.
    for (size_t i = 0; i < window->items.size() && window->open; ++i) {
        Item& item = window->items[i];
        if (onlyItem != 0 && item.number != onlyItem)
            continue;
        if (!EffectiveVisible(*window, item))
            continue;
        if (item.kind == ItemKind::UserItem && item.drawOff == 0) {
            auto image = std::make_shared<Image>(item.rect.width, item.rect.height);
            cairo_t* cr = cairo_create(image->surface);
            cairo_set_source_rgb(cr, item.background.red / 65535.0, item.background.green / 65535.0,
                                 item.background.blue / 65535.0);
            cairo_paint(cr);
            NewDisplay::NativeContext context(cr, image->width, image->height);
            DGUserUpdateData data{&context, 0, 0, static_cast<short>(item.rect.width),
                                  static_cast<short>(item.rect.height)};
            // After Send the item is reached again by its number rather than through the earlier
            // reference, so nothing depends on that reference across the handler.
            const short number = item.number;
            Send(*window, MsgUpdate, number, reinterpret_cast<long long>(&data));
            cairo_destroy(cr);
            if (window->open)
                window->items[number - 1].image = image;
            window->items[number - 1].redrawRequests = 0;
            ++sent;
        } else if (item.kind == ItemKind::ListBox && item.list.drawOff == 0) {
            const bool ownerDrawn = std::any_of(item.list.tabs.begin(), item.list.tabs.end(),
                                                [](const TabField& t) { return t.ownerDraw; });
            // The redraw count is cleared even for a list with no owner-drawn tab, which then gets
            // no message.
            item.list.redrawRequests = 0;
            if (!ownerDrawn)
                continue;
            const short number = item.number;
            const int rowCount = static_cast<int>(item.list.rows.size());
            // The image is tall enough for every row, and for at least one row when the list is
            // empty.
            auto image = std::make_shared<Image>(item.rect.width, std::max(rowCount, 1) * item.list.rowHeight);
            cairo_t* cr = cairo_create(image->surface);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            NewDisplay::NativeContext context(cr, image->width, image->height);
            for (int r = 0; r < rowCount && window->open; ++r) {
                Item& list = window->items[number - 1];
                if (r >= static_cast<int>(list.list.rows.size()))
                    break;
                if (list.list.rows[r].separator)
                    continue;
                for (size_t t = 0; t < list.list.tabs.size() && window->open; ++t) {
                    const TabField tab = window->items[number - 1].list.tabs[t];
                    if (!tab.ownerDraw)
                        continue;
                    // Row r spans rows r*rowHeight to (r+1)*rowHeight of the image: with rows 20
                    // high, the third row (r = 2) covers 40 to 60.
                    const short top = static_cast<short>(r * list.list.rowHeight);
                    const short bottom = static_cast<short>(top + list.list.rowHeight);
                    cairo_save(cr);
                    cairo_rectangle(cr, tab.begin, top, tab.end - tab.begin, bottom - top);
                    cairo_clip(cr);
                    DG::ListBoxUpdateEventArg arg(static_cast<short>(r + 1), static_cast<short>(t + 1), tab.begin, top,
                                                  tab.end, bottom, &context);
                    Send(*window, MsgUpdate, number, reinterpret_cast<long long>(&arg));
                    cairo_restore(cr);
                    ++sent;
                }
            }
            cairo_destroy(cr);
            if (window->open)
                window->items[number - 1].image = image;
        }
    }
    return sent;
}

void Manager::Reset()
{
    // Windows left by an earlier test are dropped without messages: their owners may be gone.
    windows.clear();
    // The layout cache, the known layout ids and the id and open counters are not cleared, so
    // window ids keep advancing from test to test.
    modalStack.clear();
    modalScripts.clear();
    alertAnswers.clear();
    alertButtonAnswers.clear();
    colorAnswers.clear();
    fileAnswers.clear();
    pointAnswers.clear();
    alerts.clear();
    fileDialogs.clear();
    colorTitles.clear();
    docked.clear();
    violations.clear();
}

std::string FormatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return "-";
    // Non-finite values print as "-". decimals is limited to 0 to 15.
    decimals = std::clamp(decimals, 0, 15);
    // to_chars, not printf: the text must not follow the process locale's decimal comma.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Example: -0.001 with 2 decimals gives "-0.00", and the minus is then removed, giving "0.00".
    std::string text(buffer, result.ptr);
    // "-0.00" reads as a negative amount that is not there.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

}  // namespace dg
