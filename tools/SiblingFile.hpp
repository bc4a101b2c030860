// Files that appear complete or not at all: the data goes into a new file beside the target,
// created exclusively under a random name nobody else uses, and is renamed onto the target
// only once it is written and flushed. A planted link or a concurrent writer can neither
// redirect the data nor mix two writes into one file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Zelvana::Cli {

// Writes `data` to `target` as described above. A target that exists and is not a regular
// file (a device, a pipe) cannot be replaced by a rename and is written in place. A file that
// is replaced keeps its permissions. False with the system's reason in `reason` when it could
// not be written, or when the program was asked to stop before the file took its place; a
// file at the target is then as it was.
bool ReplaceFile(const std::filesystem::path& target, std::string_view data, std::string& reason);

}  // namespace Zelvana::Cli
