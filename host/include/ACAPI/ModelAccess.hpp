// The 3D model of elements, component by component: an element's bodies, and in a body its
// polygons, their edge runs, the edges, the vertices and the polygons' normals.
//
// Indexes count from 1. Body indexes are those of the element last asked about with
// ACAPI_ModelAccess_Get3DInfo; the other components are those of the body read last.
#pragma once

#include "ACAPI/Element.hpp"

// The element's bodies are fbody to lbody; an element without a 3D model has lbody < fbody.
struct API_ElemInfo3D {
    Int32 fbody = 1;
    Int32 lbody = 0;
};

enum API_3DTypeID : Int32 {
    API_Zombie3DID = 0,
    API_BodyID = 1,
    API_PgonID = 2,
    API_PedgID = 3,
    API_EdgeID = 4,
    API_VertID = 5,
    API_VectID = 6
};

struct API_3DCompHead {
    API_3DTypeID typeID = API_Zombie3DID;
    Int32 index = 0;
};

struct API_BodyType {
    Int32 nPgon = 0, nPedg = 0, nEdge = 0, nVert = 0, nVect = 0;
};

// A polygon's edges are the edge references fpedg to lpedg. A reference of 0 starts a hole:
// the outline comes first, then each hole after a 0.
struct API_PgonType {
    Int32 fpedg = 0, lpedg = 0;
    Int32 ivect = 0;  // its normal
    Int32 nHoles = 0;
};

// An edge reference: the edge's index, negative when the polygon runs it from vert2 to vert1.
struct API_PedgType {
    Int32 pedg = 0;
};

struct API_EdgeType {
    Int32 vert1 = 0, vert2 = 0;
};

struct API_VertType {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct API_VectType {
    double x = 0.0, y = 0.0, z = 0.0;
};

// One component; `header` says which and which part is filled.
struct API_Component3D {
    API_3DCompHead header;
    API_BodyType body;
    API_PgonType pgon;
    API_PedgType pedg;
    API_EdgeType edge;
    API_VertType vert;
    API_VectType vect;
};

// APIERR_BADID for an element that does not exist.
GSErrCode ACAPI_ModelAccess_Get3DInfo(const API_Elem_Head& elemHead, API_ElemInfo3D* info3D);
// Fills the part of `header.typeID`; reading a body makes it the one the others come from.
// APIERR_BADINDEX for an index outside the body (or the element's bodies), APIERR_NOTINIT
// for a component asked before any body was read.
GSErrCode ACAPI_ModelAccess_GetComponent(API_Component3D* component);
// Splits polygon `ipgon` of the body read last into convex parts: a new handle `*cpoly` of
// Int32s holding the number of parts, then for each part its vertex count and its vertex
// indexes. The parts run counter-clockwise seen from the side where the normal's largest
// component points along its axis (the polygon laid flat onto the plane of the other two),
// whatever side the polygon faces. The caller releases the handle.
GSErrCode ACAPI_ModelAccess_DecomposePgon(Int32 ipgon, Int32*** cpoly);
