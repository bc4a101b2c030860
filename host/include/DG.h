// The host's dialog manager as the add-on sees it: windows opened from numbered layouts of a
// resource module, their items addressed by 1-based number, list boxes, pop-ups, user items,
// alerts, colour and file choosers and number texts.
//
// The stand-in is headless: a test or the `zelvana` command drives the windows through the
// driver (host/driver/DialogDriver.hpp). docs/dialog-manager.md gives the message rules; in
// short: init and close are sent however a window opens or closes, every other message comes
// only from a user action, and a call naming a dialog id that is not open, or an item, row or
// tab that does not exist, is recorded as a violation that fails the test.
#pragma once

#include "DG/FileDialog.hpp"
#include "DG/Icon.hpp"
#include "DG/ListBoxUpdateEventArg.hpp"
#include "DG/NativeContext.hpp"
#include "DG/Types.hpp"
#include "GS/Guid.hpp"
#include "GS/UniString.hpp"

// --- windows ------------------------------------------------------------------------------

// Runs layout `layoutId` as a modal dialog and returns the value of the click that closed it
// (0 when it was aborted). `stringModule` is where texts of the layout are looked up.
short DGModalDialog(GSResModule layoutModule, short layoutId, GSResModule stringModule, DGDialCallBack handler,
                    DGUserData userData);
// Opens a modeless dialog (shown and taking input at once); returns its dialog id, 0 on failure.
short DGModelessInit(GSResModule layoutModule, short layoutId, GSResModule stringModule, DGDialCallBack handler,
                     DGUserData userData, short reserved);
// Creates a dockable palette, hidden until DGBeginProcessEvents and DGShowModelessDialog;
// returns its dialog id, 0 on failure.
short DGCreateDockablePalette(GSResModule layoutModule, short layoutId, GSResModule stringModule,
                              DGDialCallBack handler, DGUserData userData, const API_Guid& paletteGuid);
void DGBeginProcessEvents(short dialId);
void DGShowModelessDialog(short dialId, short behind = DG_TOPMOST);
void DGHideModelessDialog(short dialId);
void DGModelessClose(short dialId);
void DGAbortModalDialog(short dialId);
// True while the window is open; the only call that may name any id without a violation.
bool DGIsDialogOpen(short dialId);
bool DGIsModelessDialogVisible(short dialId);
bool DGIsPaletteDocked(const API_Guid& paletteGuid);
GS::UniString DGGetDialogTitle(short dialId);
void DGSetDialogTitle(short dialId, const GS::UniString& title);

// Client size: kind DG_CURRENT_SIZE (or DG_FRAME_SIZE) the size now, DG_INITIAL_SIZE the layout's.
void DGGetDialogClientSize(GSResModule layoutModule, short dialId, short sizeKind, short* width, short* height);
// Sets the client size; like every programmatic change it sends no message. `anchor` 1 keeps
// the top left corner in place (the only anchor a headless window has).
void DGSetDialogClientSize(short dialId, short width, short height, short anchor, bool keepItems);
void DGGetDialogClientPosition(short dialId, short positionKind, short reserved, short* x, short* y);
void DGSetDialogClientPosition(short dialId, short positionKind, short x, short y);

// --- items --------------------------------------------------------------------------------

// Item DG_ALL_ITEMS (0) enables or disables every item of the window.
void DGEnableItem(short dialId, short item);
void DGDisableItem(short dialId, short item);
bool DGIsItemEnabled(short dialId, short item);
void DGShowItem(short dialId, short item);
void DGHideItem(short dialId, short item);
bool DGIsItemVisible(short dialId, short item);

// Texts: the caption of buttons, texts and check boxes, the content of edits, the selected entry
// of a pop-up. Setting the text of a number edit sets its value when the text is a number.
void DGSetItemText(short dialId, short item, const GS::UniString& text);
GS::UniString DGGetItemText(short dialId, short item);
// Values: edits' numbers, check boxes 0 or 1, the selected pop-up entry (1-based), the first
// selected list row.
void DGSetItemValLong(short dialId, short item, long long value);
long long DGGetItemValLong(short dialId, short item);
void DGSetItemValDouble(short dialId, short item, double value);
double DGGetItemValDouble(short dialId, short item);
void DGSetItemImage(short dialId, short item, const DG::Icon& icon);
DG::Icon DGGetItemImage(short dialId, short item);

