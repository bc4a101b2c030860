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
    API_WallID = 1,
    API_ColumnID = 2,
    API_BeamID = 3,
    API_WindowID = 4,
    API_DoorID = 5,
    API_ObjectID = 6,
    API_LampID = 7,
    API_SlabID = 8,
    API_RoofID = 9,
    API_MeshID = 10,
    API_DimensionID = 11,
    API_TextID = 15,
    API_ZoneID = 17,
    API_HatchID = 18,
    API_HotspotID = 24,
    API_CutPlaneID = 25,  // a section line
    API_CurtainWallID = 37,
    API_OpeningID = 44,
    API_MorphID = 45,
    API_StairID = 47,
    API_RailingID = 51,
    API_ElevationID = 52,
    API_InteriorElevationID = 53
};

using API_ElemVariationID = Int32;
inline constexpr API_ElemVariationID APIVarId_Generic = 0;

struct API_ElemType {
    API_ElemTypeID typeID = API_ZombieElemID;
    API_ElemVariationID variationID = APIVarId_Generic;

    API_ElemType() = default;
    API_ElemType(API_ElemTypeID typeID, API_ElemVariationID variationID = APIVarId_Generic)
        : typeID(typeID), variationID(variationID)
    {}
    friend bool operator==(const API_ElemType& a, const API_ElemType& b)
    {
        return a.typeID == b.typeID && a.variationID == b.variationID;
    }
};

struct API_Elem_Head {
    API_ElemType type;
    API_Guid guid;
    API_AttributeIndex layer = 0;
    short floorInd = 0;
    short lockId = 0;  // greater than 0: the element is locked
    bool hasMemo = false;
    API_Guid groupGuid;         // the group it belongs to; null when none
    signed char drawIndex = 0;  // drawing order in the plan, higher in front
};

struct API_OpeningBaseType {
    Int32 libInd = 0;
};

struct API_WindowType {
    API_OpeningBaseType openingBase;
    API_Guid owner;  // the wall it sits in
};
using API_DoorType = API_WindowType;

struct API_ObjectType {
    Int32 libInd = 0;
    API_Coord pos;
    double angle = 0.0;
    double level = 0.0;  // the height of its position
    API_Guid owner;
    double xRatio = 0.0;  // width and depth as placed
    double yRatio = 0.0;
    // How the object is drawn: with its own pens, line types and surfaces rather than the
    // tool's, at the scale of its part, mirrored, and where its origin sits.
    bool useObjPens = false;
    bool useObjLtypes = false;
    bool useObjMaterials = false;
    double xScale = 0.0;
    double yScale = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    bool reflected = false;
    bool fixedSize = false;
};
using API_LampType = API_ObjectType;

struct API_ZoneType {
    Int32 libInd = 0;
};

struct API_HotspotType {
    API_Coord pos;
};

// A text may belong to another element (a label of it).
struct API_TextType {
    API_Guid owner;
};

// An opening cut into a wall or slab, placed from a library part.
struct API_OpeningType {
    Int32 libInd = 0;
    API_Guid owner;  // the element it cuts
};

// A section, elevation or interior-elevation line: its points are the memo's coordinates
// (from 1), the marker point says which side the view looks at.
struct API_CutPlaneType {
    API_Coord marker;
};

// One element record; `header.type` says which type part is filled.
struct API_Element {
    API_Elem_Head header;
    API_WindowType window;
    API_DoorType door;
    API_ObjectType object;
    API_LampType lamp;
    API_ZoneType zone;
    API_HotspotType hotspot;
    API_DimensionType dimension;
    API_HatchType hatch;
    API_MorphType morph;
    API_TextType text;
    API_OpeningType opening;
    API_CutPlaneType cutPlane;  // sections, elevations and interior elevations alike
};

// A segment of a column or a beam: an element of its own.
struct API_ColumnSegmentType {
    API_Elem_Head head;
};
struct API_BeamSegmentType {
    API_Elem_Head head;
};

// One element that trims a roof.
struct API_RoofTrimType {
    API_Guid trimmingElem;
};

// The lists of parts an element is made of (curtain walls 5, stairs 3, railings 17).
inline constexpr int API_MaxSubElementLists = 17;

// The variable-length parts of an element.
struct API_ElementMemo {
    API_AddParType** params = nullptr;  // library-part parameters
    // The element's polygon: vertices and contour ends counted from 1, arcs from 0.
    API_Coord** coords = nullptr;
    Int32** pends = nullptr;
    API_PolyArc** parcs = nullptr;
    // A mesh's vertex heights (from 1) and the points of its level lines.
    double** meshPolyZ = nullptr;
    API_MeshLevelCoord** meshLevelCoords = nullptr;
    // Pointers (BMGetPtrSize tells the count): the segments of a column or a beam, and the
    // guids of the other kinds of parts, one pointer per list.
    API_ColumnSegmentType* columnSegments = nullptr;
    API_BeamSegmentType* beamSegments = nullptr;
    API_Guid* subElements[API_MaxSubElementLists] = {};
    API_RoofTrimType** roofTrims = nullptr;
};

