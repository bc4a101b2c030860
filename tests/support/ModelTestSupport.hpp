// Elements put straight into a project for the tests that arrange one.
#pragma once

#include "ProjectModel.hpp"

namespace zelvana_test {

// A new element of `type` in the floor plan, on layer 1, appended to the project's list.
// The reference holds until the list grows again.
inline Host::Element& AddElement(Host::Project& project, int type)
{
    Host::Element e;
    e.guid = Host::Guid::Generate();
    e.type = type;
    e.database = project.FloorPlan()->guid;
    project.elements.push_back(e);
    return project.elements.back();
}

}  // namespace zelvana_test
