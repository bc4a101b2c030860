// The stand-in dialog manager's own model: windows opened from layouts, their items, list
// boxes and pop-ups. Texts are kept as UTF-8; the public DG functions convert at their border.
//
// Message rules (docs/dialog-manager.md gives the full list):
//  - init (1) is sent synchronously while a window opens, close (3) while it closes, however the
//    opening or closing was asked for: they are the only messages a program's own calls cause;
//  - every other message comes from a user action (a test or the command line through the
//    driver), and a user action is refused on a hidden or disabled item or on a window that a
//    modal dialog blocks;
//  - a click whose handler returns non-zero closes the window; the close message follows, and a
//    modal run returns the click's value, never what the close handler returns;
//  - a call that names a dialog id that is not open, or an item, row or tab that does not exist,
//    is recorded as a violation, which the driver reports and the test fixture fails on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace dg {

using Callback = short (*)(short message, short dialId, short item, long long userData, long long msgData);

enum class WindowKind { Modal, Modeless, Palette };

enum class ItemKind {
    Button,
    IconButton,
    StaticText,
    TextEdit,
    IntEdit,
    RealEdit,
    CheckBox,
    RadioButton,
    PopUp,
    ListBox,
    UserItem,
    Icon,
    GroupBox,
    Separator,
    TreeView
};

const char* KindName(ItemKind kind);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct IconRef {
    long long module = 0;
    short id = 0;  // 0: no icon
    std::shared_ptr<const std::vector<std::uint32_t>> pixels;
    int width = 0, height = 0;
    bool operator==(const IconRef&) const = default;
};

struct Rgb16 {
    unsigned short red = 0xFFFF, green = 0xFFFF, blue = 0xFFFF;
};

struct TabField {
    short begin = 0, end = 0;
    short justification = 0, truncation = 0;
    bool separator = false, enabled = true;
    bool ownerDraw = false;
    short onTabItem = 0;  // dialog item shown in this field of the selected row, 0 none
};

struct HeaderItem {
    std::string text;
    IconRef icon;
    short size = 0, minSize = 0;
    short flags = 0;
    bool sizeable = false;
};

struct ListCell {
    std::string text;
    IconRef icon;
    short style = 0;
};

struct ListRow {
    bool separator = false;
    bool selected = false;
    long long userData = 0;
    short style = 0;
    short status = 0;
    std::vector<ListCell> cells;  // grows on demand to the tab count
};

struct ListState {
    std::vector<TabField> tabs;
    std::vector<HeaderItem> headers;
    std::vector<ListRow> rows;
    bool headerShown = false, headerClickable = false, headerResizable = false;
    short rowHeight = 20;
    short headerHeight = 20;
    bool multiSelect = false;
    int drawOff = 0;  // nesting of "drawing off"
    int redrawRequests = 0;
};

struct PopUpEntry {
    std::string text;
    long long userData = 0;
    bool separator = false;
};

struct TreeNode {
    int id = 0;
    int parent = 0;  // 0: top level
    std::string text;
    long long userData = 0;
};

// The drawing surface of a user item or list box: what its last update messages drew.
struct Image {
    Image(int width, int height);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    bool SavePNG(const std::string& path) const;

    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
};

struct Item {
    short number = 0;
    ItemKind kind = ItemKind::StaticText;
    Rect rect;
    std::string text;
    long long longValue = 0;
    double realValue = 0.0;
    bool enabled = true;
    bool visible = true;
    IconRef icon;
    short fontType = 0;
    // list box
    ListState list;
    // pop-up
    std::vector<PopUpEntry> popup;
    short popupSelected = 0;
    // tree view
    std::vector<TreeNode> tree;
    int nextTreeId = 1;
    // user item
    Rgb16 background;
    int drawOff = 0;
    int redrawRequests = 0;
    // drawing results kept for inspection
    std::shared_ptr<Image> image;
    // the list and tab this item is shown on (see ListBox on-tab items)
    short onList = 0, onTab = 0;
};

struct Window {
    short id = 0;
    short layoutId = 0;
    WindowKind kind = WindowKind::Modal;
    std::string title;
    long long layoutModule = 0, stringModule = 0;
    Callback callback = nullptr;
    long long userData = 0;
    std::array<unsigned char, 16> guid{};
    bool growable = true;
    bool visible = false;
    bool processing = false;
    bool open = true;
    bool closing = false;
    int width = 0, height = 0;
    int initialWidth = 0, initialHeight = 0;
    int minWidth = 0, minHeight = 0;
    int x = 0, y = 0;
    int moveGrowDepth = 0;
    short modalResult = 0;
    unsigned long long openOrder = 0;
    std::vector<Item> items;
};

// A layout as read from resources/layouts/<id>.json.
struct Layout {
    short id = 0;
    WindowKind kind = WindowKind::Modal;
    std::string title;
    int flags = 0;
    int x = 200, y = 200, width = 0, height = 0;
    int minWidth = 0, minHeight = 0;
    bool growable = true;
    std::vector<Item> items;
};

// Parses a layout file; on error returns nothing and describes it in `error`.
std::optional<Layout> ParseLayout(const std::string& json, std::string& error);

