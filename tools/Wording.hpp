// How the command's messages put names and lists into words, the same in every message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Zelvana::Cli::Wording {

// A list names this many, then tells how many more there are: a model of hundreds of materials
// should not bury the rest of the run.
inline constexpr std::size_t Named = 5;

// "text" in double quotes.
std::string Quoted(const std::string& text);

// `items` joined by ", ", cut after the first few with "and N more".
std::string ListOf(const std::vector<std::string>& items);
// The same of a list of `count` items whose first ones, those named, are `named`.
std::string ListOf(const std::vector<std::string>& named, std::size_t count);

// "a, b and c".
std::string Joined(const std::vector<std::string>& items);
// The same of a list of `count` items whose first ones are `named`: "a, b, c and 4 more" when
// some are left out.
std::string Joined(const std::vector<std::string>& named, std::size_t count);

// ASCII letters in upper case.
std::string Upper(std::string text);

}  // namespace Zelvana::Cli::Wording
