/*
 * Builds a driver over the shared state returned by M() and the hostwindows registry. Scripted
 * answers (modal scripts, alert buttons, colours, files, points) are appended to queues in M() for
 * later consumers to take in order. Simulated clicks, typing, row selection and resizing are
 * forwarded to M()'s User* methods, and queries copy windows, items, lists, alerts and file dialog
 * records into plain info structs. UseLayoutFolder chooses whether layouts are read from a folder
 * of <id>.json files or from module resources. Reset clears both M() and the host report log.
 */
#include "DialogDriver.hpp"

#include "ACAPI/Errors.hpp"
#include "ACAPI/MenuItemText.hpp"
#include "ACAPI/Resources.hpp"
#include "dg/Api.hpp"
#include "dg/HostWindows.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

using namespace dg;

namespace DialogDriver {

void Reset()
{
    // Both stores are cleared, so Reports() returns nothing until new reports arrive.
    M().Reset();
    hostwindows::Reports().clear();
}

// Declared ahead so UseLayoutFolder can pass it as the layout source.
std::optional<std::string> ReadLayoutFromResources(long long module, short layoutId);

void UseLayoutFolder(const std::string& folder)
{
    if (folder.empty()) {
        // An empty folder name restores reading layouts from module resources.
        M().SetLayoutSource(ReadLayoutFromResources);
        return;
    }
    // The folder is captured by value and the module argument is ignored; layout 120 is read from
    // folder/120.json, and a file that cannot be opened yields nullopt. Binary mode keeps the
    // bytes unchanged.
    M().SetLayoutSource([folder](long long, short layoutId) -> std::optional<std::string> {
        std::ifstream in(folder + "/" + std::to_string(layoutId) + ".json", std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    });
}

void OnModal(short layoutId, ModalScript script)
{
    // Scripts pile up per layout id in call order, so one layout can have several.
    M().modalScripts[layoutId].push_back(std::move(script));
}

size_t PendingModalScripts(short layoutId)
{
    auto found = M().modalScripts.find(layoutId);
    // Uses find rather than operator[] so asking about an unknown layout returns 0 without adding
    // an entry.
    return found == M().modalScripts.end() ? 0 : found->second.size();
}

void QueueAlertAnswer(short button)
{
    M().alertAnswers.push_back(button);
}

void AnswerAlertWith(const std::string& buttonText)
{
    M().alertButtonAnswers.push_back(buttonText);
}

void ClearAlertAnswers()
{
    M().alertButtonAnswers.clear();
}

void QueueColor(unsigned short red, unsigned short green, unsigned short blue)
{
    M().colorAnswers.push_back(Rgb16{red, green, blue});
}

void QueueColorCancel()
{
    // A nullopt entry marks a cancel and takes its own slot in the same queue, so cancels and
    // colours are consumed in the order they were queued.
    M().colorAnswers.push_back(std::nullopt);
}

void QueueFile(const std::string& path)
{
    M().fileAnswers.push_back(path);
}

void QueueFileCancel()
{
    M().fileAnswers.push_back(std::nullopt);
}

void QueuePoint(double x, double y)
{
    M().pointAnswers.push_back(std::make_pair(x, y));
}

void QueuePointCancel()
{
    M().pointAnswers.push_back(std::nullopt);
}

// Returns false both when the queue is empty and when the front entry is a cancel; a cancel is
// still consumed, and x and y are written only on success.
bool TakePoint(double& x, double& y)
{
    if (M().pointAnswers.empty())
        return false;
    auto answer = M().pointAnswers.front();
    M().pointAnswers.pop_front();
    if (!answer.has_value())
        return false;
    x = answer->first;
    y = answer->second;
    return true;
}

bool Click(short dialId, short item)
{
    return M().UserClick(dialId, item);
}

bool DoubleClick(short dialId, short item)
{
    return M().UserDoubleClick(dialId, item);
}

bool CloseBox(short dialId)
{
    return M().UserCloseBox(dialId);
}

bool Type(short dialId, short item, const std::string& utf8Text)
{
    return M().UserType(dialId, item, utf8Text);
}

bool SelectPopUp(short dialId, short item, short entry)
{
    return M().UserSelectPopUp(dialId, item, entry);
}

bool ClickRow(short dialId, short listItem, short row, short tab)
{
    // The last argument selects a single click here and a double click in DoubleClickRow.
    return M().UserClickRow(dialId, listItem, row, tab, false);
}

bool DoubleClickRow(short dialId, short listItem, short row, short tab)
{
    return M().UserClickRow(dialId, listItem, row, tab, true);
}

bool SelectRows(short dialId, short listItem, const std::vector<short>& rows)
{
    return M().UserSelectRows(dialId, listItem, rows);
}

bool Resize(short dialId, short width, short height)
{
    return M().UserResize(dialId, width, height);
}

bool ResizeBy(short dialId, short dw, short dh)
{
    // The current size comes from the window, so a 300 by 200 window with dw 20 and dh -10
    // requests 320 by 190. An unknown dialog returns false without calling UserResize.
    Window* window = M().FindWindow(dialId, "ResizeBy");
    if (window == nullptr)
        return false;
    return M().UserResize(dialId, window->width + dw, window->height + dh);
}

void SetDocked(const API_Guid& paletteGuid, bool docked)
{
    // Keyed by the GUID's bytes, so a later call for the same palette overwrites the earlier
    // state.
    M().docked[GuidBytes(paletteGuid)] = docked;
}

int Paint(short dialId)
{
    // Passes item 0, whereas Redraw passes the single item it was given.
    return M().Paint(dialId, 0);
}

int Redraw(short dialId, short item)
{
    // Checks that the item exists first, so Paint is never reached for an unknown item and 0 is
    // returned.
    if (M().FindItem(dialId, item, "Redraw") == nullptr)
        return 0;
    return M().Paint(dialId, item);
}

bool SaveItemPNG(short dialId, short item, const std::string& path)
{
    Item* target = M().FindItem(dialId, item, "SaveItemPNG");
    // Short-circuits to false when the item is missing or holds no image; otherwise the SavePNG
    // result is returned.
    return target != nullptr && target->image != nullptr && target->image->SavePNG(path);
}

std::vector<short> OpenDialogs()
{
    return M().OpenWindows();
}

short FindDialog(short layoutId)
{
    // Among open windows with the layout, the one with the highest openOrder wins: windows 5
    // (order 2) and 7 (order 4) both showing layout 100 give 7. No match gives 0.
    short found = 0;
    for (short id : M().OpenWindows()) {
        Window* window = M().PeekWindow(id);
        if (window->layoutId == layoutId && (found == 0 || window->openOrder > M().PeekWindow(found)->openOrder))
            found = id;
    }
    return found;
}

std::optional<WindowInfo> GetWindow(short dialId)
{
    Window* window = M().FindWindow(dialId, "GetWindow");
    if (window == nullptr)
        return std::nullopt;
    WindowInfo info;
    info.id = window->id;
    info.layoutId = window->layoutId;
    // Any kind other than Modal or Modeless is reported as Palette.
    info.kind = window->kind == WindowKind::Modal      ? Kind::Modal
                : window->kind == WindowKind::Modeless ? Kind::Modeless
                                                       : Kind::Palette;
    info.title = window->title;
    info.visible = window->visible;
    info.takesEvents = window->processing;
    info.width = Saturate(window->width);
    info.height = Saturate(window->height);
    info.x = Saturate(window->x);
    info.y = Saturate(window->y);
    info.openMoveGrowSessions = window->moveGrowDepth;
    return info;
}

std::optional<ItemInfo> GetItem(short dialId, short item)
{
    Window* window = nullptr;
    // FindItem also fills in the window, which IsItemVisible needs further down.
    Item* target = M().FindItem(dialId, item, "GetItem", &window);
    if (target == nullptr)
        return std::nullopt;
    ItemInfo info;
    info.number = target->number;
    info.kind = KindName(target->kind);
    info.left = Saturate(target->rect.left);
    info.top = Saturate(target->rect.top);
    info.width = Saturate(target->rect.width);
    info.height = Saturate(target->rect.height);
    switch (target->kind) {
        // Numeric edits report their value as text. For pop-ups popupSelected is 1-based and 0
        // means no selection: 2 reads popup[1].text, and 0 gives empty text.
        case ItemKind::IntEdit: info.text = std::to_string(target->longValue); break;
        case ItemKind::RealEdit: info.text = NumberText(target->realValue); break;
        case ItemKind::PopUp:
            info.text = target->popupSelected > 0 ? target->popup[target->popupSelected - 1].text : std::string();
            break;
        default: info.text = target->text;
    }
    // For pop-ups longValue reports the selected index instead of the stored long value.
    info.longValue = target->kind == ItemKind::PopUp ? target->popupSelected : target->longValue;
    info.realValue = target->realValue;
    info.enabled = target->enabled;
    info.visible = M().IsItemVisible(*window, *target);
    info.iconModule = target->icon.module;
    info.iconId = target->icon.id;
    info.iconHasPixels = target->icon.pixels != nullptr;
    // List boxes keep their redraw and draw-off counters in the list state, not on the item.
    info.redrawRequests = target->kind == ItemKind::ListBox ? target->list.redrawRequests : target->redrawRequests;
    // The draw-off counter is reported as true while it is above zero.
    info.drawOff = (target->kind == ItemKind::ListBox ? target->list.drawOff : target->drawOff) > 0;
    info.onList = target->onList;
    info.onTab = target->onTab;
    for (const PopUpEntry& entry : target->popup)
        info.popupEntries.push_back(entry.separator ? std::string("-") : entry.text);
    info.popupSelected = target->popupSelected;
    info.background = {target->background.red, target->background.green, target->background.blue};
    return info;
}

std::optional<ListInfo> GetList(short dialId, short listItem)
{
    Item* target = M().FindList(dialId, listItem, "GetList");
    if (target == nullptr)
        return std::nullopt;
    ListInfo info;
    const ListState& list = target->list;
    for (const ListRow& row : list.rows) {
        RowInfo r;
        r.separator = row.separator;
        r.selected = row.selected;
        r.userData = row.userData;
        r.style = row.style;
        r.status = row.status;
        // Each row gets exactly one cell per tab: with 3 tabs, a row holding 1 cell gets 2 default
        // cells, and cells beyond the tab count are dropped.
        for (size_t t = 0; t < list.tabs.size(); ++t) {
            CellInfo cell;
            if (t < row.cells.size()) {
                cell.text = row.cells[t].text;
                cell.iconModule = row.cells[t].icon.module;
                cell.iconId = row.cells[t].icon.id;
                cell.style = row.cells[t].style;
            }
            r.cells.push_back(cell);
        }
        info.rows.push_back(r);
    }
    for (const TabField& tab : list.tabs)
        info.tabs.push_back(TabInfo{tab.begin, tab.end, tab.justification, tab.truncation, tab.separator, tab.enabled,
                                    tab.ownerDraw, tab.onTabItem});
    for (const HeaderItem& header : list.headers)
        info.headers.push_back(HeaderInfo{header.text, header.size, header.minSize, header.flags, header.sizeable});
    info.headerShown = list.headerShown;
    info.rowHeight = list.rowHeight;
    info.drawOff = list.drawOff > 0;
    info.redrawRequests = list.redrawRequests;
    return info;
}

std::string CellText(short dialId, short listItem, short row, short tab)
{
    // Reads through the DG list call rather than the snapshot GetList builds.
    return U8(DGListGetTabItemText(dialId, listItem, row, tab));
}

bool IsVisible(short dialId, short item)
{
    return DGIsItemVisible(dialId, item);
}

bool IsEnabled(short dialId, short item)
{
    return DGIsItemEnabled(dialId, item);
}

static Alert ToAlert(const AlertRecord& record)
{
    return Alert{record.type, record.title, record.largeText, record.smallText, record.buttons, record.answer};
}

std::vector<Alert> Alerts()
{
    return AlertsSince(0);
}

std::vector<Alert> AlertsSince(size_t first)
{
    std::vector<Alert> alerts;
    // A first index at or past the alert count gives an empty vector, so a caller can note the
    // count and later fetch only newer alerts.
    for (size_t i = first; i < M().alerts.size(); ++i)
        alerts.push_back(ToAlert(M().alerts[i]));
    return alerts;
}

// FileDialogs casts the stored filter kind straight into FileFilterInfo::Kind, which is valid only
// while these numeric values match the DG filter constants.
static_assert(static_cast<int>(FileFilterInfo::Kind::Type) == DG::FileDialog::Filter::Single &&
              static_cast<int>(FileFilterInfo::Kind::TypeChildren) == DG::FileDialog::Filter::TypeChildren &&
              static_cast<int>(FileFilterInfo::Kind::GroupChildren) == DG::FileDialog::Filter::GroupChildren);

std::vector<FileDialogInfo> FileDialogs()
{
    std::vector<FileDialogInfo> dialogs;
    for (const FileDialogRecord& record : M().fileDialogs) {
        FileDialogInfo info;
        info.type = record.type;
        info.preview = record.preview;
        info.title = record.title;
        info.initialFile = record.initialFile;
        info.proposedName = record.proposedName;
        for (const FileFilterRecord& filter : record.filters)
            info.filters.push_back(FileFilterInfo{static_cast<FileFilterInfo::Kind>(filter.kind), filter.id,
                                                  filter.flags, filter.description, filter.extension});
        info.selectedFilter = record.selectedFilter;
        info.chosen = record.chosen;
        dialogs.push_back(std::move(info));
    }
    return dialogs;
}

std::vector<std::string> FileDialogTitles()
{
    std::vector<std::string> titles;
    for (const FileDialogRecord& record : M().fileDialogs)
        titles.push_back(record.title);
    return titles;
}

std::vector<std::string> ColorTitles()
{
    return M().colorTitles;
}

std::vector<std::string> Violations()
{
    return M().Violations();
}

void ClearViolations()
{
    M().ClearViolations();
}

std::vector<RegisteredWindow> RegisteredWindows()
{
    std::vector<RegisteredWindow> windows;
    for (const hostwindows::RegisteredWindow& w : hostwindows::Registered())
        windows.push_back(RegisteredWindow{w.referenceId, w.controlFlags, w.guid});
    return windows;
}

GSErrCode SendPaletteMessage(Int32 referenceId, API_PaletteMessageID message, long long param)
{
    // The first registration with a matching reference id gets the message, and its callback's
    // result is returned unchanged.
    for (const hostwindows::RegisteredWindow& w : hostwindows::Registered())
        if (w.referenceId == referenceId) {
            APIPaletteControlCallBackProc* callback = w.callback;
            return callback(referenceId, message, param);
        }
    // An unmatched reference id records a violation and returns APIERR_BADID.
    M().Violation("SendPaletteMessage: nothing is registered under reference id " + std::to_string(referenceId));
    return APIERR_BADID;
}

std::optional<std::string> MenuItemText(short menuResId, short item)
{
    API_MenuItemRef ref{menuResId, item};
    GS::UniString text;
    // Any error code from the menu call yields nullopt, and the text is converted to UTF-8 only on
    // success.
    if (ACAPI_MenuItem_GetMenuItemText(&ref, &text) != NoError)
        return std::nullopt;
    return U8(text);
}

std::optional<GSFlags> MenuItemFlags(short menuResId, short item)
{
    API_MenuItemRef ref{menuResId, item};
    GSFlags flags = 0;
    if (ACAPI_MenuItem_GetMenuItemFlags(&ref, &flags) != NoError)
        return std::nullopt;
    return flags;
}

std::vector<Report> Reports()
{
    std::vector<Report> reports;
    for (const hostwindows::ReportEntry& entry : hostwindows::Reports())
        reports.push_back(Report{U8(entry.text), entry.withDialog});
    return reports;
}

// Layouts are the module's resource files layouts/<id>.json. The first look into a module
// also tells the manager every layout id the module has, so that no dialog id equals one.
std::optional<std::string> ReadLayoutFromResources(long long module, short layoutId)
{
    // A function-local static, so each module is surveyed once per process and Reset cannot clear
    // it.
    static std::set<long long> surveyed;
    if (surveyed.insert(module).second) {
        std::vector<short> ids;
        for (const GS::UniString& name : RSGetResourceFileNames(module, "layouts/")) {
            long long id = 0;
            std::string path = U8(name);
            // Strips the 8-character "layouts/" prefix and the 5-character ".json" suffix:
            // "layouts/120.json" has 16 characters, so substr(8, 3) gives "120". Names of 13
            // characters or fewer give an empty stem and fail the size check.
            const std::string stem = path.substr(8, path.size() >= 13 ? path.size() - 13 : 0);
            // Only ids from 1 to 32767 are kept, so the cast to short cannot overflow.
            if (path.size() > 13 && path.ends_with(".json") && ParseInteger(stem, id) && id > 0 && id <= 32767)
                ids.push_back(static_cast<short>(id));
        }
        // Runs even when no file matched, so the module is still marked as surveyed.
        M().AddKnownLayoutIds(ids);
    }
    const std::string path = "layouts/" + std::to_string(layoutId) + ".json";
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // A missing resource yields nullopt. Otherwise the bytes are copied with an explicit size, so
    // zero bytes inside the data are kept.
    if (!RSGetResourceFile(module, path.c_str(), &data, &size))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace DialogDriver
