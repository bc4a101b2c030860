// Whether a name someone wrote is most likely a slip for one a reader looks for: the command
// names such a name where the add-on reads only the exact one and passes the other over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Zelvana::Cli::Spelling {

// Whether `written`, not `meant` itself, differs from it only in case, in spaces, "_" or "-",
// or by one letter left out, added, changed or two swapped (two such slips in a name longer
// than eight letters).
bool LooksLike(std::string_view written, std::string_view meant);

// The edits (a letter left out, added or changed, two neighbours swapped) that make `a` into `b`.
std::size_t Edits(std::string_view a, std::string_view b);

// Of `candidates`, the one a slip most likely made `written` of: the nearest by Edits, the
// first of equals, when it is near enough to be meant (at most half its letters differ); empty
// otherwise.
std::string Nearest(std::string_view written, const std::vector<std::string>& candidates);

}  // namespace Zelvana::Cli::Spelling
