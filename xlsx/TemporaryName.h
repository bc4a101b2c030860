// The name of a temporary file made beside a target, to be renamed onto it when complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Xlsx {

// ".<name>.<16 hex digits>.tmp": the target's name between a leading dot (hidden from
// listings) and the random number. The name is shortened, at a character boundary, when the
// whole would pass `nameLimit` (the folder's longest name), so a temporary name fits whenever
// the target's own name does.
std::string TemporaryNameBeside(const std::string& targetName, size_t nameLimit, uint64_t random);

}  // namespace Xlsx
