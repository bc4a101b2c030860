// Small helpers the add-on's windows share: texts from the add-on's own string lists, numbers
// in the user's units, and items shown or enabled by a flag.
#pragma once

#include "ACAPinc.h"

namespace AddOnDialog {

// Item `index` of string list `list` in the add-on's resources; empty when there is none.
GS::UniString Text(short list, Int32 index);
// A real number as the user's unit settings write it.
GS::UniString NumberText(double value);
// An error alert with the add-on's error title and a single "OK".
void AlertError(const GS::UniString& text);
// A warning alert with the add-on's "Warning" title and a single "OK".
void AlertWarning(const GS::UniString& text);
// Tells the user the project refused to store their edits, which were taken back.
void AlertStoreFailed();

void ShowItem(short dialId, short item, bool show);
void EnableItem(short dialId, short item, bool enable);
bool IsChecked(short dialId, short item);

}  // namespace AddOnDialog
