/*
 * Parses the text of one string-list file into numbered lists of numbered texts, adding them to a
 * map the caller may share across files. ParseStringListFile strips a UTF-8 byte-order mark,
 * splits the text at newlines and trims each line. A 'list <n>' line selects the list that the
 * following item lines fill. Each item's quoted text goes through ReadQuoted, which decodes
 * escapes into UTF-8. Each fault is recorded and only its line is dropped, so one pass can report
 * many faults.
 */
#include "StringListParser.hpp"

#include <charconv>

namespace HostResources {

namespace {

// Only spaces and tabs are trimmed at the front; at the back a carriage return is dropped as well,
// so CRLF line ends read like LF ones.
std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// True only if all of s is one decimal int: empty text, "12a", a leading '+' or a value outside
// int's range fail. A leading '-' passes, so callers reject non-positive results themselves.
bool ParseInt(std::string_view s, int& value)
{
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Whatever follows a value on its line must be nothing or a comment.
bool OnlyCommentLeft(std::string_view rest)
{
    rest = TrimSpaces(rest);
    return rest.empty() || rest.front() == '#';
}

void AppendUtf8(std::string& out, char32_t cp)
{
    out += GS::UniString::FromCodePoint(cp).ToUtf8();
}

// Reads a double-quoted text at the start of `s`. On success returns the decoded UTF-8 text
// and sets `rest` to what follows the closing quote.
std::optional<std::string> ReadQuoted(std::string_view s, std::string_view& rest, std::string& error)
{
    if (s.empty() || s.front() != '"') {
        error = "expected a text in double quotes";
        return std::nullopt;
    }
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            rest = s.substr(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as a missing closing
        // quote.
        if (i + 1 >= s.size())
            break;
        char e = s[i + 1];
        i += 2;
        switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'u':
            case 'U': {
                std::size_t digits = e == 'u' ? 4 : 8;
                unsigned value = 0;
                if (i + digits > s.size() ||
                    std::from_chars(s.data() + i, s.data() + i + digits, value, 16).ptr != s.data() + i + digits) {
                    error = std::string("\\") + e + " needs " + std::to_string(digits) + " hexadecimal digits";
                    return std::nullopt;
                }
                // Zero, values past U+10FFFF and UTF-16 surrogate halves are refused.
                if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                    error = "\\" + std::string(1, e) + " names no character";
                    return std::nullopt;
                }
                AppendUtf8(out, value);
                i += digits;
                break;
            }
            default: error = std::string("unknown escape \\") + e; return std::nullopt;
        }
    }
    error = "the text has no closing double quote";
    return std::nullopt;
}

}  // namespace

void ParseStringListFile(std::string_view fileName, std::string_view content, std::map<int, StringList>& lists,
                         std::vector<std::string>& problems)
{
    auto report = [&](int line, const std::string& what) {
        problems.push_back(std::string(fileName) + ":" + std::to_string(line) + ": " + what);
    };
    // Without this, a file saved with a byte-order mark would fail on its first line.
    if (content.size() >= 3 && content.substr(0, 3) == "\xEF\xBB\xBF")
        content.remove_prefix(3);

    StringList* current = nullptr;
    int lineNo = 0;
    std::size_t pos = 0;
    // Using <= also reads the text after the last newline, even when it is empty; afterwards pos
    // is size + 1 and the loop ends.
    while (pos <= content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = TrimSpaces(content.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;

        // A bare 'list' with no whitespace after it falls through to the item check and is
        // reported there.
        if (line.substr(0, 5) == "list " || line.substr(0, 5) == "list\t") {
            std::string_view rest = TrimSpaces(line.substr(5));
            // The number ends at whitespace or '#', so 'list 7# menu' reads id 7 followed by a
            // comment.
            std::size_t idEnd = rest.find_first_of(" \t#");
            std::string_view idText = rest.substr(0, idEnd);
            int id = 0;
            // Cleared before the checks, so items under a rejected header are reported instead of
            // joining the previous list.
            current = nullptr;
            if (!ParseInt(idText, id) || id <= 0) {
                report(lineNo, "a list needs a positive number: \"" + std::string(idText) + "\"");
                continue;
            }
            if (idEnd != std::string_view::npos && !OnlyCommentLeft(rest.substr(idEnd))) {
                report(lineNo, "unexpected text after the list number");
                continue;
            }
            // The map may hold lists from earlier files, so an id repeated across files is refused
            // too and the first definition stays.
            if (lists.count(id) != 0) {
                report(lineNo, "list " + std::to_string(id) + " is defined twice");
                continue;
            }
            current = &lists[id];
            continue;
        }

        // An item needs whitespace after its number: both '3"x"' and a lone '3' fail here.
        std::size_t numberEnd = line.find_first_of(" \t");
        int index = 0;
        if (numberEnd == std::string_view::npos || !ParseInt(line.substr(0, numberEnd), index) || index <= 0) {
            report(lineNo, "expected 'list <number>' or '<item number> \"text\"'");
            continue;
        }
        if (current == nullptr) {
            report(lineNo, "an item outside a valid list");
            continue;
        }
        std::string error;
        std::string_view rest;
        std::optional<std::string> text = ReadQuoted(TrimSpaces(line.substr(numberEnd)), rest, error);
        if (!text) {
            report(lineNo, error);
            continue;
        }
        if (!OnlyCommentLeft(rest)) {
            report(lineNo, "unexpected text after the closing quote");
            continue;
        }
        // The list grows to the highest index seen: item 3 in an empty list makes three slots, the
        // first two empty until their items appear.
        if (static_cast<std::size_t>(index) > current->size())
            current->resize(static_cast<std::size_t>(index));
        auto& slot = (*current)[static_cast<std::size_t>(index) - 1];
        if (slot.has_value()) {
            report(lineNo, "item " + std::to_string(index) + " is defined twice");
            continue;
        }
        slot = GS::UniString::FromUtf8(*text);
        // A text that changes on the round trip is still stored in converted form; only a problem
        // is added.
        if (slot->ToUtf8() != *text)
            report(lineNo, "the text is not valid UTF-8 (kept with U+FFFD in place of the bad bytes)");
    }
}

}  // namespace HostResources
