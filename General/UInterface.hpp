// UInterface: helpers over the dialog manager, the resource manager and the menus: alerts
// built from string lists, pop-up selection by text, fitting list columns and the items placed
// on them, menu-item flags and texts, tree-view search and small attribute icons.
#pragma once

#include "ACAPI/Attribute.hpp"
#include "ACAPI/Resources.hpp"
#include "DG.h"
#include "GS/UniString.hpp"

// A colour with alpha, 8 bits a component, as the host's graphics use it for frames.
struct GX_ARGBColor {
    unsigned char alpha = 0, red = 0, green = 0, blue = 0;
};

class UInterface {
public:
    // The index that stands for an absent alert text.
    static constexpr int NoText = -1;

    // Shows an alert whose title, texts and buttons are items of string list `listId`; an index
    // of NoText leaves that text empty (an empty button is no button). Returns the number of the
    // button pressed, 1 for the first.
    static int AlertBox(short alertType, int listId, int titleIndex, int largeTextIndex, int smallTextIndex,
                        int button1Index, int button2Index, int button3Index, GSResModule resModule,
                        ResStringType stringType = RST_Localised);

    // Selects the first pop-up entry whose text equals `text`; false (selection unchanged) when
    // none does.
    static bool SelectPopupText(short dialId, short popupItem, const GS::UniString& text);
    // The same, comparing the entries' UTF-8 texts with a C string.
    static bool SelectPopupText(short dialId, short popupItem, const char* text);
    // The same for a pop-up that the host fills itself (a user-control pop-up).
    static bool SelectUCPopupText(short dialId, short popupItem, const GS::UniString& text);

    // Sizes the items placed on the list's tab fields to their field (less `margin`) and to the
    // row height (less `margin`); their position does not change.
    static void UpdateOnTabItems(short dialId, short listItem, short margin);
    // Lays the tab fields out from the right edge of the list leftwards: a field is its header's
    // minimum size wide, except one whose header is sizeable, which keeps its begin while that
    // leaves it its minimum.
    static void UpdateHeaderSizes(short dialId, short listItem);
    // Takes the items off every tab field of the list.
    static void HideOnTabs(short dialId, short listItem);

    // Menu items of the add-on's registered menus: check mark, disabled state, text. Each returns
    // the host's error code; when the flags cannot be read nothing is written.
    static GSErrCode CheckMenuI(int menuResId, int itemIndex, bool check);
    static GSErrCode DisableMenuItem(int menuResId, int itemIndex, bool disable);
    static GSErrCode SetMenuText(int menuResId, int itemIndex, const char* text);

    // Replaces the pop-up's entries with items 1, 2, ... of a string list (user data = index),
    // up to the first missing item, and at most `maxCount` entries (0 or less: no limit).
    static void FillPopUpFromResource(short dialId, short popupItem, int listId, int maxCount, GSResModule resModule);
    // Sets the item's text to a string-list item when it exists.
    static void SetItemText(short dialId, short item, int listId, int index, GSResModule resModule);
    // Writes a string-list item to the host's report window, put in front of the user at once;
    // nothing when the item does not exist.
    static void ResMessage(short listId, short index, GSResModule resModule);

    // Depth-first search below `startItem` for the tree item with that user data; a match deep in
    // an earlier child wins over later siblings and the child itself. -1 when none.
    static int SearchInTreeView(short dialId, short treeItem, int startItem, DGUserData userData);

    // A 16 x 16 icon of a fill (its pattern) or surface (its colour) attribute with a black
    // frame; the empty icon when the attribute cannot be read or is of another type.
    static DG::Icon CreateAttributeIcon(API_AttrTypeID type, short index);
    // The icon of an attribute record: `frameWidth` nested outlines, top and left edges in
    // `frameColour2`, bottom and right in `frameColour1`. The empty icon for a null record, a
    // frame without its colours, or an attribute that is neither a fill nor a surface.
    static DG::Icon CreateAttributeIcon(const API_Attribute* attribute, short width, short height, short frameWidth,
                                        const GX_ARGBColor* frameColour1, const GX_ARGBColor* frameColour2);
};
