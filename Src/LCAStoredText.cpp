/*
 * Turns user names and numbers into and out of the stored texts separated by ";" and "=".
 * EscapeName puts a backslash before each special character; Split keeps such pairs whole so
 * SplitEntry can split the same piece again at "=", and only then does UnescapeName remove the
 * backslashes from the name.
 */
#include "LCAStoredText.hpp"

#include <cmath>
#include <limits>

namespace LCAStoredText {

static bool IsSpecial(GS::UniChar c)
{
    return c == u'\\' || c == u';' || c == u'=';
}

GS::UniString EscapeName(const GS::UniString& name)
{
    GS::UniString out;
    for (GS::UniChar c : name) {
        if (IsSpecial(c))
            out += u'\\';
        out += c;
    }
    return out;
}

GS::UniString UnescapeName(const GS::UniString& text)
{
    GS::UniString out;
    USize n = text.GetLength();
    for (USize i = 0; i < n; ++i) {
        GS::UniChar c = text[i];
        // Only a backslash before a special character is an escape: "a\;b" gives "a;b", while
        // "a\x" and a trailing backslash stay as written.
        if (c == u'\\' && i + 1 < n && IsSpecial(text[i + 1])) {
            out += text[i + 1];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

GS::Array<GS::UniString> Split(const GS::UniString& text, GS::UniChar separator)
{
    GS::Array<GS::UniString> pieces;
    GS::UniString current;
    USize n = text.GetLength();
    for (USize i = 0; i < n; ++i) {
        GS::UniChar c = text[i];
        // The escaped pair is copied unsplit, so "a\;b;c" split at ";" gives "a\;b" and "c"; a
        // trailing separator leaves a final empty piece.
        if (c == u'\\' && i + 1 < n && IsSpecial(text[i + 1])) {
            current += c;
            current += text[i + 1];
            ++i;
        } else if (c == separator) {
            pieces.Push(current);
            current.Clear();
        } else {
            current += c;
        }
    }
    pieces.Push(current);
    return pieces;
}

bool SplitEntry(const GS::UniString& entry, GS::UniString& name, GS::UniString& value)
{
    GS::Array<GS::UniString> pieces = Split(entry, u'=');
    if (pieces.GetSize() != 2)
        return false;
    name = UnescapeName(pieces[0]);
    value = pieces[1];
    return true;
}

double ToDouble(GS::UniString text)
{
    text.ReplaceAll(u',', u'.');
    double value = 0.0;
    if (!GS::UniStringToValue(text.GetTrimmed(), value) || !std::isfinite(value))
        return 0.0;
    return value;
}

Int32 ToInteger(GS::UniString text, bool decimalComma)
{
    text.Trim();
    Int32 value = 0;
    // Whole integers are read first, exactly; the real fallback then takes "3,7" as 3.7 and
    // truncates toward zero, so "-2,9" gives -2.
    if (GS::UniStringToValue(text, value))
        return value;
    if (decimalComma)
        text.ReplaceAll(u',', u'.');
    double real = 0.0;
    // Not finite is 0, as in ToDouble: a NaN passes the range test below and cannot be converted.
    if (!GS::UniStringToValue(text, real) || !std::isfinite(real))
        return 0;
    real = std::trunc(real);
    if (real < static_cast<double>(std::numeric_limits<Int32>::min()) ||
        real > static_cast<double>(std::numeric_limits<Int32>::max()))
        return 0;
    return static_cast<Int32>(real);
}

}  // namespace LCAStoredText