// The item's rectangle in client coordinates; false (and nothing written) for an unknown item.
bool DGGetItemRect(short dialId, short item, short* left, short* top, short* right, short* bottom);
void DGMoveItem(short dialId, short item, short dx, short dy);
void DGGrowItem(short dialId, short item, short dw, short dh);
void DGMoveGrowItem(short dialId, short item, short dx, short dy, short dw, short dh);
// A move-grow session groups item moves so that the window redraws once; sessions may nest and
// each begin needs its end.
void DGBeginMoveGrowItems(short dialId);
void DGEndMoveGrowItems(short dialId);
// Asks for the item to be drawn again (user items and lists: at the next paint).
void DGRedrawItem(short dialId, short item);

// --- list boxes ---------------------------------------------------------------------------
// Rows are numbered from 1. Drawing switched off (DGListDisableDraw) only postpones drawing.

bool DGListInsertItem(short dialId, short item, short row);  // before `row`, or DG_LIST_BOTTOM
bool DGListInsertSeparator(short dialId, short item, short row);
void DGListDeleteItem(short dialId, short item, short row);  // DG_ALL_ITEMS: every row
short DGListGetItemCount(short dialId, short item);
void DGListSetItemUserData(short dialId, short item, short row, DGUserData value);
DGUserData DGListGetItemUserData(short dialId, short item, short row);
void DGListSetItemStyle(short dialId, short item, short row, short style);
short DGListGetItemStyle(short dialId, short item, short row);
void DGListSetItemStatus(short dialId, short item, short row, short status);
short DGListGetItemStatus(short dialId, short item, short row);
// Selection: a single-selection list keeps one selected row; row 0 clears the selection.
void DGListSelectItem(short dialId, short item, short row);
void DGListDeselectItem(short dialId, short item, short row);
// The first selected row at or after `startRow`, 0 when none.
short DGListGetSelected(short dialId, short item, short startRow);
short DGListGetSelCount(short dialId, short item);
// Writes up to maxCount selected rows in ascending order; returns how many were written.
short DGListGetSelItems(short dialId, short item, short* rows, short maxCount);

void DGListSetTabFieldCount(short dialId, short item, short count);
short DGListGetTabFieldCount(short dialId, short item);
void DGListSetTabFieldData(short dialId, short item, short tab, short begin, short end, short justification,
                           short truncation, bool separator, bool enabled);
void DGListGetTabFieldData(short dialId, short item, short tab, short* begin, short* end, short* justification,
                           short* truncation, bool* separator, bool* enabled);
void DGListSetTabFieldOwnerDrawFlag(short dialId, short item, short tab, bool ownerDraw);
bool DGListGetTabFieldOwnerDrawFlag(short dialId, short item, short tab);

void DGListSetHeaderFlags(short dialId, short item, bool shown, bool clickable, bool resizable);
void DGListSetHeaderItemCount(short dialId, short item, short count);
short DGListGetHeaderItemCount(short dialId, short item);
void DGListSetHeaderItemText(short dialId, short item, short header, const GS::UniString& text);
GS::UniString DGListGetHeaderItemText(short dialId, short item, short header);
void DGListSetHeaderItemSize(short dialId, short item, short header, short size);
short DGListGetHeaderItemSize(short dialId, short item, short header);
void DGListSetHeaderItemMinSize(short dialId, short item, short header, short minSize);
short DGListGetHeaderItemMinSize(short dialId, short item, short header);
// flags: justification and truncation as for tab fields; sizeable: the header takes the room
// that is left (UInterface::UpdateHeaderSizes keeps such a field's begin).
void DGListSetHeaderItemFlags(short dialId, short item, short header, short flags, bool sizeable);
void DGListGetHeaderItemFlags(short dialId, short item, short header, short* flags, bool* sizeable);

void DGListSetTabItemText(short dialId, short item, short row, short tab, const GS::UniString& text);
GS::UniString DGListGetTabItemText(short dialId, short item, short row, short tab);
void DGListSetTabItemIcon(short dialId, short item, short row, short tab, const DG::Icon& icon);
DG::Icon DGListGetTabItemIcon(short dialId, short item, short row, short tab);
void DGListSetTabItemStyle(short dialId, short item, short row, short tab, short style);
short DGListGetTabItemStyle(short dialId, short item, short row, short tab);

