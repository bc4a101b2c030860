// Driving the headless dialog manager from tests and the `zelvana` command: scripting modal
// runs, queueing the user's answers to alerts and choosers, acting as the user on items, and
// inspecting every window, item and list. Add-on code never includes this header.
//
// User actions respect what a user could do: they are refused (false, no message) on a hidden
// or disabled item, on a window that is hidden or not yet taking events, and on any window but
// the topmost modal dialog while one is open. Naming a dialog id that is not open, or an item,
// row or tab that does not exist, is a violation: it is recorded, printed, and fails the test
// (DialogDriverTest checks after every test).
#pragma once

#include "ACAPI/Palettes.hpp"
#include "DG.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DialogDriver {

// Drops every window without sending messages (their owners may be gone) and empties the
// queues, the records (reports included) and the violations.
void Reset();

// Layouts are read from the host's resources; a test of the dialog manager itself may read
// them from a folder of <id>.json files instead. An empty folder goes back to the resources.
void UseLayoutFolder(const std::string& folder);

// --- modal runs ---------------------------------------------------------------------------
// A modal dialog runs the next script queued for its layout, after its init message, with its
// dialog id. The script acts as the user; the dialog must be closed when it returns. A modal
// dialog with no script queued, or left open by its script, is a violation and ends with 0.
using ModalScript = std::function<void(short dialId)>;
void OnModal(short layoutId, ModalScript script);
size_t PendingModalScripts(short layoutId);

// --- answers to questions the add-on asks -------------------------------------------------
// Alerts take the queued button numbers in turn; with none queued the first button is pressed.
void QueueAlertAnswer(short button);
// Answers by the button's text, for a caller that cannot know which alerts come first: the
// next alert that offers a button reading `buttonText` has it pressed; alerts shown before
// it take their first button. Numbers queued with QueueAlertAnswer go first.
void AnswerAlertWith(const std::string& buttonText);
// Drops the button texts not yet used.
void ClearAlertAnswers();
// Colour, file and point requests take their queued answers in turn; with none queued the
// user cancels.
void QueueColor(unsigned short red, unsigned short green, unsigned short blue);
void QueueColorCancel();
void QueueFile(const std::string& path);
void QueueFileCancel();
void QueuePoint(double x, double y);
void QueuePointCancel();
// The host's point input takes its answer here: true with the point, false when cancelled.
bool TakePoint(double& x, double& y);

// --- user actions -------------------------------------------------------------------------
// Buttons, icons, texts and user items: a click message. Check boxes: toggled, change message.
bool Click(short dialId, short item);
bool DoubleClick(short dialId, short item);
// The window's close box: a click on DG_CLOSEBOX, then the window closes whatever the
// handler answers (a modal run then ends with the handler's non-zero value, or DG_CANCEL).
bool CloseBox(short dialId);
// Replaces an edit's content and sends one change message. A number edit refuses a text that
// is not a number ("C" locale, decimal point).
bool Type(short dialId, short item, const std::string& utf8Text);
bool SelectPopUp(short dialId, short item, short entry);
// A click on a list row (and tab field, 0 for none): the row becomes the selection (a change
// message when the selection changed), then a click message with DGListMsgData; a double
// click follows with a double-click message.
bool ClickRow(short dialId, short listItem, short row, short tab = 0);
bool DoubleClickRow(short dialId, short listItem, short row, short tab = 0);
// Selects exactly these rows (several only in a multi-selection list); one change message.
bool SelectRows(short dialId, short listItem, const std::vector<short>& rows);
// Resizes the client area (growable windows only, not below the layout's minimum) and sends a
// grow message (palettes, modeless) or a resize message (modal dialogs).
bool Resize(short dialId, short width, short height);
bool ResizeBy(short dialId, short dw, short dh);
// Docks or floats the palette with this identifier.
void SetDocked(const API_Guid& paletteGuid, bool docked);

// --- drawing ------------------------------------------------------------------------------
// Sends update messages to every visible user item and to every owner-drawn field of every
// visible list whose drawing is on; returns how many were sent.
int Paint(short dialId);
int Redraw(short dialId, short item);
// Writes what the item's last update drew as PNG.
bool SaveItemPNG(short dialId, short item, const std::string& path);

// --- inspection ---------------------------------------------------------------------------
enum class Kind { Modal, Modeless, Palette };

struct WindowInfo {
    short id = 0, layoutId = 0;
    Kind kind = Kind::Modal;
    std::string title;
    bool visible = false, takesEvents = false;
    short width = 0, height = 0, x = 0, y = 0;
    int openMoveGrowSessions = 0;
};

