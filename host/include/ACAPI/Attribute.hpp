// Attributes: layers, pens, fills, surfaces and building materials, each known by its type and
// index. Building materials carry classifications and property values.
#pragma once

#include "ACAPI/PropertyTypes.hpp"
#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/Pair.hpp"
#include "GS/UniString.hpp"

enum API_AttrTypeID {
    API_ZombieAttrID = 0,
    API_LayerID = 1,
    API_PenID = 2,
    API_FilltypeID = 3,
    API_LinetypeID = 4,
    API_MaterialID = 5,  // surfaces
    API_LayerCombID = 6,
    API_ZoneCatID = 7,
    API_ProfileID = 8,
    API_PenTableID = 9,
    API_MEPSystemID = 10,
    API_OperationProfileID = 11,
    API_BuildingMaterialID = 12
};

using API_AttributeIndex = Int32;

// Layer flags in the attribute header.
inline constexpr GSFlags APILay_Hidden = 0x0001;
inline constexpr GSFlags APILay_Locked = 0x0002;

// Colour components from 0.0 to 1.0.
struct API_RGBColor {
    double f_red = 0.0;
    double f_green = 0.0;
    double f_blue = 0.0;
};

struct API_Attr_Head {
    API_AttrTypeID typeID = API_ZombieAttrID;
    API_AttributeIndex index = 0;
    GSFlags flags = 0;
    char name[256] = {};  // UTF-8, cut to fit
    API_Guid guid;
    GS::UniString* uniStringNamePtr = nullptr;  // when set, receives the full name
};

struct API_PenType {
    API_RGBColor rgb;
    double width = 0.0;  // mm
};

struct API_FilltypeType {
    UInt8 bitPat[8] = {};  // one byte per pattern row, bit 7 the leftmost pixel
};

struct API_MaterialType {
    API_RGBColor surfaceRGB;
};

struct API_BuildingMaterialType {
    GS::UniString* id = nullptr;  // when set, receives the material's ID text
    double density = 0.0;         // kg/m3
    API_AttributeIndex cutFill = 0;
    short cutFillPen = 0;
    short cutFillBackgroundPen = 0;
    API_AttributeIndex connectedSurface = 0;
};

// One attribute record; `header.typeID` says which of the type parts is filled.
struct API_Attribute {
    API_Attr_Head header;
    API_PenType pen;
    API_FilltypeType filltype;
    API_MaterialType material;
    API_BuildingMaterialType buildingMaterial;
};

// The variable-length parts of the attribute of `header`: a line type's dashes and gaps, and a
// layer combination's layers with the flags each has in it.
struct API_DashItem {
    double dash = 0.0;  // mm
    double gap = 0.0;
};

struct API_LayerStat {
    API_AttributeIndex layer = 0;
    GSFlags flags = 0;  // APILay_ flags
};

struct API_AttributeDef {
    API_Attr_Head header;
    GS::Array<API_DashItem> dashItems;        // line types
    GS::Array<API_LayerStat> layerStatItems;  // layer combinations
};

enum API_PropertyDefinitionFilter {
    API_PropertyDefinitionFilter_All = 0,
    API_PropertyDefinitionFilter_UserDefined = 1,
    API_PropertyDefinitionFilter_BuiltIn = 2
};

// Reads the attribute of `header.typeID` and `header.index`.
GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute);
// Writes a layer's name and flags back (undoable command; in Teamwork the "LayerSettings" set).
GSErrCode ACAPI_Attribute_Modify(API_Attribute* attribute, void* defs = nullptr);
// All attributes of a type, in index order.
GSErrCode ACAPI_Attribute_GetAttributesByType(API_AttrTypeID typeID, GS::Array<API_Attribute>& attributes);
GSErrCode ACAPI_Attribute_GetNum(API_AttrTypeID typeID, UInt32& count);
// The pens: their count (the highest index), and one pen's colour and width. APIERR_BADINDEX
// for an index the project has no pen of.
GSErrCode ACAPI_Attribute_GetPenNum(UInt32& count);
GSErrCode ACAPI_Attribute_GetPen(API_AttributeIndex index, API_PenType* pen);

// The definitions available to the attribute: those whose availability holds one of its
// classification items.
GSErrCode ACAPI_Attribute_GetPropertyDefinitions(const API_Attr_Head& head, API_PropertyDefinitionFilter filter,
                                                 GS::Array<API_PropertyDefinition>& definitions);
// The values of those definitions on the attribute (the default where none is set).
GSErrCode ACAPI_Attribute_GetPropertyValues(const API_Attr_Head& head,
                                            const GS::Array<API_PropertyDefinition>& definitions,
                                            GS::Array<API_Property>& properties);
// Writes property values: a property marked default drops the attribute's own value.
// Refused as a whole when any property is not available, not editable, or of the wrong type.
GSErrCode ACAPI_Attribute_SetProperties(const API_Attr_Head& head, const GS::Array<API_Property>& properties);

// (system, item) pairs of the attribute's classifications.
GSErrCode ACAPI_Attribute_GetClassificationItems(const API_Attr_Head& head,
                                                 GS::Array<GS::Pair<API_Guid, API_Guid>>& systemItemPairs);
// Classifies the attribute; an item of a system the attribute is already classified in
// replaces that classification.
GSErrCode ACAPI_Attribute_AddClassificationItem(const API_Attr_Head& head, const API_Guid& itemGuid);