struct AlertRecord {
    short type = 0;
    std::string title, largeText, smallText;
    std::array<std::string, 3> buttons;
    short answer = 0;
};

struct FileFilterRecord {
    int kind = 0;  // DG::FileDialog::Filter::Kind
    int id = 0;
    unsigned flags = 0;
    std::string description, extension;
};

struct FileDialogRecord {
    short type = 0;
    bool preview = false;
    std::string title, initialFile, proposedName;
    std::vector<FileFilterRecord> filters;
    unsigned selectedFilter = 0;
    std::optional<std::string> chosen;
};

struct DrawRecord;

class Manager {
public:
    static Manager& Get();

    // --- layouts
    using LayoutSource = std::function<std::optional<std::string>(long long module, short layoutId)>;
    void SetLayoutSource(LayoutSource source);
    void AddKnownLayoutIds(const std::vector<short>& ids);
    const Layout* FindLayout(long long module, short layoutId);
    bool IsLayoutId(short id) const;

    // --- windows
    short OpenModal(long long module, short layoutId, long long stringModule, Callback cb, long long userData);
    short OpenModeless(long long module, short layoutId, long long stringModule, Callback cb, long long userData,
                       bool palette, const std::array<unsigned char, 16>& guid);
    void CloseWindow(Window& window, short item, short result);
    Window* FindWindow(short dialId, const char* call);  // records a violation when missing
    Window* PeekWindow(short dialId);                    // no violation
    Item* FindItem(short dialId, short item, const char* call, Window** window = nullptr);
    Item* FindItemOf(short dialId, short item, ItemKind kind, const char* call);
    Item* FindList(short dialId, short item, const char* call);
    bool IsItemVisible(const Window& window, const Item& item) const;
    std::vector<short> OpenWindows() const;

    short Send(Window& window, short message, short item, long long msgData);

    // --- violations
    void Violation(std::string text);
    // An icon of a module's own must be among that module's resources (icons/<id>.png): a
    // misnumbered icon would show nothing at the host.
    void CheckIcon(const IconRef& icon, const std::string& where);
    const std::vector<std::string>& Violations() const { return violations; }
    void ClearViolations() { violations.clear(); }

    // --- scripted answers
    using ModalScript = std::function<void(short dialId)>;
    std::map<short, std::deque<ModalScript>> modalScripts;
    std::deque<short> alertAnswers;
    std::deque<std::string> alertButtonAnswers;  // button texts, see DialogDriver::AnswerAlertWith
    std::deque<std::optional<Rgb16>> colorAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::pair<double, double>>> pointAnswers;
    std::vector<AlertRecord> alerts;
    std::vector<FileDialogRecord> fileDialogs;
    std::vector<std::string> colorTitles;
    std::map<std::array<unsigned char, 16>, bool> docked;

    // --- user actions (the driver)
    bool Blocked(const Window& window) const;
    bool UserReachable(short dialId, short item, const char* action, Window** window, Item** target);
    // The reachable target of an action that only one kind of item takes (null when there is none);
    // any other kind is the caller's fault.
    Item* UserReachableOf(short dialId, short item, ItemKind kind, const char* kindText, const char* action,
                          Window** window);
    bool UserClick(short dialId, short item);
    bool UserCloseBox(short dialId);
    bool UserDoubleClick(short dialId, short item);
    bool UserType(short dialId, short item, const std::string& text);
    bool UserSelectPopUp(short dialId, short item, short index);
    bool UserClickRow(short dialId, short item, short row, short tab, bool doubleClick);
    bool UserSelectRows(short dialId, short item, const std::vector<short>& rows);
    bool UserResize(short dialId, int width, int height);
    int Paint(short dialId, short onlyItem);

    void SelectRowsQuietly(Item& list, const std::vector<short>& rows);
    void PlaceOnTabItems(Window& window, Item& list);
    void Reset();

private:
    Manager() = default;
    void HandleClickResult(Window& window, short item, short result);
    short NextId();
    Window* Topmost();

    LayoutSource layoutSource;
    std::map<std::pair<long long, short>, std::optional<Layout>> layoutCache;
    std::set<short> knownLayoutIds;
    std::map<short, std::shared_ptr<Window>> windows;
    std::vector<short> modalStack;
    std::vector<std::string> violations;
    short lastId = 0;
    unsigned long long openCounter = 0;
};

// Message codes as the public header gives them.
enum : short {
    MsgInit = 1,
    MsgActivate = 2,
    MsgClose = 3,
    MsgClick = 4,
    MsgDoubleClick = 5,
    MsgChange = 6,
    MsgGrow = 12,
    MsgResize = 13,
    MsgUpdate = 16
};

std::string FormatNumber(double value, int decimals);
bool ParseInteger(const std::string& text, long long& value);
bool ParseReal(const std::string& text, double& value);
// A real number as an integer value: its whole part, or rounded, held to the range of long long
// (the nearest end beyond it, 0 for NaN). A plain conversion of 1e30 is undefined and in practice
// gives a large negative number.
long long WholePart(double value);
long long Rounded(double value);

}  // namespace dg
