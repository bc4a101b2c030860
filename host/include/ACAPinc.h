// Everything an add-on sees of the host: include this one header.
#pragma once

#include "GSRoot.hpp"
#include "ACAPI/Errors.hpp"
#include "ACAPI/PropertyTypes.hpp"
#include "ACAPI/Resources.hpp"
#include "ACAPI/Attribute.hpp"
#include "ACAPI/Classification.hpp"
#include "ACAPI/Database.hpp"
#include "ACAPI/Element.hpp"
#include "ACAPI/ElementEdit.hpp"
#include "ACAPI/LibraryPart.hpp"
#include "ACAPI/LibraryPartParams.hpp"
#include "ACAPI/ElementDefaults.hpp"
#include "ACAPI/Favorite.hpp"
#include "ACAPI/UserInput.hpp"
#include "ACAPI/ProjectInfo.hpp"
#include "ACAPI/Property.hpp"
#include "ACAPI/Teamwork.hpp"
#include "ACAPI/Undo.hpp"
// The add-on's life in the host: entry functions, menus, project events, services and
// module commands, the process window.
#include "ACAPI/AddOn.hpp"
#include "ACAPI/AddOnIntegration.hpp"
#include "ACAPI/MenuItem.hpp"
#include "ACAPI/ProcessWindow.hpp"
#include "ACAPI/ProjectOperation.hpp"
// Palette registrations and menu-item texts and flags.
#include "ACAPI/MenuItemText.hpp"
#include "ACAPI/Palettes.hpp"
// The report window.
#include "ACAPI/Report.hpp"
// The primitives of an element's drawn plan shape.
#include "ACAPI/DrawingPrimitive.hpp"
#include "ACAPI/ModelAccess.hpp"
#include "ACAPI/Notification.hpp"
#include "ACAPI/AddOnObject.hpp"
#include "ACAPI/View.hpp"
#include "ACAPI/Stories.hpp"
