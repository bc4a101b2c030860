/*
 * Writes a synthetic model JSON for the report benchmarks straight to a C stream with fprintf.
 * WriteModel opens the file and writes the head: format, project, 20 layers, a fixed table of
 * materials, one classification system with two items, two LCA property groups and the office
 * groups. It also writes the elements, and KeyOrder picks whether they come before or after the
 * head. The pieces refer to each other through fixed GUID strings and through Guid(kind, serial)
 * texts, so one pair always yields the same text. PropertyLoad only adds office definitions in
 * groups of 50, their values on each element and their description length.
 */
#include "ModelGenerator.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ReportBench {

namespace {

// One row of the fixed material table: phases is written as the value of DefPhases, unit picks one
// of UnitKeys through UnitIndex, and serviceLife is written as the value of DefLife.
struct Material {
    const char* name;
    double density;
    const char* unit;  // "m3", "m2" or "kg"
    const char* phases;
    int serviceLife;
};

const Material Materials[] = {
    {"Concrete C30/37", 2400, "m3", "A1-A3=331;C3=4.6;C4=3.5", 100},
    {"Reinforcing steel", 7850, "kg", "A1-A3=1.99;C3=0.01", 100},
    {"Clay brick", 1800, "kg", "A1-A3=0.213;C3=0.002;C4=0.003", 100},
    {"Mineral wool", 45, "kg", "A1-A3=1.12;C4=0.02", 50},
    {"EPS insulation", 20, "kg", "A1-A3=3.29;C3=3.1", 50},
    {"Gypsum plasterboard", 800, "m2", "A1-A3=3.9;C4=0.15", 50},
    {"Gypsum plaster", 1200, "kg", "A1-A3=0.13;C4=0.01", 50},
    {"Cement screed", 2000, "m3", "A1-A3=326;C3=4.2;C4=3", 50},
    {"Sawn softwood", 500, "m3", "A1-A3=131.5;C3=8", 60},
    {"Glued laminated timber", 470, "kg", "A1-A3=0.512;C3=0.03", 60},
    {"Clay roof tiles", 1900, "m2", "A1-A3=21.6;C4=0.4", 60},
    {"Structural steel", 7850, "kg", "A1-A3=1.55;C3=0.01", 100},
};
// Twelve rows; composites pick materials by element index modulo this count.
constexpr int MaterialCount = sizeof Materials / sizeof Materials[0];
// Layers are indexed 1 to 20, and elements and openings take index % 20 + 1.
constexpr int LayerCount = 20;

// Fixed GUIDs that tie the head to the elements: ClassMaterials classifies every material and
// makes the material definitions available, and ClassElements does the same for elements, openings
// and office definitions.
const char* const ClassMaterials = "C1A55000-0000-4000-8000-000000000001";
const char* const ClassElements = "C1A55000-0000-4000-8000-000000000002";
const char* const DefPhases = "DEF00000-0000-4000-8000-000000000001";
const char* const DefUnit = "DEF00000-0000-4000-8000-000000000002";
const char* const DefLife = "DEF00000-0000-4000-8000-000000000003";
const char* const DefGwp = "DEF00000-0000-4000-8000-000000000004";
const char* const UnitKeys[3] = {"0E1A0000-0000-4000-8000-000000000001", "0E1A0000-0000-4000-8000-000000000002",
                                 "0E1A0000-0000-4000-8000-000000000003"};

// A unit starting with 'k' gives 2, "m2" gives 1 and anything else gives 0. This matches the order
// of UnitKeys and of the m3, m2, kg enum values written in WriteHead.
int UnitIndex(const char* unit)
{
    return unit[0] == 'k' ? 2 : unit[1] == '2' ? 1 : 0;
}

// The office's definitions (see PropertyLoad): their kinds in turn.
enum class OfficeKind { Text, Real, Integer, Boolean, Choice };
// Must equal the number of OfficeKind values, since KindOf casts definition % 5 back to the enum.
constexpr int OfficeKinds = 5;
// Definition 120 falls in group 120 / 50 = 2, which is printed as "Office 3".
constexpr std::size_t DefinitionsPerGroup = 50;
const char* const OfficeValueTypes[OfficeKinds] = {"string", "real", "integer", "boolean", "string"};

OfficeKind KindOf(std::size_t definition)
{
    return static_cast<OfficeKind>(definition % OfficeKinds);
}

std::string OfficeDefinition(std::size_t definition)
{
    // Serials start at 1, so definition 0 gets serial 1.
    return Guid(0xD0F, definition + 1);
}

std::string ChoiceKey(std::size_t definition, int choice)
{
    // Each definition owns three consecutive serials; definition 2 gets 7, 8 and 9 for low, medium
    // and high.
    return Guid(0xC0, definition * 3 + static_cast<std::size_t>(choice) + 1);
}

// A description of `length` characters (not bytes: a few are outside ASCII), or a short one.
std::string Description(std::size_t definition, std::size_t length)
{
    // A length of 0 means the short numbered text, not an empty string.
    if (length == 0)
        return "Office data, field " + std::to_string(definition + 1);
    static const char* const words[] = {"Wärmedurchgangskoeffizient ",
                                        "nach ",
                                        "Prüfbericht ",
                                        "der ",
                                        "Ausführungsplanung; ",
                                        "see ",
                                        "the ",
                                        "specification ",
                                        "§ 4.2. "};
    std::string text;
    std::size_t characters = 0;
    // Starting at word index `definition` makes neighbouring definitions begin with different
    // words, and the index wraps around the word list.
    for (std::size_t w = definition; characters < length; ++w) {
        // The inner loop stops as soon as `length` characters are written, so the text may end in
        // the middle of a word.
        for (const char* c = words[w % (sizeof words / sizeof words[0])]; *c != 0 && characters < length; ++c) {
            text += *c;
            // A character is counted at its first byte; its continuation bytes follow it.
            while ((static_cast<unsigned char>(c[1]) & 0xC0) == 0x80)
                text += *++c;
            ++characters;
        }
    }
    return text;
}

void WriteOfficeGroups(FILE* f, const PropertyLoad& load)
{
    // The office groups follow the LCA groups inside the same propertyGroups array. That is why
    // each one opens with ",\n" when d % 50 == 0.
    for (std::size_t d = 0; d < load.definitions; ++d) {
        const std::size_t group = d / DefinitionsPerGroup;
        if (d % DefinitionsPerGroup == 0)
            std::fprintf(f, ",\n {\"guid\": \"%s\", \"name\": \"Office %zu\", \"definitions\": [\n",
                         Guid(0x6E0B, group + 1).c_str(), group + 1);
        const OfficeKind kind = KindOf(d);
        std::fprintf(f,
                     "  {\"guid\": \"%s\", \"name\": \"Field %zu\", \"description\": \"%s\", \"valueType\": "
                     "\"%s\", \"collectionType\": \"%s\", ",
                     OfficeDefinition(d).c_str(), d + 1, Description(d, load.descriptionLength).c_str(),
                     OfficeValueTypes[static_cast<int>(kind)], kind == OfficeKind::Choice ? "singleEnum" : "single");
        if (kind == OfficeKind::Choice)
            std::fprintf(f,
                         "\"enumValues\": [{\"key\": \"%s\", \"displayText\": \"low\"}, {\"key\": \"%s\", "
                         "\"displayText\": \"medium\"}, {\"key\": \"%s\", \"displayText\": \"high\"}], ",
                         ChoiceKey(d, 0).c_str(), ChoiceKey(d, 1).c_str(), ChoiceKey(d, 2).c_str());
        // After the 50th definition of a group, or after the very last one, "]}" closes the
        // definitions list and the group; otherwise a comma follows.
        const bool last = d + 1 == load.definitions || (d + 1) % DefinitionsPerGroup == 0;
        std::fprintf(f, "\"availability\": [\"%s\", \"%s\"]}%s\n", ClassMaterials, ClassElements, last ? "]}" : ",");
    }
}

// An element's own value of office definition `definition`, as it stands in the model.
void WriteOfficeValue(FILE* f, std::size_t definition, std::size_t element)
{
    std::fprintf(f, "{\"definition\": \"%s\", \"value\": ", OfficeDefinition(definition).c_str());
    switch (KindOf(definition)) {
        case OfficeKind::Text: std::fprintf(f, "\"Los %zu\"}", element % 97); break;
        case OfficeKind::Real: std::fprintf(f, "%.2f}", static_cast<double>(element % 1000) / 8.0); break;
        case OfficeKind::Integer: std::fprintf(f, "%zu}", element % 5000); break;
        case OfficeKind::Boolean: std::fprintf(f, "%s}", element % 2 == 0 ? "true" : "false"); break;
        case OfficeKind::Choice:
            std::fprintf(f, "\"%s\"}", ChoiceKey(definition, static_cast<int>(element % 3)).c_str());
            break;
    }
}

// The classification and the office values of an element, as members after its first ones;
// nothing without office definitions.
void WriteOfficeMembers(FILE* f, std::size_t element, const PropertyLoad& load)
{
    // Without office definitions, elements get no classifications or properties members; openings
    // still get theirs.
    if (load.definitions == 0)
        return;
    std::fprintf(f, ", \"classifications\": [\"%s\"], \"properties\": [", ClassElements);
    // Values spread over the definitions, a different set for neighbouring elements.
    const std::size_t values = std::min(load.values, load.definitions);
    // The guard keeps a load of 0 values from dividing by zero. In that case the loop is skipped
    // and an empty properties list is written.
    const std::size_t stride = values > 0 ? load.definitions / values : 1;
    for (std::size_t v = 0; v < values; ++v) {
        if (v > 0)
            std::fprintf(f, ", ");
        WriteOfficeValue(f, (element + v * stride) % load.definitions, element);
    }
    std::fprintf(f, "]");
}

// Everything but the elements: members of the top-level object, without a comma after them.
void WriteHead(FILE* f, std::size_t elements, const PropertyLoad& load)
{
    // Writes members only, without the braces or a trailing comma; WriteModel adds the separators.
    std::fprintf(f, "\"format\": \"zelvana-model\", \"version\": 1,\n");
    std::fprintf(f, "\"project\": {\"name\": \"Generated %zu\"},\n\"attributes\": {\n\"layers\": [\n", elements);
    for (int i = 1; i <= LayerCount; ++i)
        std::fprintf(f, "  {\"index\": %d, \"name\": \"Storey %02d - Building\", \"guid\": \"%s\"}%s\n", i, i,
                     Guid(0x1A7E2, static_cast<std::size_t>(i)).c_str(), i < LayerCount ? "," : "");
    // Each material's index, i + 1, is the number the element composites give as buildingMaterial.
    std::fprintf(f, "],\n\"buildingMaterials\": [\n");
    for (int i = 0; i < MaterialCount; ++i) {
        const Material& m = Materials[i];
        std::fprintf(f,
                     "  {\"index\": %d, \"name\": \"%s\", \"guid\": \"%s\", \"id\": \"GEN-%02d\", \"density\": %g, "
                     "\"classifications\": [\"%s\"], \"properties\": [{\"definition\": \"%s\", \"value\": \"%s\"}, "
                     "{\"definition\": \"%s\", \"value\": \"%s\"}, {\"definition\": \"%s\", \"value\": %d}]}%s\n",
                     i + 1, m.name, Guid(0xB3A7, static_cast<std::size_t>(i + 1)).c_str(), i + 1, m.density,
                     ClassMaterials, DefPhases, m.phases, DefUnit, UnitKeys[UnitIndex(m.unit)], DefLife, m.serviceLife,
                     i + 1 < MaterialCount ? "," : "");
    }
    std::fprintf(f, "]},\n");
    std::fprintf(
        f,
        "\"classificationSystems\": [{\"guid\": \"C1A55000-0000-4000-8000-000000000000\", \"name\": \"LCA "
        "Classification System\", \"editionVersion\": \"26\", \"editionDate\": \"2026-11-20\", \"items\": ["
        "{\"guid\": \"%s\", \"id\": \"LCA Building materials\"}, {\"guid\": \"%s\", \"id\": \"LCA Elements\"}]}],\n",
        ClassMaterials, ClassElements);
    std::fprintf(
        f,
        "\"propertyGroups\": [{\"guid\": \"6E0A0000-0000-4000-8000-000000000001\", \"name\": \"LCA Material\", "
        "\"definitions\": [\n"
        "  {\"guid\": \"%s\", \"name\": \"GWP (kg/unit)\", \"description\": \"LCAID=\\\"GWP/UNIT\\\"\", "
        "\"valueType\": \"string\", \"collectionType\": \"single\", \"availability\": [\"%s\"]},\n"
        "  {\"guid\": \"%s\", \"name\": \"GWP Unit Type\", \"description\": \"LCAID=\\\"UNITTYPE\\\"\", "
        "\"valueType\": \"string\", \"collectionType\": \"singleEnum\", \"measureType\": 1, \"enumValues\": ["
        "{\"key\": \"%s\", \"displayText\": \"m3\"}, {\"key\": \"%s\", \"displayText\": \"m2\"}, "
        "{\"key\": \"%s\", \"displayText\": \"kg\"}], \"availability\": [\"%s\"]},\n"
        "  {\"guid\": \"%s\", \"name\": \"Service Year\", \"description\": \"LCAID=\\\"SERVICEYEAR\\\"\", "
        "\"valueType\": \"integer\", \"collectionType\": \"single\", \"availability\": [\"%s\"]}]},\n"
        " {\"guid\": \"6E0A0000-0000-4000-8000-000000000002\", \"name\": \"LCA Element\", \"definitions\": [\n"
        "  {\"guid\": \"%s\", \"name\": \"GWP (kg)\", \"description\": \"LCAID=\\\"GWP\\\"\", "
        "\"valueType\": \"real\", \"collectionType\": \"single\", \"availability\": [\"%s\"]}]}",
        DefPhases, ClassMaterials, DefUnit, UnitKeys[0], UnitKeys[1], UnitKeys[2], ClassMaterials, DefLife,
        ClassMaterials, DefGwp, ClassElements);
    // Office groups must be written before the array closes on the next line.
    WriteOfficeGroups(f, load);
    std::fprintf(f, "]");
}

void WriteElements(FILE* f, std::size_t elements, const PropertyLoad& load)
{
    std::fprintf(f, "\"elements\": [\n");
    // Walls, slabs, roofs, columns and beams in turn, each of three skins.
    static const int Types[] = {1, 8, 9, 2, 3};
    // One opening per ten elements: 25 elements give 2 openings.
    const std::size_t openings = elements / 10;
    // Every element line ends in a comma, since either openings or the placeholder element always
    // follow.
    for (std::size_t i = 0; i < elements; ++i) {
        const int type = Types[i % 5];
        const int layer = static_cast<int>(i % LayerCount) + 1;
        const double area = 5.0 + static_cast<double>(i % 17);
        // The three skins use materials offset by 0, 3 and 7. Element 10 takes materials 11, 2 and
        // 6.
        const int m0 = static_cast<int>(i % MaterialCount) + 1;
        const int m1 = static_cast<int>((i + 3) % MaterialCount) + 1;
        const int m2 = static_cast<int>((i + 7) % MaterialCount) + 1;
        std::fprintf(f,
                     "{\"guid\": \"%s\", \"type\": %d, \"layer\": %d, \"floor\": %d, \"composites\": ["
                     "{\"buildingMaterial\": %d, \"volume\": %.4f, \"projectedArea\": %.2f}, "
                     "{\"buildingMaterial\": %d, \"volume\": %.4f, \"projectedArea\": %.2f}, "
                     "{\"buildingMaterial\": %d, \"volume\": %.4f, \"projectedArea\": %.2f}]",
                     Guid(0xE1E, i + 1).c_str(), type, layer, static_cast<int>(i % 12), m0, area * 0.015, area, m1,
                     area * 0.2, area, m2, area * 0.12, area);
        WriteOfficeMembers(f, i, load);
        std::fprintf(f, "},\n");
    }
    // Opening k is owned by element k * 10, whose GUID serial is k * 10 + 1. Because k < elements
    // / 10, that owner always exists. Types 4 and 5 alternate.
    for (std::size_t k = 0; k < openings; ++k)
        std::fprintf(f,
                     "{\"guid\": \"%s\", \"type\": %d, \"layer\": %d, \"classifications\": [\"%s\"], "
                     "\"properties\": [{\"definition\": \"%s\", \"value\": %.1f}], \"owner\": \"%s\"}%s\n",
                     Guid(0x0DE2, k + 1).c_str(), k % 2 == 0 ? 4 : 5, static_cast<int>(k % LayerCount) + 1,
                     ClassElements, DefGwp, 80.0 + static_cast<double>(k % 9) * 20.0, Guid(0xE1E, k * 10 + 1).c_str(),
                     k + 1 < openings ? "," : "");
    // With fewer than ten elements there are no openings, so one type-6 element closes the list
    // after the last comma.
    if (openings == 0)
        std::fprintf(f, "{\"guid\": \"%s\", \"type\": 6, \"layer\": 1}\n", Guid(0x0B1, 1).c_str());
    std::fprintf(f, "]");
}

}  // namespace

// The kind fills the first group as 8 hex digits and the serial the last group as at least 12. For
// example, Guid(0x1A, 3) gives "0000001A-0000-4000-8000-000000000003".
std::string Guid(unsigned kind, std::size_t serial)
{
    char text[64];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012zX", kind, serial);
    return text;
}

bool WriteModel(const std::string& path, std::size_t elements, KeyOrder order, const PropertyLoad& load)
{
    // The unique_ptr passes the FILE to FileCloser on every return path, including the early ones.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "w"));
    if (!file)
        return false;
    FILE* f = file.get();
    std::fprintf(f, "{");
    // The head ends without a comma, so either order needs exactly one ",\n" between the head and
    // the elements.
    if (order == KeyOrder::ElementsFirst) {
        WriteElements(f, elements, load);
        std::fprintf(f, ",\n");
    }
    WriteHead(f, elements, load);
    if (order == KeyOrder::ElementsLast) {
        std::fprintf(f, ",\n");
        WriteElements(f, elements, load);
    }
    std::fprintf(f, "}\n");
    // Flushing first pushes buffered output to the file, so write errors show up in ferror before
    // success is reported.
    return std::fflush(f) == 0 && !std::ferror(f);
}

}  // namespace ReportBench
