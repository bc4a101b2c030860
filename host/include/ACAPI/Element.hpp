// Elements of the model: their records, memos (library-part parameters), quantities and
// property values. Every change runs inside an undoable command.
#pragma once

#include "ACAPI/Attribute.hpp"
#include "ACAPI/Coordinates.hpp"
#include "ACAPI/Dimension.hpp"
#include "ACAPI/Hatch.hpp"
#include "ACAPI/Morph.hpp"
#include "ACAPI/Database.hpp"
#include "ACAPI/LibraryPart.hpp"
#include "ACAPI/PropertyTypes.hpp"
#include "ACAPI/Polygon.hpp"
#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/Pair.hpp"

enum API_ElemTypeID : Int32 {  // fixed width: the host has types beyond those named here
    API_ZombieElemID = 0,
    API_WallID       = 1,
    API_ColumnID     = 2,
    API_BeamID       = 3,
    API_WindowID     = 4,
    API_DoorID       = 5,
    API_ObjectID     = 6,
    API_LampID       = 7,
    API_SlabID       = 8,
    API_RoofID       = 9,
    API_MeshID       = 10,
    API_DimensionID  = 11,
    API_ZoneID       = 17,
    API_HatchID      = 18,
    API_HotspotID    = 24,
    API_MorphID      = 45
};

using API_ElemVariationID = Int32;
inline constexpr API_ElemVariationID APIVarId_Generic = 0;

struct API_ElemType {
    API_ElemTypeID      typeID = API_ZombieElemID;
    API_ElemVariationID variationID = APIVarId_Generic;

    API_ElemType() = default;
    API_ElemType(API_ElemTypeID typeID, API_ElemVariationID variationID = APIVarId_Generic) :
        typeID(typeID), variationID(variationID) {}
    friend bool operator==(const API_ElemType& a, const API_ElemType& b)
    {
        return a.typeID == b.typeID && a.variationID == b.variationID;
    }
};

struct API_Elem_Head {
    API_ElemType       type;
    API_Guid           guid;
    API_AttributeIndex layer = 0;
    short              floorInd = 0;
    short              lockId = 0;     // greater than 0: the element is locked
    bool               hasMemo = false;
    API_Guid           groupGuid;      // the group it belongs to; null when none
    signed char        drawIndex = 0;  // drawing order in the plan, higher in front
};

struct API_OpeningBaseType {
    Int32 libInd = 0;
};

struct API_WindowType {
    API_OpeningBaseType openingBase;
    API_Guid            owner;  // the wall it sits in
};
using API_DoorType = API_WindowType;

struct API_ObjectType {
    Int32     libInd = 0;
    API_Coord pos;
    double    angle = 0.0;
    API_Guid  owner;
};
using API_LampType = API_ObjectType;

struct API_ZoneType {
    Int32 libInd = 0;
};

struct API_HotspotType {
    API_Coord pos;
};

// One element record; `header.type` says which type part is filled.
struct API_Element {
    API_Elem_Head  header;
    API_WindowType window;
    API_DoorType   door;
    API_ObjectType object;
    API_LampType   lamp;
    API_ZoneType   zone;
    API_HotspotType hotspot;
    API_DimensionType dimension;
    API_HatchType     hatch;
    API_MorphType     morph;
};

// The variable-length parts of an element.
struct API_ElementMemo {
    API_AddParType** params = nullptr;  // library-part parameters
    // The element's polygon: vertices and contour ends counted from 1, arcs from 0.
    API_Coord**   coords = nullptr;
    Int32**       pends = nullptr;
    API_PolyArc** parcs = nullptr;
    // A mesh's vertex heights (from 1) and the points of its level lines.
    double**             meshPolyZ = nullptr;
    API_MeshLevelCoord** meshLevelCoords = nullptr;
};

inline constexpr UInt64 APIMemoMask_AddPars = 0x0000000000000004ULL;
inline constexpr UInt64 APIMemoMask_All     = 0xFFFFFFFFFFFFFFFFULL;

// Host refusals of a change of an element on a locked (or hidden) layer and of a locked element.
inline constexpr GSErrCode APIERR_LAYERLOCKED = static_cast<GSErrCode>(0x810600CFu);
inline constexpr GSErrCode APIERR_ELEMLOCKED  = static_cast<GSErrCode>(0x8106012Fu);

