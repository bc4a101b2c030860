// The Teamwork state of the project's properties and classifications: the add-on stores its
// project data in property definitions, so every edit of that data needs this set reserved
// by the current user in a Teamwork project.
#pragma once

#include "ACAPI/Teamwork.hpp"
#include "GS/PagedArray.hpp"

namespace PropertiesReservation {

// The name of the host's lockable set that guards property definitions.
extern const char SetName[];

bool InTeamwork();
// The set's identifier in the open project (null outside Teamwork or without the set).
API_Guid SetGuid();
// The set's status for the current user; `conflicts` receives the holder when another member
// holds it.
API_LockableStatus Status(GS::PagedArray<short>* conflicts = nullptr);
// Whether the current user may change the project data now: always outside Teamwork,
// inside only while the user holds the set.
bool Editable();

}  // namespace PropertiesReservation
