// Reading and writing whole projects as JSON model files (format: docs/model-format.md).
#pragma once

#include "ProjectModel.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Host {

// A model file that cannot be used. what() reads "<file>: <where>: <problem>", where <where>
// is "line L, column C" for a syntax error and a JSON pointer for anything else.
class ModelFileError : public std::runtime_error {
public:
    ModelFileError(std::string file, std::string where, std::string problem);

    const std::string& File() const { return file; }
    const std::string& Where() const { return where; }
    const std::string& Problem() const { return problem; }

private:
    std::string file, where, problem;
};

namespace ModelFile {

// Limits of what a model file may be (docs/model-format.md). The deepest part of the format is
// a classification tree; 256 levels of JSON hold trees of over a hundred levels, and refusing
// deeper text keeps every walk over it within the stack.
inline constexpr std::size_t MaxNesting = 256;
// Far beyond any real project (a million elements take a few hundred megabytes).
inline constexpr std::uint64_t MaxFileBytes = std::uint64_t{4} << 30;

// Reads and checks a whole project; throws ModelFileError and returns nothing on any fault.
Project Load(const std::filesystem::path& path);
// The same from text; `fileName` only names the source in messages.
Project Parse(const std::string& text, const std::string& fileName);

// Writes the project; a failure (ModelFileError) leaves an existing file as it was. A project
// whose text would pass `maxBytes` is refused that way too, so that no save makes a file that
// Load refuses (the text is pretty-printed, several times the size of a compact file).
void Save(const Project& project, const std::filesystem::path& path, std::uint64_t maxBytes = MaxFileBytes);
// The text Save writes; std::length_error when it would pass `maxBytes`.
std::string Serialize(const Project& project, std::uint64_t maxBytes = MaxFileBytes);

}  // namespace ModelFile
}  // namespace Host