// Filters of ACAPI_Element_GetElemList.
using API_ElemFilterFlags = GSFlags;
inline constexpr API_ElemFilterFlags APIFilt_None          = 0x00000000;
inline constexpr API_ElemFilterFlags APIFilt_OnVisLayer    = 0x00000001;  // its layer is shown
inline constexpr API_ElemFilterFlags APIFilt_IsEditable    = 0x00000002;  // layer and element unlocked
inline constexpr API_ElemFilterFlags APIFilt_In3D          = 0x00000008;  // shown in the 3D model
inline constexpr API_ElemFilterFlags APIFilt_FromFloorplan = 0x10000000;  // listed from the floor plan

// Mask of ACAPI_Element_Get: read the element from the floor plan whatever database is current.
inline constexpr UInt32 APIElemMask_FromFloorplan = 0x10000000;

// Quantities as the host's calculation reports them.
struct API_QuantityPar {
    double minOpeningSize = 0.0;
};

struct API_ElementQuantity {
    double volume = 0.0;   // m3
    double surface = 0.0;  // m2
};

// One skin of a composite structure.
struct API_CompositeQuantity {
    API_AttributeIndex buildMatIndex = 0;
    double             volume = 0.0;         // m3
    double             projectedArea = 0.0;  // m2
};

struct API_Quantities {
    API_ElementQuantity*              elements = nullptr;
    GS::Array<API_CompositeQuantity>* composites = nullptr;
};

// Non-zero parts are filled.
struct API_QuantitiesMask {
    UInt64 elements = 0;
    UInt64 composites = 0;
};
inline API_QuantitiesMask API_QuantitiesMaskFull() { return {~0ULL, ~0ULL}; }

// Tool commands of ACAPI_Grouping_Tool.
enum API_ToolCmdID : Int32 {
    APITool_Lock   = APIFourCharCode("LOCK"),
    APITool_Unlock = APIFourCharCode("ULCK")
};

// The elements of a type (API_ZombieElemID: of every type) in the current database, or in the
// floor plan with APIFilt_FromFloorplan, or in `databaseGuid` when that is not null.
GSErrCode ACAPI_Element_GetElemList(const API_ElemType& type, GS::Array<API_Guid>* elemList,
                                    API_ElemFilterFlags filterBits = APIFilt_None, const API_Guid& databaseGuid = APINULLGuid);
// Reads the element of `header.guid`. APIERR_BADID when it does not exist (or, without
// APIElemMask_FromFloorplan, is not in the current database).
GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask = 0);
GSErrCode ACAPI_Element_GetHeader(API_Elem_Head* header, UInt32 mask = 0);
// Fills the parts of the memo selected by `mask` with new handles (release them with
// ACAPI_DisposeElemMemoHdls).
GSErrCode ACAPI_Element_GetMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 mask = APIMemoMask_All);
// Replaces the parts selected by `mask`. Refused with APIERR_LAYERLOCKED on a locked or hidden
// layer and APIERR_ELEMLOCKED for a locked element.
GSErrCode ACAPI_Element_ChangeMemo(const API_Guid& guid, UInt64 mask, const API_ElementMemo* memo);
GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo);

// The tool's default element of `element->header.type` and, for library-part types, an empty
// memo (the parameters come from the chosen part).
GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo);
// Places a new object, lamp or hotspot (its guid is filled in) in the current database, objects
// and lamps with the memo's parameters or the part's defaults.
GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo);

GSErrCode ACAPI_Element_GetQuantities(const API_Guid& guid, const API_QuantityPar* params, API_Quantities* quantities,
                                      const API_QuantitiesMask* mask);

GSErrCode ACAPI_Element_GetPropertyDefinitions(const API_Guid& guid, API_PropertyDefinitionFilter filter,
                                               GS::Array<API_PropertyDefinition>& definitions);
GSErrCode ACAPI_Element_GetPropertyValues(const API_Guid& guid, const GS::Array<API_PropertyDefinition>& definitions,
                                          GS::Array<API_Property>& properties);
GSErrCode ACAPI_Element_SetProperty(const API_Guid& guid, const API_Property& property);
GSErrCode ACAPI_Element_SetProperties(const API_Guid& guid, const GS::Array<API_Property>& properties);
GSErrCode ACAPI_Element_GetClassificationItems(const API_Guid& guid, GS::Array<GS::Pair<API_Guid, API_Guid>>& systemItemPairs);
GSErrCode ACAPI_Element_AddClassificationItem(const API_Guid& guid, const API_Guid& itemGuid);

// Locks ('LOCK') or unlocks ('ULCK') the elements.
GSErrCode ACAPI_Grouping_Tool(const GS::Array<API_Guid>& elemGuids, API_ToolCmdID command, void* reserved = nullptr);

// The stand-in has no GDL interpreter: a parameter script runs as an empty one.
GSErrCode ACAPI_LibraryManagement_RunGDLParScript(const API_Elem_Head* elemHead, Int32 mode);
