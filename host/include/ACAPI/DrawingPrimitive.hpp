// The primitives the host draws an element's plan shape with, handed one by one to an
// add-on's callback.
#pragma once

#include "ACAPI/Element.hpp"

enum API_PrimTypeID : Int32 {
    API_PrimPointID = 1,
    API_PrimLineID = 2,
    API_PrimArcID = 3,
    API_PrimTextID = 4,
    API_PrimPLineID = 5,
    API_PrimTriID = 6,
    API_PrimPolyID = 7,
    API_PrimPictID = 8,
    API_PrimCtrl_BegID = 9,  // the drawing of an element begins
    API_PrimCtrl_EndID = 10  // and ends
};

struct API_Prim_Head {
    API_PrimTypeID typeID = API_PrimCtrl_BegID;
    API_Guid guid;  // the element drawn
};

// A polyline: par1 is a const API_Coord* of nCoords points from index 0.
struct API_PrimPLine {
    UInt32 nCoords = 0;
};

// A filled polygon: par1 a const API_Coord* of its vertices from index 1 (entry 0 unused), par2
// a const Int32* of its contour ends (entry 0 is 0), par3 a const API_PolyArc* of its arcs
// (null without arcs).
struct API_PrimPoly {
    UInt32 nCoords = 0;
    UInt32 nSubPolys = 0;
    UInt32 nArcs = 0;
};

struct API_PrimElement {
    API_Prim_Head header;
    API_PrimPLine pline;  // API_PrimPLineID
    API_PrimPoly poly;    // API_PrimPolyID
};

using ShapePrimsProc = GSErrCode(const API_PrimElement* primElem, const void* par1, const void* par2, const void* par3);

// Draws the element of `elemHead.guid` into `shapePrimsProc`: an API_PrimCtrl_BegID, its
// primitives in order, an API_PrimCtrl_EndID. A callback answer other than 0 stops the drawing
// and is returned. APIERR_BADPARS without a callback, APIERR_BADID for no such element.
GSErrCode ACAPI_DrawingPrimitive_ShapePrims(const API_Elem_Head& elemHead, ShapePrimsProc* shapePrimsProc);
