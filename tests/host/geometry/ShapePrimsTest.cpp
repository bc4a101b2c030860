// An element's drawn plan shape: kept in model files and handed to a drawing callback as
// primitives.
#include "ACAPinc.h"
#include "ModelFile.hpp"
#include "FileContents.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

using namespace Host;

namespace {

// The example model that the shape is inserted into.
const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";
// The GUID line of the example's first element. The shape is inserted right after it.
const char* firstElement = "\"guid\": \"58D5563D-AB2C-431E-A315-128862C33A4F\",";

// Returns the example text with a shape field added to its first element, placed right after the
// GUID line.
std::string WithShape(const std::string& shape)
{
    std::string text = zelvana_test::ReadFile(examplePath);
    const std::size_t at = text.find(firstElement);
    EXPECT_NE(at, std::string::npos);
    text.insert(at + std::string(firstElement).size(), " \"shape\": " + shape + ",");
    return text;
}

// One polygon of two contours plus a two-point polyline. The first contour is a square of 5
// vertices ending at 5, and the second a triangle ending at 9. An arc of 1.5 sits on the edge from
// vertex 2 to 3.
const char* holedSquare =
    R"([{"polygon": [[0,0],[4,0],[4,4],[0,4],[0,0],[1,1],[1,2],[2,2],[1,1]], "contourEnds": [5, 9], "arcs": [[2, 3, 1.5]]},
        {"polyline": [[0,0],[9,9]]}])";

// What the callback saw of one primitive.
struct Drawn {
    API_PrimTypeID type;
    std::vector<API_Coord> coords;
    std::vector<Int32> ends;
    std::vector<API_PolyArc> arcs;
};
// The callback state lives at file scope because Record receives no context. A stopAfter of -1
// never matches a count, so drawing runs to the end.
std::vector<Drawn> drawn;
int stopAfter = -1;

GSErrCode Record(const API_PrimElement* prim, const void* par1, const void* par2, const void* par3)
{
    Drawn d{prim->header.typeID, {}, {}, {}};
    // Polygon coordinates are 1-based, so entry 0 is skipped and nCoords entries follow. The ends
    // have nSubPolys + 1 entries including the leading 0. Arcs are copied only when par3 is not
    // null.
    if (prim->header.typeID == API_PrimPolyID) {
        const auto* c = static_cast<const API_Coord*>(par1);
        d.coords.assign(c + 1, c + 1 + prim->poly.nCoords);
        const auto* e = static_cast<const Int32*>(par2);
        d.ends.assign(e, e + prim->poly.nSubPolys + 1);
        if (par3 != nullptr)
            d.arcs.assign(static_cast<const API_PolyArc*>(par3),
                          static_cast<const API_PolyArc*>(par3) + prim->poly.nArcs);
    } else if (prim->header.typeID == API_PrimPLineID) {
        const auto* c = static_cast<const API_Coord*>(par1);
        // Polyline coordinates start at entry 0.
        d.coords.assign(c, c + prim->pline.nCoords);
    }
    drawn.push_back(d);
    // Refuses the primitive whose 1-based count equals stopAfter.
    return static_cast<int>(drawn.size()) == stopAfter ? APIERR_CANCEL : NoError;
}

}  // namespace

TEST(ShapePrims, ShapeSurvivesSaveAndLoad)
{
    const Project p = ModelFile::Parse(WithShape(holedSquare), "house.json");
    ASSERT_EQ(p.elements[0].extra->shape.size(), 2u);
    EXPECT_EQ(p.elements[0].extra->shape[0].contourEnds, (std::vector<int>{5, 9}));
    EXPECT_TRUE(p.elements[0].extra->shape[1].polyline);
    // Saving and loading again gives an equal project.
    EXPECT_EQ(ModelFile::Parse(ModelFile::Serialize(p), "again.json"), p);
}

