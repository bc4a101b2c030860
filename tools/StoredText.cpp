/*
 * Reads the add-on's stored texts. Split cuts a text at separators that are not escaped and leaves
 * the escapes in place, so a text can first be cut into entries at ";" and then each entry at "=".
 * SplitEntry does that second cut and unescapes only the name. Number and Integer trim and convert
 * the value with the host's UniString conversion, after turning "," into ".".
 */
#include "StoredText.hpp"

#include "GS/UniString.hpp"

#include <cmath>
#include <limits>

namespace Zelvana::Cli::StoredText {

namespace {

// Only these three characters can follow an escaping backslash; a backslash before any other
// character is an ordinary character.
bool IsEscaped(char c)
{
    return c == '\\' || c == ';' || c == '=';
}

// The host's text of `text`, trimmed of white space as the add-on trims it (Unicode spaces too).
GS::UniString Trimmed(const std::string& text, bool decimalComma)
{
    // Trimming is done on the UniString, not on the raw bytes, so that Unicode white space is
    // removed as well as ASCII.
    GS::UniString uni = GS::UniString::FromUtf8(text);
    // Every comma is replaced, so "1,5" becomes "1.5" before the conversion.
    if (decimalComma)
        uni.ReplaceAll(u',', u'.');
    return uni.GetTrimmed();
}

}  // namespace

// Escapes and separators are ASCII, so the bytes of UTF-8 text can be walked one by one.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash at the very end, or before a character that cannot be escaped, is copied as
        // it stands: "a\" stays "a\".
        if (c == '\\' && i + 1 < text.size() && IsEscaped(text[i + 1])) {
            current += c;
            // The escaped character is skipped past here, so an escaped separator never splits:
            // "a\;b;c" cut at ';' gives "a\;b" and "c".
            current += text[++i];
        } else if (c == separator) {
            pieces.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece is pushed even when it is empty, so "a;" gives "a" and "", and "" gives one
    // empty piece.
    pieces.push_back(std::move(current));
    return pieces;
}

std::optional<Entry> SplitEntry(const std::string& entry)
{
    std::vector<std::string> pieces = Split(entry, '=');
    // A value holding a second unescaped "=" gives three pieces and is refused: "a=b=c" gives
    // nothing.
    if (pieces.size() != 2)
        return std::nullopt;
    // Only the name is unescaped; the value keeps its backslashes. For example, "n\=x=5" gives the
    // name "n=x" and the value "5".
    return Entry{Unescape(pieces[0]), std::move(pieces[1])};
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the backslash lets the escaped character itself be copied, so "A\\" becomes
        // "A\".
        if (text[i] == '\\' && i + 1 < text.size() && IsEscaped(text[i + 1]))
            ++i;
        out += text[i];
    }
    return out;
}

std::optional<double> Number(const std::string& text)
{
    double value = 0.0;
    // A text that converts to infinity or NaN is refused the same way as one that does not convert
    // at all.
    if (!GS::UniStringToValue(Trimmed(text, true), value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int32_t Integer(const std::string& text)
{
    std::int32_t value = 0;
    // The text is first read as an integer exactly as it stands, without turning commas into
    // points.
    if (GS::UniStringToValue(Trimmed(text, false), value))
        return value;
    double real = 0.0;
    if (!GS::UniStringToValue(Trimmed(text, true), real) || !std::isfinite(real))
        return 0;
    // The fraction is cut toward zero: "-2,7" reads as -2.7 and counts as -2.
    real = std::trunc(real);
    // Values past the int32 range give 0 rather than wrapping: "3e9" gives 0.
    if (real < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        real > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<std::int32_t>(real);
}

}  // namespace Zelvana::Cli::StoredText