struct ItemInfo {
    short number = 0;
    std::string kind;  // the layout's type name: "button", "list", "realedit", ...
    short left = 0, top = 0, width = 0, height = 0;
    std::string text;  // caption or content (numbers as DGGetItemText gives them)
    long long longValue = 0;
    double realValue = 0.0;
    bool enabled = true, visible = true;
    GSResModule iconModule = 0;
    short iconId = 0;
    bool iconHasPixels = false;
    int redrawRequests = 0;
    bool drawOff = false;
    short onList = 0, onTab = 0;
    std::vector<std::string> popupEntries;
    short popupSelected = 0;
    DGRGBColor background{0xFFFF, 0xFFFF, 0xFFFF};
};

struct CellInfo {
    std::string text;
    GSResModule iconModule = 0;
    short iconId = 0;
    short style = 0;
};

struct RowInfo {
    bool separator = false, selected = false;
    long long userData = 0;
    short style = 0, status = 0;
    std::vector<CellInfo> cells;  // one per tab field
};

struct TabInfo {
    short begin = 0, end = 0, justification = 0, truncation = 0;
    bool separator = false, enabled = true, ownerDraw = false;
    short onTabItem = 0;
};

struct HeaderInfo {
    std::string text;
    short size = 0, minSize = 0, flags = 0;
    bool sizeable = false;
};

struct ListInfo {
    std::vector<RowInfo> rows;
    std::vector<TabInfo> tabs;
    std::vector<HeaderInfo> headers;
    bool headerShown = false;
    short rowHeight = 0;
    bool drawOff = false;
    int redrawRequests = 0;
};

std::vector<short> OpenDialogs();
// The most recently opened window of the layout, 0 when none is open.
short FindDialog(short layoutId);
std::optional<WindowInfo> GetWindow(short dialId);
std::optional<ItemInfo> GetItem(short dialId, short item);
std::optional<ListInfo> GetList(short dialId, short listItem);
// Shorthands that record a violation for what does not exist.
std::string CellText(short dialId, short listItem, short row, short tab);
bool IsVisible(short dialId, short item);
bool IsEnabled(short dialId, short item);

struct Alert {
    short type = 0;
    std::string title, largeText, smallText;
    std::array<std::string, 3> buttons;
    short answer = 0;
};
// Every alert shown with its texts and answer, oldest first (emptied by Reset); AlertsSince (n)
// those after the first n, for a caller that reads what one action of the user brought up.
std::vector<Alert> Alerts();
std::vector<Alert> AlertsSince(size_t first);

// A file dialog as the add-on set it up when it was shown, and what the user answered.
struct FileFilterInfo {
    enum class Kind { Type, TypeChildren, GroupChildren };  // AddFilter, ...TypeChildren, ...GroupChildren
    Kind kind = Kind::Type;
    int id = 0;  // the file-type manager's id
    unsigned flags = 0;
    std::string description;  // the type's description, or the group's name
    std::string extension;    // the type's extension; empty for a group
};
struct FileDialogInfo {
    short type = 0;  // DG::FileDialog::Type: 1 open, 2 open several, 3 folder, 4 save
    bool preview = false;
    std::string title;
    std::string initialFile;              // the location the dialog starts with, as given
    std::string proposedName;             // its last name: what a save dialog offers to keep or type over
    std::vector<FileFilterInfo> filters;  // in the order added
    unsigned selectedFilter = 0;          // 1-based position in filters; 0 when none was selected
    std::optional<std::string> chosen;    // the file the user chose; none when cancelled
};
// Every file dialog shown, oldest first. A filter naming no type or group, a group filter on
// a type, or a selected filter past the last is a violation.
std::vector<FileDialogInfo> FileDialogs();
// The titles of FileDialogs (), in the same order.
std::vector<std::string> FileDialogTitles();
std::vector<std::string> ColorTitles();

std::vector<std::string> Violations();
void ClearViolations();

// --- host windows and menus ---------------------------------------------------------------
struct RegisteredWindow {
    Int32 referenceId = 0;
    GSFlags controlFlags = 0;
    API_Guid guid;
};
std::vector<RegisteredWindow> RegisteredWindows();
// Sends a palette-control message as the host does; a reference id that is not registered is
// a violation. Returns the callback's result.
GSErrCode SendPaletteMessage(Int32 referenceId, API_PaletteMessageID message, long long param = 0);

// What the add-on set of a registered menu's item; no text while it shows its string-list text.
std::optional<std::string> MenuItemText(short menuResId, short item);
std::optional<GSFlags> MenuItemFlags(short menuResId, short item);

// The messages the add-on wrote to the host's report window, oldest first (emptied by Reset).
struct Report {
    std::string text;
    bool withDialog = false;
};
std::vector<Report> Reports();

}  // namespace DialogDriver
