/*
 * Draws the Teamwork row of a settings dialog and runs its button for any lockable set, which the
 * caller names by a function returning the set's identifier. Update reads the set's status and
 * turns it into an icon, a text and a button label from the Teamwork string list, and enables OK
 * only while the user holds the set. ToggleReservation reserves or releases the set by its current
 * status. The dialog calls Update again after the toggle to show the result.
 */
#include "TeamworkRow.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "PropertiesReservation.hpp"
#include "ResourceIds.hpp"

namespace TeamworkRow {

namespace {

using ResourceIds::TeamworkStringList;
// Item numbers in the Teamwork string list. The gaps between them are items this row does not use.
constexpr Int32 FreeText = 1;
constexpr Int32 ReserveText = 2;
constexpr Int32 EditableText = 3;
constexpr Int32 ReleaseText = 4;
constexpr Int32 ReservedByText = 8;
constexpr Int32 RequestText = 9;

using ResourceIds::TeamworkEditableIcon;
using ResourceIds::TeamworkFreeIcon;
using ResourceIds::TeamworkReservedByOtherIcon;

GS::UniString Text(Int32 index)
{
    return AddOnDialog::Text(TeamworkStringList, index);
}

// The member the host names as holder of a set: full name, else login name, else "???".
GS::UniString HolderName(const GS::PagedArray<short>& conflicts)
{
    GS::UniString name("???");
    API_SharingInfo sharing;
    if (conflicts.IsEmpty() || ACAPI_Teamwork_ProjectSharing(&sharing) != NoError)
        return name;
    for (const API_UserInfo& user : sharing.users) {
        // Only the first entry of `conflicts` is looked up, so a single holder is named.
        if (user.userId != conflicts[0])
            continue;
        name = user.fullName.IsEmpty() ? user.loginName : user.fullName;
        break;
    }
    return name;
}

}  // namespace

void Update(short dialId, API_Guid (*set)(), const Items& items)
{
    // Outside Teamwork there is no set to hold, so OK is simply enabled and the row is left as it
    // is.
    if (!PropertiesReservation::InTeamwork()) {
        DGEnableItem(dialId, items.ok);
        return;
    }
    GS::PagedArray<short> conflicts;
    // The set is fetched through `set` on every update, so a set created or found since the last
    // update is used.
    const API_LockableStatus status = ACAPI_Teamwork_GetLockableStatus(set(), &conflicts);
    short icon;
    GS::UniString text, button;
    switch (status) {
        case APILockableStatus_Free:
            icon = TeamworkFreeIcon;
            text = Text(FreeText);
            button = Text(ReserveText);
            break;
        case APILockableStatus_Editable:
            icon = TeamworkEditableIcon;
            text = Text(EditableText);
            button = Text(ReleaseText);
            break;
        // Locked and any other status the host reports fall here, and the holder's name is put
        // into the text's format.
        default: {
            icon = TeamworkReservedByOtherIcon;
            const GS::UniString holder = HolderName(conflicts);
            text = GS::UniString::Printf(Text(ReservedByText), holder.ToCStr(GS::CC_Default).Get());
            button = Text(RequestText);
            break;
        }
    }
    DGSetItemImage(dialId, items.icon, DG::Icon(ACAPI_GetOwnResModule(), icon));
    DGSetItemText(dialId, items.text, text);
    DGSetItemText(dialId, items.button, button);
    // OK is enabled only in the Editable case. The Free and held-by-other states disable it.
    AddOnDialog::EnableItem(dialId, items.ok, status == APILockableStatus_Editable);
}

bool ToggleReservation(API_Guid (*set)())
{
    if (!PropertiesReservation::InTeamwork())
        return true;
    // Offline, no request is made and the caller keeps the row as it was.
    if (!ACAPI_Teamwork_IsOnline())
        return false;
    const API_Guid guid = set();
    const API_LockableStatus status = ACAPI_Teamwork_GetLockableStatus(guid);
    // Free and Locked both go through the reserve call. Editable releases, and any other status
    // changes nothing but still returns true.
    if (status == APILockableStatus_Free || status == APILockableStatus_Locked)
        ACAPI_Teamwork_ReserveLockable(guid, nullptr, true);
    else if (status == APILockableStatus_Editable)
        ACAPI_Teamwork_ReleaseLockable(guid, true);
    return true;
}

}  // namespace TeamworkRow