// A dialog item shown in tab field `tab` of the selected row (0 takes it off). While it is on a
// field it is shown exactly while the list has a selected row, placed at that row's cell; taken
// off, it is shown or hidden as its own state says.
void DGListSetDialItemOnTabField(short dialId, short item, short tab, short dialItem);
short DGListGetDialItemOnTabField(short dialId, short item, short tab);

short DGListGetItemHeight(short dialId, short item);  // the row height
void DGListSetItemHeight(short dialId, short item, short height);
short DGListGetItemWidth(short dialId, short item);  // the list's width
void DGListEnableDraw(short dialId, short item);
void DGListDisableDraw(short dialId, short item);

// --- pop-ups ------------------------------------------------------------------------------

void DGPopUpInsertItem(short dialId, short item, short position);  // before position, or DG_POPUP_BOTTOM
void DGPopUpInsertSeparator(short dialId, short item, short position);
void DGPopUpDeleteItem(short dialId, short item, short position);  // DG_ALL_ITEMS: every entry
short DGPopUpGetItemCount(short dialId, short item);
void DGPopUpSetItemText(short dialId, short item, short position, const GS::UniString& text);
GS::UniString DGPopUpGetItemText(short dialId, short item, short position);
void DGPopUpSetItemUserData(short dialId, short item, short position, DGUserData value);
DGUserData DGPopUpGetItemUserData(short dialId, short item, short position);
void DGPopUpSelectItem(short dialId, short item, short position);
short DGPopUpGetSelected(short dialId, short item);

// --- tree views ---------------------------------------------------------------------------

// Adds an item under `parent` (DG_TVI_ROOT for the top level) as its last child; returns its id.
int DGTreeViewInsertItem(short dialId, short item, int parent);
void DGTreeViewDeleteItem(short dialId, short item, int treeItem);
// The item related to treeItem by DG_TVG_NEXT, _PREV, _PARENT or _CHILD (first child);
// DG_TVI_NONE when there is none.
int DGTreeViewGetItem(short dialId, short item, int treeItem, short relation);
void DGTreeViewSetItemText(short dialId, short item, int treeItem, const GS::UniString& text);
GS::UniString DGTreeViewGetItemText(short dialId, short item, int treeItem);
void DGTreeViewSetItemUserData(short dialId, short item, int treeItem, DGUserData value);
DGUserData DGTreeViewGetItemUserData(short dialId, short item, int treeItem);

// --- user items ---------------------------------------------------------------------------

void DGUserSetBackgroundColor(short dialId, short item, unsigned short red, unsigned short green, unsigned short blue);
// Asks for the user item to be drawn again; drawing happens when the window paints.
void DGUserRedrawItem(short dialId, short item, bool eraseBackground, bool drawNow);
// Drawing of a user item or list switched off and on; while off, paints skip it.
void DGDisableDraw(short dialId, short item);
void DGEnableDraw(short dialId, short item);

// --- alerts, choosers, numbers, fonts -----------------------------------------------------

// Shows an alert; returns the 1-based number of the button pressed. Empty button texts are
// absent buttons; with no button at all the alert has one "OK" button.
short DGAlert(short alertType, const GS::UniString& title, const GS::UniString& largeText,
              const GS::UniString& smallText, const GS::UniString& button1,
              const GS::UniString& button2 = GS::UniString(), const GS::UniString& button3 = GS::UniString());
// The colour chooser: 1 when the user picked a colour (written to `color`), 0 when cancelled.
short DGGetColor(const GS::UniString& title, DGRGBColor* color);

// The working units: every unit 0 (metres, square and cubic metres, degrees), 2 decimals.
void DGGetUnit(DGUnitData* unit);
// `value` with `decimals` decimals, point as decimal separator, no thousands separator.
GS::UniString DGDoubleToString(double value, short decimals);
// `value` in the format (DG_ET_...) with that format's decimals from `unit`.
GS::UniString DGDoubleToStringUnit(const DGUnitData* unit, double value, short format);

// The family and size of a dialog font kind (DG_FONT_...).
void DGFontTypeToNameAndSize(short fontType, GS::UniString& name, double& size);
