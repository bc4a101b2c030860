// The optional model-file keys of 3D bodies, view lines, part lists, trims, user data and
// add-on objects: a project using all of them survives saving and loading unchanged, and
// what cannot stand is refused at its place.
#include "ModelFile.hpp"
#include "ModelTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace Host;

namespace {

// A wall with a body (a box whose top has a square hole), an interior-elevation line shown
// by its database's second segment, a section with its own database, a column with
// segments, a railing, a curtain wall and a stair with part lists, an elevation line, a
// trimmed roof and two add-on objects.
Project ExtrasProject()
{
    Project p = NewEmptyProject();
    // The faults below rely on this order of the nine elements: 0 wall, 1 interior elevation, 2
    // section, 3 column, 4 railing, 5 curtain wall, 6 stair, 7 elevation, 8 roof.
    p.elements.reserve(10);  // the references below stay good
    auto add = [&](int type) -> Element& { return zelvana_test::AddElement(p, type); };
    Element& wall = add(WallElement);
    wall.extra->z = 2.5;
    wall.extra->userDataVersion = 3;
    wall.extra->userData = {0x00, 0xFF, 0x7A};
    Body box;
    box.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    // Vertex numbers count from 1. The top's outline runs 1 to 4, with the hole 5, 8, 7, 6 in
    // reverse order, and faces up; the second polygon runs the outline the other way round and
    // faces down.
    box.polygons = {{{{1, 2, 3, 4}, {5, 8, 7, 6}}, {0, 0, 1}}, {{{1, 4, 3, 2}}, {0, 0, -1}}};
    // An empty second body must survive the round trip as well.
    wall.extra->bodies = {box, Body{}};
    const Guid wallGuid = wall.guid;

    Element& interior = add(InteriorElevationElement);
    interior.extra->viewLine = {{{0, 0}, {5, 0}, {5, 5}}, {2, -1}};
    Element& section = add(SectionElement);
    section.extra->viewLine = {{{-1, 0.5}, {1, 0.25}}, {0, 3}};
    // The interior elevation's database shows segment 2 of its three-point line, and the section's
    // database shows segment 0; a segment of 3 is refused below.
    Database ie{Guid::Generate(), InteriorElevationWindow, "IE", interior.guid, 2};
    Database se{Guid::Generate(), SectionWindow, "S", section.guid, 0};
    p.databases.push_back(ie);
    p.databases.push_back(se);

    add(ColumnElement).extra->subElements = {{Guid::Generate(), Guid::Generate()}};
    Element& railing = add(RailingElement);
    // Seventeen part lists, the most a railing may have; only the first and the last are filled,
    // and the last names the wall.
    railing.extra->subElements.resize(17);
    railing.extra->subElements[0] = {Guid::Generate()};
    railing.extra->subElements[16] = {Guid::Generate(), wallGuid};
    add(CurtainWallElement).extra->subElements = {{Guid::Generate()}, {}, {}, {}, {Guid::Generate(), wallGuid}};
    add(StairElement).extra->subElements = {{Guid::Generate()}, {Guid::Generate()}, {Guid::Generate()}};
    add(ElevationElement).extra->viewLine = {{{0, -2}, {6, -2}}, {3, 0}};
    add(RoofElement).extra->trims = {wallGuid};

    // Two objects may share a name as long as only one of them is unique.
    p.addOnObjects = {{Guid::Generate(), "settings", true, -2}, {Guid::Generate(), "settings", false, 7}};
    return p;
}

TEST(ModelFileExtras, EveryKeySurvivesSaveAndLoad)
{
    const Project p = ExtrasProject();
    const std::string text = ModelFile::Serialize(p);
    const Project back = ModelFile::Parse(text, "extras.json");
    // The project comes back equal, and writing it again gives the same text byte for byte.
    EXPECT_TRUE(back == p);
    EXPECT_EQ(text, ModelFile::Serialize(back));
}

TEST(ModelFileExtras, MissingNormalIsTheOutlinesOwn)
{
    Project p = ExtrasProject();
    std::string text = ModelFile::Serialize(p);
    // The hole's reversed order must not turn the outline's normal.
    const std::string normal =
        "\"normal\": [\n                0.0,\n                0.0,\n                1.0\n              ]";
    const auto at = text.find(normal);
    ASSERT_NE(at, std::string::npos);
    // The start works out to at minus the separator's length, so the erase removes the comma, the
    // newline and the indentation before the first polygon's normal together with the normal
    // itself; this relies on the serializer's exact layout.
    text.erase(at - 1 - std::string(",\n              ").size() + 1,
               normal.size() + std::string(",\n              ").size());
    const Project back = ModelFile::Parse(text, "extras.json");
    EXPECT_TRUE(back == p);
}

// spoil turns a good project bad; where is a prefix of the refusal's JSON pointer, and problem is
// a piece of its message.
struct ExtrasFault {
    const char* name;
    std::function<void(Project&)> spoil;
    const char* where;
    const char* problem;
};

TEST(ModelFileExtras, FaultsAreRefusedAtTheirPlace)
{
    const ExtrasFault faults[] = {
        ExtrasFault{"vertex outside the body",
                    [](Project& p) { p.elements[0].extra->bodies[0].polygons[0].contours[1][2] = 9; },
                    "/elements/0/bodies/0/polygons/0/contours/1/2", "from 1 to 8"},
        ExtrasFault{"contour of two",
                    [](Project& p) { p.elements[0].extra->bodies[0].polygons[1].contours[0].resize(2); },
                    "/elements/0/bodies/0/polygons/1/contours/0", "three vertices"},
        ExtrasFault{"view line on a wall",
                    [](Project& p) { p.elements[0].extra->viewLine = p.elements[1].extra->viewLine; },
                    "/elements/0/viewLine", "only sections"},
        ExtrasFault{"view line on a stair",
                    [](Project& p) { p.elements[6].extra->viewLine = p.elements[7].extra->viewLine; },
                    "/elements/6/viewLine", "only sections"},
        ExtrasFault{"view line of one point", [](Project& p) { p.elements[2].extra->viewLine.points.resize(1); },
                    "/elements/2/viewLine/points", "two points"},
        ExtrasFault{"trims on a wall", [](Project& p) { p.elements[0].extra->trims = p.elements.back().extra->trims; },
                    "/elements/0/trims", "only roofs"},
        ExtrasFault{"eighteen part lists", [](Project& p) { p.elements[4].extra->subElements.resize(18); },
                    "/elements/4/subElements", "at most 17"},
        ExtrasFault{"view of no element", [](Project& p) { p.databases[1].element = Guid::Generate(); },
                    "/databases/1/element", "no element"},
        ExtrasFault{"view of an element without a line",
                    [](Project& p) { p.databases[1].element = p.elements[0].guid; }, "/databases/1/element",
                    "no view line"},
        ExtrasFault{"segment past the line", [](Project& p) { p.databases[1].segment = 3; }, "/databases/1/segment",
                    "no such segment"},
        ExtrasFault{"floor plan showing an element", [](Project& p) { p.databases[0].element = p.elements[1].guid; },
                    "/databases/0/element", "only sections"},
        ExtrasFault{"two unique objects of a name", [](Project& p) { p.addOnObjects[1].unique = true; },
                    "/addOnObjects/1/name", "already there"},
        ExtrasFault{"object with an element's guid", [](Project& p) { p.addOnObjects[0].guid = p.elements[0].guid; },
                    "/addOnObjects/0/guid", "an element has this GUID"}};
    for (const ExtrasFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        Project p = ExtrasProject();
        // Each fault starts from a fresh project and reaches the reader through serialized text,
        // so Serialize must write out what Parse then refuses.
        fault.spoil(p);
        try {
            ModelFile::Parse(ModelFile::Serialize(p), "x.json");
            ADD_FAILURE() << "accepted";
        } catch (const ModelFileError& e) {
            // rfind at position 0 tests that the reported place starts with the expected pointer.
            EXPECT_EQ(e.Where().rfind(fault.where, 0), 0u) << e.what();
            EXPECT_NE(e.Problem().find(fault.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
