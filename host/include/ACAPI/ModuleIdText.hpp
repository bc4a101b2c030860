// The text form of a module id resource (mdid.txt): "developer <id>" and "local <id>" lines,
// numbers in decimal or 0x-hex, '#' comments. Both the host and the add-on read it.
#pragma once

#include "ACAPI/AddOn.hpp"

#include <charconv>
#include <string_view>

inline bool ParseModuleIdText(std::string_view text, API_ModulID& id)
{
    // Each key may appear once; a repeated or unknown key rejects the whole text.
    bool haveDeveloper = false, haveLocal = false;
    // Values are collected here and copied to `id` only at the end, so `id` is left unchanged when
    // parsing fails.
    API_ModulID read;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline still gets parsed, and the loop ends after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // Trailing '\r' is trimmed, so CRLF files parse like LF files.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty())
            continue;
        const std::size_t space = line.find_first_of(" \t");
        // A key with no number after it fails.
        if (space == std::string_view::npos)
            return false;
        const std::string_view key = line.substr(0, space);
        std::string_view number = line.substr(line.find_first_not_of(" \t", space));
        int base = 10;
        // "0x1F" reads as hex 31. A bare "0x" stays base 10, reads only the "0", then fails the
        // whole-text check below.
        if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
            number.remove_prefix(2);
            base = 16;
        }
        UInt32 value = 0;
        const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value, base);
        // Trailing characters, a sign or overflow past UInt32 all fail.
        if (error != std::errc() || rest != number.data() + number.size())
            return false;
        if (key == "developer" && !haveDeveloper) {
            read.developerID = value;
            haveDeveloper = true;
        } else if (key == "local" && !haveLocal) {
            read.localID = value;
            haveLocal = true;
        } else {
            return false;
        }
    }
    // Both lines are required.
    if (!haveDeveloper || !haveLocal)
        return false;
    id = read;
    return true;
}
