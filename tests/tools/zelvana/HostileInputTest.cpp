// Input files made to break a reader (nesting without end, trees too deep, bytes after a NUL, files
// that never end or are not files at all): each is refused with its exit status and one line naming
// the file, the place and the problem, and nothing is written.
#include "CommandRefusals.hpp"
#include "EnergyEvaluation.hpp"
#include "ModelFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The built zelvana executable, found through ZELVANA_BINARY_DIR, which the build defines; each
// refusal below runs it as its own process.
const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";

// A small valid model left open after its "elements" member, so callers append more members and
// the closing brace; good.json appends only the brace. Appended text lands on its third line,
// which is where the expected messages point.
const std::string Head = R"({"format": "zelvana-model", "version": 1,
  "attributes": {"layers": [{"index": 1, "name": "Walls", "guid": "13DEEF86-AB10-41D0-B646-E1F40A097C97"}]},
  "elements": [{"guid": "58D5563D-AB2C-431E-A315-128862C33A4F", "type": 1, "layer": 1}])";

// Reserves the whole size first, since callers ask for up to 100000 copies; n of 0 gives an empty
// text.
std::string Repeat(const std::string& s, std::size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A classification system whose one branch is `levels` items deep.
std::string ModelWithTree(std::size_t levels)
{
    std::string items;
    // Each pass opens one item and, from the second on, a "children" array in the item before it,
    // so item i+1 is the only child of item i.
    for (std::size_t i = 0; i < levels; ++i) {
        char guid[48];
        // The guid's last group is i+1 in 12 uppercase hexadecimal digits, so no two items share a
        // guid: i = 0 ends in 000000000001.
        std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012zX", i + 1);
        items += std::string(i == 0 ? "" : ", \"children\": [") + "{\"guid\": \"" + guid + "\", \"id\": \"I" +
                 std::to_string(i) + "\"";
    }
    // Closes the innermost item, then one "]}" per enclosing item for its children array and the
    // item itself; with 2 levels, "}" and one "]}" balance two objects and one array. Callers pass
    // at least 1.
    items += "}" + Repeat("]}", levels - 1);
    // The closing "]}]}" ends the items array, the system, the systems array and Head's top
    // object.
    return Head +
           R"(, "classificationSystems": [{"guid": "11111111-2222-4333-8444-555555555555", "name": "Deep", "items": [)" +
           items + "]}]}";
}

}  // namespace

TEST(HostileInput, RefusedWithTheReasonAndNothingWritten)
{
    zelvana_test::ScratchFolder s("zelvana-hostile");
    ASSERT_FALSE(s.folder.empty());
    const std::string good = s.Write("good.json", Head + "}");
    const std::string deepArrays =
        s.Write("deep-arrays.json",
                Head + R"(, "project": {"name": )" + Repeat("[", 100000) + Repeat("]", 100000) + R"(, "path": ""}})");
    // Each level adds two JSON levels, so 101 items reach depth 205, within the parser's 256: the
    // tree's own limit refuses it.
    const std::string deepTree = s.Write("deep-tree.json", ModelWithTree(Host::ClassificationItem::MaxDepth + 1));
    // 20000 levels pass the parser's limit first; the column is left out of the expected text.
    const std::string deeperTree = s.Write("deeper-tree.json", ModelWithTree(20000));
    const std::string deepResults =
        s.Write("deep-results.json", "{\"xlsValues\": " + Repeat("{\"a\": ", 20000) + "1" + Repeat("}", 20000) + "}");
    // The JSON library's parser takes a NUL for the end of the text: what follows is refused.
    const std::string nul("\0garbage{", 9);
    const std::string nulModel = s.Write("nul.json", Head + "}\n" + nul);
    const std::string results = R"({"projectKeyValuesData": {"grossFloorArea": 151.0}})";
    const std::string nulResults = s.Write("nul-results.json", results + nul);
    const std::string fifo = s.Path("fifo.json");
    // A reader that opens a named pipe waits for a writer, so the run must refuse it by its type.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(s.folder / "folder.json");
    const std::string huge = s.Path("huge.json");
    fs::resize_file(s.Write("huge.json", ""), Host::ModelFile::MaxFileBytes + 1);  // sparse: no disk used
    const std::string hugeResults = s.Path("huge-results.json");
    fs::resize_file(s.Write("huge-results.json", ""), Host::EnergyEvaluation::MaxResultFileBytes + 1);
    const std::string out = " -o " + s.Path("r.xlsx");
    // Each entry holds the arguments, the exit status and a piece of one expected line; deeperTree
    // and deepResults are run twice to check two pieces of one message.
    zelvana_test::ExpectRefusals(
        Program + " report",
        {
            {deepArrays + out, 1, deepArrays + ": line 3, column 364: nesting deeper than 256 levels"},
            {deepTree + out, 1, ": classification items nest deeper than 100 levels"},
            {deeperTree + out, 1, deeperTree + ": line 3, column "},
            {deeperTree + out, 1, ": nesting deeper than 256 levels"},
            {"/dev/zero" + out, 1, "/dev/zero: /: is not a regular file"},
            {fifo + out, 1, fifo + ": /: is not a regular file"},
            {s.Path("folder.json") + out, 1, "folder.json: is a folder"},
            {huge + out, 1, huge + ": /: is larger than 4 GiB"},
            {nulModel + out, 1,
             nulModel +
                 ": line 4, column 1: syntax error while parsing value - unexpected NUL byte; expected end of input"},
            {good + out + " --energy " + nulResults, 1,
             nulResults + ": line 1, column " + std::to_string(results.size() + 1) +
                 ": syntax error while parsing value - unexpected NUL byte"},
            {good + out + " --energy " + deepResults, 1, deepResults + ": line 1, column "},
            {good + out + " --energy " + deepResults, 1, ": nesting deeper than 256 levels"},
            {good + out + " --energy /dev/zero", 1, "/dev/zero: is not a regular file"},
            {good + out + " --energy " + fifo, 1, fifo + ": is not a regular file"},
            {good + out + " --energy " + s.Path("folder.json"), 1, "folder.json: is a folder, not a file"},
            {good + out + " --energy " + hugeResults, 1, hugeResults + ": is larger than 256 MiB"},
        },
        s);
}
