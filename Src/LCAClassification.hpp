// The containers the add-on's material properties live in: its classification system with
// the item that makes its definitions available to building materials, and the property group
// of the material definitions. Each is created when missing and found by name (or item id)
// when the host refuses the creation because it exists already. Names come from the add-on's
// string list. Callers run these inside an undoable command.
#pragma once

#include "ACAPinc.h"

namespace LCAProperties {

// The add-on's classification system ("LCA Classification System", edition version "26",
// edition date today): created, or the first existing system of that name. Null with the
// host's refusal in `error` when neither works.
API_Guid FindOrCreateClassificationSystem(GSErrCode* error = nullptr);

// The root item "LCA Building materials" of `system`: created, or the first root item with that
// id.
API_Guid FindOrCreateClassificationItem(const API_Guid& system, GSErrCode* error = nullptr);

// A custom property group named by item `nameIndex` of the add-on's name list (3 "LCA Project",
// 4 "LCA Material"): created, or the first existing group of that name.
API_Guid FindOrCreatePropertyGroup(short nameIndex, GSErrCode* error = nullptr);

// Every property definition of the project, group by group in the host's order. The host's refusal
// to list the groups is returned; a group whose definitions cannot be listed is passed over.
GSErrCode GetAllPropertyDefinitions(GS::Array<API_PropertyDefinition>& all);

// The add-on's definitions of one scope (LCAProperties::Scope) found in the project, by their markers,
// in group and definition order.
GS::Array<API_PropertyDefinition> FindLCADefinitions(int scope);

}  // namespace LCAProperties
