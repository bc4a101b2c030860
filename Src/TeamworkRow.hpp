// The Teamwork row of the add-on's settings dialogs: an icon, a text and a button that tell who
// holds the lockable set guarding what the dialog edits and let the user reserve, request or
// release it. The dialog's OK button is enabled only while the user may write.
#pragma once

#include "ACAPinc.h"

namespace TeamworkRow {

struct Items {
    short icon;
    short text;
    short button;
    short ok;
};

// Shows the state of the set named by `set` in the row; outside Teamwork only enables OK.
void Update(short dialId, API_Guid (*set)(), const Items& items);

// The row's button: reserves the set when it is free, asks for it when another member holds it,
// releases it when the user holds it. False when the Teamwork project is offline: nothing was
// asked and the row stays as it is.
bool ToggleReservation(API_Guid (*set)());

}  // namespace TeamworkRow
