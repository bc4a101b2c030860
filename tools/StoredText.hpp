// The add-on's stored texts as it reads them: "name=value" entries joined by ";", names
// escaped with "\" before ";", "=" and "\", numbers with "," or "." as the decimal point. The
// command cannot call the add-on's own reader, so it reads the same grammar here, with the
// host's number conversion the add-on uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zelvana::Cli::StoredText {

// The pieces of `text` between unescaped `separator`s, escapes kept; "" gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator);

// An entry's name (unescaped) and value when it holds exactly one unescaped "=".
struct Entry {
    std::string name;
    std::string value;
};
std::optional<Entry> SplitEntry(const std::string& entry);

// A name with its escapes taken out ("A\;B" is "A;B").
std::string Unescape(const std::string& text);

// How a stored number is written, as the messages tell it of one that does not convert.
inline constexpr const char* NumberGrammar =
    "a number is digits with \".\" or \",\" as the decimal point and an optional exponent, and nothing else";

// A stored number as the add-on reads it: "," as the decimal point, white space around it
// ignored; nothing when it is not a finite number (the add-on then counts 0).
std::optional<double> Number(const std::string& text);

// A stored integer as the add-on reads it: a real counts its integer part; 0 for anything
// else and beyond the 32-bit range.
std::int32_t Integer(const std::string& text);

}  // namespace Zelvana::Cli::StoredText
