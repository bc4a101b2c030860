// Codes, constants and message records of the stand-in dialog manager. docs/dialog-manager.md
// explains the message rules the handlers can rely on.
#pragma once

#include "ACAPI/Resources.hpp"  // GSResModule: where layouts, string lists and icons are read from

namespace NewDisplay {
class NativeContext;
}

// The value a window's owner hands over when opening it; it comes back with every message.
typedef long long DGUserData;
// Extra data of one message: 0, or the address of one of the records below.
typedef long long DGMessageData;

// Called for every message of a window; items are numbered from 1 as in the layout.
typedef short (*DGDialCallBack)(short message, short dialId, short item, DGUserData userData, DGMessageData msgData);

// Messages.
enum : short {
    DG_MSG_INIT = 1,         // the window is opening (item 0)
    DG_MSG_ACTIVATE = 2,     // the window came to the front
    DG_MSG_CLOSE = 3,        // the window is closing; item: the clicked item, DG_CLOSEBOX or 0
    DG_MSG_CLICK = 4,        // a button, icon or user item (or a list row: DGListMsgData)
    DG_MSG_DOUBLECLICK = 5,  // a double click (lists: DGListMsgData)
    DG_MSG_CHANGE = 6,       // an edit, check box, pop-up or list selection changed
    DG_MSG_GROW = 12,        // a palette or modeless window was resized (DGResizeMsgData)
    DG_MSG_RESIZE = 13,      // a modal dialog was resized (DGResizeMsgData)
    DG_MSG_UPDATE = 16       // draw a user item (DGUserUpdateData) or an owner-drawn list
                             // field (DG::ListBoxUpdateEventArg)
};

// Special item numbers and results.
enum : short {
    DG_ALL_ITEMS = 0,  // every item of the window (enable, disable), every row (delete)
    DG_CLOSEBOX = -1,  // the window's close box, as clicked item
    DG_OK = 1,         // the accepting button and the modal result that means "accepted"
    DG_CANCEL = 2      // the cancelling button; a modal close box gives it too
};

// Positions for inserting list rows and pop-up entries.
enum : short { DG_LIST_BOTTOM = -1, DG_POPUP_BOTTOM = -1 };

// Alert kinds: the icon the alert carries.
enum : short { DG_INFORMATION = -1, DG_WARNING = -2, DG_QUESTION = -3, DG_ERROR = -4 };

// Tab-field and header justification (may be or-ed with a truncation value).
enum : short { DG_IS_LEFT = 0, DG_IS_CENTER = 256, DG_IS_RIGHT = 512, DG_IS_NOTRUNC = 0, DG_IS_TRUNCEND = 4096 };

// List row and cell styles.
enum : short { DG_IS_PLAIN = 0, DG_IS_BOLD = 16 };

// Row status: DG_IS_GRAYED rows are shown greyed and cannot be selected by the user.
enum : short { DG_IS_ENABLED = 0, DG_IS_GRAYED = 2 };

// The dialog manager's own icons: module DG_BUILTIN_MODULE, id DG_ICON_CHECKED or _UNCHECKED.
enum : long long { DG_BUILTIN_MODULE = -4 };
enum : short { DG_ICON_CHECKED = -3, DG_ICON_UNCHECKED = -4 };

// Size kinds of DGGetDialogClientSize.
enum : short {
    DG_CURRENT_SIZE = 0,  // the client size now
    DG_FRAME_SIZE = 1,    // with the frame (the headless windows have none: as 0)
    DG_INITIAL_SIZE = 2   // the layout's size, whatever the window has now
};

// Where DGShowModelessDialog puts the window in the stacking order.
enum : short { DG_TOPMOST = -32768 };

// Tree-view relations of DGTreeViewGetItem.
enum : short { DG_TVG_NEXT = 1, DG_TVG_PREV = 2, DG_TVG_PARENT = 3, DG_TVG_CHILD = 4 };
// Tree-view items: DG_TVI_ROOT is the invisible root, parent of the top-level items.
enum : int { DG_TVI_ROOT = 0, DG_TVI_NONE = -1 };

// Formats of DGDoubleToStringUnit.
enum : short {
    DG_ET_LENGTH = 1,
    DG_ET_AREA = 2,
    DG_ET_REAL = 3,  // a plain number with realDecimals decimals
    DG_ET_ANGLE = 4,
    DG_ET_VOLUME = 5
};

// Font kinds of DGFontTypeToNameAndSize and of the layouts' "font".
enum : short { DG_FONT_LARGE = 0, DG_FONT_SMALL = 1, DG_FONT_PLAIN = 4 };

struct DGListMsgData {
    short row;       // 1-based row, 0 when none
    short tabField;  // 1-based tab field under the pointer, 0 when none
};

struct DGResizeMsgData {
    short hGrow;  // the change of the client width since the previous size
    short vGrow;
};

// A user item's drawing request: the context draws on the item, whose rectangle in item
// coordinates (0, 0 at its top left) is given.
struct DGUserUpdateData {
    NewDisplay::NativeContext* context;
    short left, top, right, bottom;
};

// Number formatting of the host's working units.
struct DGUnitData {
    short lengthUnit;  // 0 metres
    short lengthDecimals;
    short areaUnit;  // 0 square metres
    short areaDecimals;
    short volumeUnit;  // 0 cubic metres
    short volumeDecimals;
    short angleUnit;  // 0 decimal degrees
    short angleDecimals;
    short realDecimals;  // plain numbers (DG_ET_REAL)
};

// A colour of the colour chooser and of user-item backgrounds: 16-bit components.
struct DGRGBColor {
    unsigned short red, green, blue;
};
