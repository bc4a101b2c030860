// Plays the user's changes of elements for tests, as the host would notify them to an add-on:
// the change is made, the element's state before it is kept for
// ACAPI_Notification_GetParentElement, an edit's transformation for
// ACAPI_Notification_GetTranParams, and the notification record is returned for the test to
// hand to the add-on. Also what the host shows of the add-on's own calls: observers and zoom.
#pragma once

#include "ProjectModel.hpp"

#include "ACAPI/Notification.hpp"
#include "ACAPI/View.hpp"

#include <functional>
#include <optional>

namespace Host::EditDriver {

// The user drags ('DRAG', by theDisp and theDispZ), elevates ('ELEV', by theDispZ), rotates
// ('ROTZ') or mirrors ('MIRR') the element; other edits ('STRE', 'VSTR', 'GENE') change
// nothing the stand-in keeps. The user is not stopped by locks, as the add-on would be.
API_NotifyElementType UserEdits(const Guid& element, const API_ActTranPars& tran);
// The user changes the element's settings (`change` on the model's record).
API_NotifyElementType UserChanges(const Guid& element, const std::function<void(Element&)>& change);
API_NotifyElementType UserDeletes(const Guid& element);
// The notification is over: nothing is notified any more.
void NotificationDone();

// Whether an add-on attached an observer to the element.
bool IsObserved(const Guid& element);
// The box the window was last zoomed to; none since the host started.
std::optional<API_Box> ZoomBox();

}  // namespace Host::EditDriver
