// Large, regular building models for benchmarks: a dozen building materials with their LCA
// values, a score of layers, and elements of three skins each (walls, slabs, roofs, columns,
// beams in turn), every tenth element also carrying a window or door.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace ReportBench {

// GUIDs from a kind (a few hex digits) and a serial number: unique, stable and cheap.
std::string Guid(unsigned kind, std::size_t serial);

// Closes the file a std::unique_ptr holds.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where the elements stand among the top-level keys: last, as the host writes them, or first,
// as tools that sort keys write them ("elements" before "project").
enum class KeyOrder { ElementsLast, ElementsFirst };

// Property definitions of the office's own beside the add-on's, as the templates of real projects
// carry them: `definitions` of them (strings, reals, integers, booleans and single-choice
// enumerations in turn, in groups of 50) available to every element and material, each element
// holding a value of its own for `values` of them. Their descriptions are short, or
// `descriptionLength` characters (some of them outside ASCII) when that is not 0. None carries
// the add-on's marker, so the figures are those of the model without them.
struct PropertyLoad {
    std::size_t definitions = 0;
    std::size_t values = 0;
    std::size_t descriptionLength = 0;
};

// Writes a model of `elements` elements (walls and the like; the openings come on top, one for
// every tenth) to `path`. False when the file cannot be written.
bool WriteModel(const std::string& path, std::size_t elements, KeyOrder order = KeyOrder::ElementsLast,
                const PropertyLoad& load = {});

}  // namespace ReportBench