TEST(ShapePrims, MalformedShapesAreRefusedAtThePlace)
{
    // Each case breaks one rule: contourEnds [3] against 4 points, a first contour of 2 points, an
    // arc reaching vertex 5, an arc joining non-adjacent vertices, a one-point polyline, a string
    // coordinate, or an unknown kind. The reported place only has to start with the given path.
    struct Case {
        const char* shape;
        const char* where;
    } cases[] = {
        {R"([{"polygon": [[0,0],[1,0],[1,1],[0,0]], "contourEnds": [3]}])", "/elements/0/shape/0/contourEnds"},
        {R"([{"polygon": [[0,0],[1,0],[1,1],[0,0]], "contourEnds": [2, 4]}])", "/elements/0/shape/0/contourEnds/0"},
        {R"([{"polygon": [[0,0],[1,0],[1,1],[0,0]], "contourEnds": [4], "arcs": [[4, 5, 1]]}])",
         "/elements/0/shape/0/arcs/0/0"},
        {R"([{"polygon": [[0,0],[1,0],[1,1],[0,0]], "contourEnds": [4], "arcs": [[1, 3, 1]]}])",
         "/elements/0/shape/0/arcs/0/1"},
        {R"([{"polyline": [[0,0]]}])", "/elements/0/shape/0/polyline"},
        {R"([{"polyline": [[0,0],[1,"a"]]}])", "/elements/0/shape/0/polyline/1/1"},
        {R"([{"circle": 1}])", "/elements/0/shape/0/circle"},
    };
    for (const Case& c : cases) {
        try {
            ModelFile::Parse(WithShape(c.shape), "house.json");
            ADD_FAILURE() << "accepted: " << c.shape;
        } catch (const ModelFileError& e) {
            EXPECT_EQ(e.Where().rfind(c.where, 0), 0u) << c.shape << ": " << e.what();
        }
    }
}

TEST(ShapePrims, DrawsTheShapeBetweenBeginAndEnd)
{
    ProjectDriver::OpenProject(ModelFile::Parse(WithShape(holedSquare), "house.json"));
    API_Elem_Head head;
    head.guid = ProjectDriver::ToApiGuid(*Guid::Parse("58D5563D-AB2C-431E-A315-128862C33A4F"));
    drawn.clear();
    stopAfter = -1;
    ASSERT_EQ(ACAPI_DrawingPrimitive_ShapePrims(head, Record), NoError);
    // The four primitives are begin, the polygon, the polyline and end.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].type, API_PrimCtrl_BegID);
    EXPECT_EQ(drawn[1].type, API_PrimPolyID);
    EXPECT_EQ(drawn[1].coords.size(), 9u);
    EXPECT_EQ(drawn[1].coords[1].x, 4.0);
    // The handed-over ends gain a leading 0 before the file's 5 and 9.
    EXPECT_EQ(drawn[1].ends, (std::vector<Int32>{0, 5, 9}));
    ASSERT_EQ(drawn[1].arcs.size(), 1u);
    EXPECT_EQ(drawn[1].arcs[0].arcAngle, 1.5);
    EXPECT_EQ(drawn[2].type, API_PrimPLineID);
    EXPECT_EQ(drawn[2].coords.size(), 2u);
    EXPECT_EQ(drawn[3].type, API_PrimCtrl_EndID);

    // The callback's refusal stops the drawing and comes back.
    drawn.clear();
    // The callback refuses the second primitive, the polygon. Only begin and the polygon are
    // recorded, and the polyline and end are never drawn.
    stopAfter = 2;
    EXPECT_EQ(ACAPI_DrawingPrimitive_ShapePrims(head, Record), APIERR_CANCEL);
    EXPECT_EQ(drawn.size(), 2u);
    stopAfter = -1;

    // A null callback and an unknown element are refused before any drawing.
    EXPECT_EQ(ACAPI_DrawingPrimitive_ShapePrims(head, nullptr), APIERR_BADPARS);
    API_Elem_Head nobody;
    nobody.guid = ProjectDriver::ToApiGuid(*Guid::Parse("00000000-0000-0000-0000-0000000000AB"));
    EXPECT_EQ(ACAPI_DrawingPrimitive_ShapePrims(nobody, Record), APIERR_BADID);
}
