// Property groups and definitions of the project (the values live on elements and
// attributes: Element.hpp, Attribute.hpp). In Teamwork every change here needs the
// "ClassificationsAndProperties" set.
#pragma once

#include "ACAPI/PropertyTypes.hpp"
#include "GS/Array.hpp"
#include "GS/Definitions.hpp"

GSErrCode ACAPI_Property_GetPropertyGroups(GS::Array<API_PropertyGroup>& groups);
// The definitions of one group in their order; with a null group, all definitions.
GSErrCode ACAPI_Property_GetPropertyDefinitions(const API_Guid& groupGuid,
                                                GS::Array<API_PropertyDefinition>& definitions);
GSErrCode ACAPI_Property_GetPropertyDefinition(API_PropertyDefinition& definition);  // by guid

// Creates a group (its guid is filled in). APIERR_NAMEALREADYUSED for a taken name.
GSErrCode ACAPI_Property_CreatePropertyGroup(API_PropertyGroup& group);
// Creates a definition in `definition.groupGuid` (its guid is filled in when null).
// APIERR_NAMEALREADYUSED when the group has a definition of that name; APIERR_BADPROPERTY for
// a definition the host cannot hold (undefined types, a default of another type, enumeration
// keys that are not GUIDs or repeat, an unknown availability item).
GSErrCode ACAPI_Property_CreatePropertyDefinition(API_PropertyDefinition& definition);
// Replaces a definition; values stored on elements and attributes that no longer fit it
// (another value type, a removed enumeration key) are dropped.
GSErrCode ACAPI_Property_ChangePropertyDefinition(const API_PropertyDefinition& definition);
GSErrCode ACAPI_Property_DeletePropertyDefinition(const API_Guid& definitionGuid);
