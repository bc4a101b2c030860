// Plays the user's selection for tests: what the user clicked, and what is selected now.
#pragma once

#include "ProjectModel.hpp"

#include <vector>

namespace Host::SelectionDriver {

// The user selects these elements, in this order, in place of what was selected. Elements
// that do not exist in the current database are not reported by the host.
void UserSelects(const std::vector<Guid>& elements);
// The selected elements of the current database, in selection order.
std::vector<Guid> Selection();

}  // namespace Host::SelectionDriver
