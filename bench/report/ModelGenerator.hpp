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

// Writes a model of `elements` elements (walls and the like; the openings come on top, one for
// every tenth) to `path`. False when the file cannot be written.
bool WriteModel(const std::string& path, std::size_t elements, KeyOrder order = KeyOrder::ElementsLast);

}  // namespace ReportBench