inline constexpr UInt64 APIMemoMask_Polygon = 0x0000000000000001ULL;  // coords, pends, parcs
inline constexpr UInt64 APIMemoMask_RoofTrims = 0x0000000000000002ULL;
inline constexpr UInt64 APIMemoMask_AddPars = 0x0000000000000004ULL;
inline constexpr UInt64 APIMemoMask_SubElements = 0x0000000000000008ULL;  // segments and part lists
inline constexpr UInt64 APIMemoMask_All = 0xFFFFFFFFFFFFFFFFULL;

// Host refusals of a change of an element on a locked (or hidden) layer and of a locked element.
inline constexpr GSErrCode APIERR_LAYERLOCKED = static_cast<GSErrCode>(0x810600CFu);
inline constexpr GSErrCode APIERR_ELEMLOCKED = static_cast<GSErrCode>(0x8106012Fu);

// Filters of ACAPI_Element_GetElemList.
using API_ElemFilterFlags = GSFlags;
inline constexpr API_ElemFilterFlags APIFilt_None = 0x00000000;
inline constexpr API_ElemFilterFlags APIFilt_OnVisLayer = 0x00000001;     // its layer is shown
inline constexpr API_ElemFilterFlags APIFilt_IsEditable = 0x00000002;     // layer and element unlocked
inline constexpr API_ElemFilterFlags APIFilt_In3D = 0x00000008;           // shown in the 3D model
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
    double volume = 0.0;         // m3
    double projectedArea = 0.0;  // m2
};

struct API_Quantities {
    API_ElementQuantity* elements = nullptr;
    GS::Array<API_CompositeQuantity>* composites = nullptr;
};

// Non-zero parts are filled.
struct API_QuantitiesMask {
    UInt64 elements = 0;
    UInt64 composites = 0;
};
inline API_QuantitiesMask API_QuantitiesMaskFull()
{
    return {~0ULL, ~0ULL};
}

// Tool commands of ACAPI_Grouping_Tool.
enum API_ToolCmdID : Int32 { APITool_Lock = APIFourCharCode("LOCK"), APITool_Unlock = APIFourCharCode("ULCK") };

// The elements of a type (API_ZombieElemID: of every type) in the current database, or in the
// floor plan with APIFilt_FromFloorplan, or in `databaseGuid` when that is not null.
GSErrCode ACAPI_Element_GetElemList(const API_ElemType& type, GS::Array<API_Guid>* elemList,
                                    API_ElemFilterFlags filterBits = APIFilt_None,
                                    const API_Guid& databaseGuid = APINULLGuid);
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
GSErrCode ACAPI_Element_GetClassificationItems(const API_Guid& guid,
                                               GS::Array<GS::Pair<API_Guid, API_Guid>>& systemItemPairs);
GSErrCode ACAPI_Element_AddClassificationItem(const API_Guid& guid, const API_Guid& itemGuid);

// The box an element covers: of its drawn shape or view line in plan, else its position; its
// height from the z of its position. APIERR_BADID for an element that does not exist.
struct API_Box3D {
    double xMin = 0.0, yMin = 0.0, zMin = 0.0;
    double xMax = 0.0, yMax = 0.0, zMax = 0.0;
};
GSErrCode ACAPI_Element_CalcBounds(const API_Elem_Head* elemHead, API_Box3D* box3D);

// What an add-on keeps on an element: a version of its own and a handle of bytes.
struct API_ElementUserData {
    short dataVersion = 0;
    GSHandle dataHdl = nullptr;
};
// Replaces the element's user data (an undoable change) with a copy of the handle's bytes;
// no handle clears it.
GSErrCode ACAPI_Element_SetUserData(const API_Elem_Head* elemHead, const API_ElementUserData* userData);
// A new handle with the element's user data (null when it has none); the caller releases it.
GSErrCode ACAPI_Element_GetUserData(const API_Elem_Head* elemHead, API_ElementUserData* userData);

// Locks ('LOCK') or unlocks ('ULCK') the elements.
GSErrCode ACAPI_Grouping_Tool(const GS::Array<API_Guid>& elemGuids, API_ToolCmdID command, void* reserved = nullptr);

// The stand-in has no GDL interpreter: a parameter script runs as an empty one.
GSErrCode ACAPI_LibraryManagement_RunGDLParScript(const API_Elem_Head* elemHead, Int32 mode);
