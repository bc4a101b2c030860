#include "EntryNames.h"

namespace ZipEntryNames {

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 character at text[at], or 0 when it is not one a reader decodes to
// a printable character: malformed, overlong, a surrogate, past U+10FFFF, or a control
// character (C0, DEL, C1).
size_t CharacterLength(std::string_view text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F)
        return 0;
    if (c < 0x80)
        return 1;
    size_t length;
    // The range the second byte must lie in: it excludes overlong forms, surrogates and
    // what lies past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        if (c == 0xC2)
            low = 0xA0;  // U+0080 to U+009F are the C1 controls
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    return length;
}

bool IsDrive(std::string_view segment)
{
    const unsigned char c = segment.empty() ? 0 : static_cast<unsigned char>(segment[0]);
    return segment.size() >= 2 && segment[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// Calls visit with every folder the name passes through ("a" and "a/b" for "a/b/c"), its
// own path excluded.
template <typename Visit>
bool AnyParent(std::string_view path, Visit visit)
{
    for (size_t i = path.find('/'); i != std::string_view::npos; i = path.find('/', i + 1))
        if (visit(path.substr(0, i)))
            return true;
    return false;
}

std::string_view WithoutSlash(std::string_view name)
{
    return !name.empty() && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

}  // namespace

bool IsPortable(std::string_view name, bool folder)
{
    if (name.empty() || name.front() == '/' || (name.back() == '/') != folder)
        return false;
    for (size_t at = 0; at < name.size();) {
        const size_t length = CharacterLength(name, at);
        if (length == 0)
            return false;
        at += length;
    }
    const std::string_view path = WithoutSlash(name);
    if (IsDrive(path))
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('/', start);
        const std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

bool NeedsUtf8Flag(std::string_view name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

bool Registry::Accepts(std::string_view name) const
{
    const bool folder = !name.empty() && name.back() == '/';
    const std::string path(WithoutSlash(name));
    if (files_.count(path) != 0)
        return false;
    if (folder ? folderEntries_.count(path) != 0 : folders_.count(path) != 0)
        return false;
    return !AnyParent(path, [this](std::string_view parent) { return files_.count(std::string(parent)) != 0; });
}

void Registry::Add(std::string_view name)
{
    const bool folder = !name.empty() && name.back() == '/';
    const std::string path(WithoutSlash(name));
    if (folder) {
        folderEntries_.insert(path);
        folders_.insert(path);
    } else {
        files_.insert(path);
    }
    AnyParent(path, [this](std::string_view parent) {
        folders_.insert(std::string(parent));
        return false;
    });
}

}  // namespace ZipEntryNames
