#include "XMLWriter.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Xlsx {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), 0 when it is not one.
size_t SequenceLength(const unsigned char* s, size_t n)
{
    const unsigned char b = s[0];
    if (b >= 0xC2 && b <= 0xDF)
        return n >= 2 && (s[1] & 0xC0) == 0x80 ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (n < 3 || (s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80)
            return 0;
        if (b == 0xE0 && s[1] < 0xA0)
            return 0;  // overlong
        if (b == 0xED && s[1] >= 0xA0)
            return 0;  // UTF-16 surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (n < 4 || (s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80 || (s[3] & 0xC0) != 0x80)
            return 0;
        if (b == 0xF0 && s[1] < 0x90)
            return 0;  // overlong
        if (b == 0xF4 && s[1] >= 0x90)
            return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

// U+FFFE or U+FFFF: well-formed UTF-8, but no character XML 1.0 can carry.
bool IsNoncharacter(const unsigned char* s, size_t n)
{
    return n >= 3 && s[0] == 0xEF && s[1] == 0xBF && s[2] >= 0xBE;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether the character at text[i] is written in the _xHHHH_ form in text readers decode: a C0
// control other than TAB, LF and CR, or a noncharacter.
bool WrittenAsEscapeForm(std::string_view text, size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20)
        return b != '\t' && b != '\n' && b != '\r';
    return IsNoncharacter(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i);
}

// Whether the "_" at text[i] begins what readers decode as an _xHHHH_ form once the text is
// written: "_x" and four hex digits, closed by an underscore of the text or by the one that
// begins the escape form of the character after them ("_x0041\x01" is written "_x0041_x0001_").
// Such an underscore is protected by escaping it. `following` is text that readers may join to
// this one before they decode it (the further runs of a note), where a form begun here can end.
bool StartsEscapeForm(std::string_view text, size_t i, std::string_view following = {})
{
    // "_x", four digits and the three bytes of a noncharacter.
    constexpr size_t kLongestLook = 9;
    if (i + kLongestLook > text.size() && !following.empty()) {
        std::string joined(text.substr(i));
        joined.append(following.substr(0, kLongestLook - joined.size()));
        return StartsEscapeForm(joined, 0);
    }
    return i + 7 <= text.size() && text[i + 1] == 'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
           IsHex(text[i + 4]) && IsHex(text[i + 5]) && (text[i + 6] == '_' || WrittenAsEscapeForm(text, i + 6));
}

void AppendEscapeForm(std::string& out, unsigned value)
{
    char buf[sizeof "_xFFFF_"];  // value is a UTF-16 unit
    const int n = std::snprintf(buf, sizeof buf, "_x%04X_", value);
    out.append(buf, static_cast<size_t>(n));
}

}  // namespace

XMLWriter::XMLWriter(const std::string& fileName, std::shared_ptr<int> errorNote)
    : m_FileName(fileName), m_ErrorSlot(std::move(errorNote))
{
    // An empty name is what the path manager hands out when it has no temporary folder;
    // the part is then lost and the writer reports it.
    m_Buffer.reserve(kBufferReserve);
    if (!fileName.empty())
        m_Fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_Fd < 0)
        Fail(errno);
    AppendRaw(kDeclaration);
}

// The system's reason is noted for the workbook at once; the cleanup after a failed save
// would make it unrecoverable (the space a full disk lacked is free again by then).
void XMLWriter::Fail(int error)
{
    m_Failed = true;
    if (m_ErrorSlot && *m_ErrorSlot == 0)
        *m_ErrorSlot = error;
}

XMLWriter::~XMLWriter()
{
    Close();
}

bool XMLWriter::Close()
{
    while (!m_Tags.empty())
        End();
    assert(m_LightTagCounter == 0 && "m_LightTagCounter == 0");
    Flush();
    CloseFile();
    m_Suspended = false;
    return !m_Failed;
}

bool XMLWriter::CloseFile()
{
    if (m_Fd < 0)
        return false;
    if (::close(m_Fd) != 0)
        Fail(errno);
    m_Fd = -1;
    return true;
}

void XMLWriter::Suspend()
{
    Flush();
    if (CloseFile())
        m_Suspended = true;
    std::string().swap(m_Buffer);
}

bool XMLWriter::Resume()
{
    if (!m_Suspended)
        return m_Fd >= 0;
    m_Suspended = false;
    m_Fd = ::open(m_FileName.c_str(), O_WRONLY | O_CLOEXEC);
    // The file must still end where this writer left it; anything else lost or added bytes.
    if (m_Fd < 0 || ::lseek(m_Fd, 0, SEEK_END) != static_cast<off_t>(m_Written)) {
        Fail(m_Fd < 0 ? errno : 0);
        return false;
    }
    m_Buffer.reserve(kBufferReserve);
    return true;
}

void XMLWriter::Flush()
{
    if (m_Buffer.empty())
        return;
    if (m_Suspended && !m_Failed)
        Resume();
    if (m_Fd >= 0 && !m_Failed) {
        const char* p = m_Buffer.data();
        size_t left = m_Buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(m_Fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                Fail(n < 0 ? errno : 0);
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    m_Written += m_Buffer.size();
    m_Buffer.clear();
}

void XMLWriter::CloseStartTag()
{
    if (m_TagOpen) {
        m_Buffer.push_back('>');
        m_TagOpen = false;
    }
}

XMLWriter& XMLWriter::Tag(const char* name)
{
    assert(name != nullptr && "TagName != NULL");
    CloseStartTag();
    assert(m_LightTagCounter == 0 && "m_LightTagCounter == 0");
    m_Buffer.push_back('<');
    AppendRaw(name);
    m_TagOpen = true;
    m_Empty = true;
    m_Tags.push_back(name);
    return *this;
}

XMLWriter& XMLWriter::TagL(const char* name)
{
    assert(name != nullptr && "TagName != NULL");
    assert(m_LightTagCounter == 0 && "m_LightTagCounter == 0");
    ++m_LightTagCounter;
    CloseStartTag();
    m_Buffer.push_back('<');
    AppendRaw(name);
    m_TagOpen = true;
    m_Empty = false;
    return *this;
}

XMLWriter& XMLWriter::EndL()
{
    assert(m_LightTagCounter == 1 && "m_LightTagCounter == 1");
    m_LightTagCounter = 0;
    AppendRaw("/>");
    m_TagOpen = false;
    return *this;
}

XMLWriter& XMLWriter::End(const char* name)
{
    assert(!m_Tags.empty() && "! m_Tags.empty()");
    assert(m_LightTagCounter == 0 && "m_LightTagCounter == 0");
    if (m_Tags.empty())
        return *this;
    const char* top = m_Tags.back();
    if (m_Empty) {
        AppendRaw("/>");
    } else {
        CloseStartTag();
        m_Buffer.append("</");
        m_Buffer.append(top);
        AppendRaw(">");
    }
    if (name != nullptr && std::string_view(name) != top) {
        std::fprintf(stderr, "Wrong TagName for End: %s. Wanted: %s\n", name, top);
        std::fflush(stderr);
        assert(false && "m_Tags.top() == TagName");
    }
    m_Tags.pop_back();
    m_TagOpen = false;
    m_Empty = false;
    return *this;
}

void XMLWriter::BeginAttr(const char* name)
{
    assert(name != nullptr && "AttrName != NULL");
    assert(m_TagOpen && "m_TagOpen");
    m_Buffer.push_back(' ');
    m_Buffer.append(name);
    m_Buffer.append("=\"");
}

XMLWriter& XMLWriter::Attr(const char* name, const char* value)
{
    BeginAttr(name);
    m_Buffer.append(value ? value : "");
    AppendRaw("\"");
    return *this;
}

XMLWriter& XMLWriter::Attr(const char* name, const std::string& value)
{
    BeginAttr(name);
    Escape(value, Context::Attribute);
    AppendRaw("\"");
    return *this;
}

XMLWriter& XMLWriter::Attr(const char* name, const UniString& value)
{
    return Attr(name, value.Utf8());
}

XMLWriter& XMLWriter::TextAttr(const char* name, const std::string& value)
{
    BeginAttr(name);
    Escape(value, Context::TextAttribute);
    AppendRaw("\"");
    return *this;
}

XMLWriter& XMLWriter::Attr(const char* name, double value)
{
    BeginAttr(name);
    AppendDouble(value);
    AppendRaw("\"");
    return *this;
}

uint64_t XMLWriter::AttrReserved(const char* name, std::string_view value, size_t width)
{
    BeginAttr(name);
    const uint64_t position = m_Written + m_Buffer.size();
    m_Buffer.append(value);
    m_Buffer.push_back('"');
    m_Buffer.append(width > value.size() ? width - value.size() : 0, ' ');
    Flush();
    return position;
}

void XMLWriter::PatchReserved(uint64_t position, std::string_view value, size_t width)
{
    Flush();
    // A value longer than its room would run over what follows it; the part keeps the value
    // reserved, which no longer says what the part holds, so it is lost.
    if (value.size() > width)
        Fail(EOVERFLOW);
    if (m_Suspended && !m_Failed)
        Resume();
    if (m_Fd < 0 || m_Failed)
        return;
    std::string text(value);
    text.push_back('"');
    text.append(width - value.size(), ' ');
    const ssize_t n = ::pwrite(m_Fd, text.data(), text.size(), static_cast<off_t>(position));
    if (n != static_cast<ssize_t>(text.size()))
        Fail(n < 0 ? errno : 0);
}

XMLWriter& XMLWriter::Content(const char* text)
{
    CloseStartTag();
    Escape(text ? text : "", Context::Content);
    m_Empty = false;
    return *this;
}

XMLWriter& XMLWriter::Content(const std::string& text)
{
    CloseStartTag();
    Escape(text, Context::Content);
    m_Empty = false;
    return *this;
}

XMLWriter& XMLWriter::Content(const UniString& text)
{
    return Content(text.Utf8());
}

XMLWriter& XMLWriter::CellText(std::string_view text, std::string_view following)
{
    CloseStartTag();
    Escape(text, Context::CellText, following);
    m_Empty = false;
    return *this;
}

void XMLWriter::OpenSimple(const char* name)
{
    assert(name != nullptr && "TagName != NULL");
    CloseStartTag();
    assert(m_LightTagCounter == 0 && "m_LightTagCounter == 0");
    m_Buffer.push_back('<');
    m_Buffer.append(name);
    m_Buffer.push_back('>');
}

void XMLWriter::CloseSimple(const char* name)
{
    m_Buffer.append("</");
    m_Buffer.append(name);
    AppendRaw(">");
    m_Empty = false;
}

XMLWriter& XMLWriter::TagOnlyContent(const char* name, const char* content)
{
    OpenSimple(name);
    Escape(content ? content : "", Context::Content);
    CloseSimple(name);
    return *this;
}

XMLWriter& XMLWriter::TagOnlyContent(const char* name, const std::string& content)
{
    OpenSimple(name);
    Escape(content, Context::Content);
    CloseSimple(name);
    return *this;
}

XMLWriter& XMLWriter::TagOnlyContent(const char* name, const UniString& content)
{
    return TagOnlyContent(name, content.Utf8());
}

XMLWriter& XMLWriter::TagOnlyContent(const char* name, double value)
{
    OpenSimple(name);
    AppendDouble(value);
    CloseSimple(name);
    return *this;
}

XMLWriter& XMLWriter::WriteStringEscape(const char* text)
{
    Escape(text ? text : "", Context::Content);
    return *this;
}

bool XMLWriter::KeepsEveryCharacter(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = SequenceLength(s + i, text.size() - i);
        if (len == 0 || IsNoncharacter(s + i, len))
            return false;
        i += len;
    }
    return true;
}

// Walks the text as Escape does: a sequence that is not UTF-8 is replaced one byte at a time.
size_t XMLWriter::Utf16Units(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++units) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = SequenceLength(s + i, text.size() - i);
        units += len == 4;  // a surrogate pair
        i += len > 0 ? len : 1;
    }
    return units;
}

size_t XMLWriter::ProtectedEscapeForms(std::string_view text)
{
    size_t forms = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '_' && StartsEscapeForm(text, i))
            ++forms;
    return forms;
}

char* XMLWriter::WriteNumber(char* out, char* end, double value)
{
    // The shortest text that reads back as exactly this double: 0.1 stays "0.1", and the
    // largest finite double keeps all 17 digits it needs (with 16 it would round up past
    // the largest double and read back as infinity). to_chars never looks at the process
    // locale, so the decimal point is always a point.
    return std::to_chars(out, end, value).ptr;
}

void XMLWriter::AppendDouble(double value)
{
    char buf[kMaxNumberLength];
    m_Buffer.append(buf, WriteNumber(buf, buf + sizeof buf, value));
    if (m_Buffer.size() >= kFlushAt)
        Flush();
}

std::string XMLWriter::FormatNumber(double value)
{
    char buf[kMaxNumberLength];
    return std::string(buf, WriteNumber(buf, buf + sizeof buf, value));
}

// The five markup characters become entities. Beyond that the text is made well-formed:
// a byte sequence that is not UTF-8 becomes U+FFFD; a character XML 1.0 forbids (C0
// controls but TAB, LF and CR; U+FFFE, U+FFFF) becomes U+FFFD, or in text readers decode
// (cell text, text attributes) the _xHHHH_ form that keeps it. CR (and in attributes TAB and
// LF) is written as a character reference, because a parser would otherwise normalise it
// away.
void XMLWriter::Escape(std::string_view text, Context context, std::string_view following)
{
    const bool decoded = context == Context::CellText || context == Context::TextAttribute;
    const bool attribute = context == Context::Attribute || context == Context::TextAttribute;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t run = 0;
    size_t i = 0;
    auto flushRun = [&](size_t end) {
        if (end > run)
            m_Buffer.append(text.data() + run, end - run);
    };
    while (i < n) {
        const unsigned char b = s[i];
        if (b >= 0x20 && b < 0x80) {
            const char* entity = nullptr;
            switch (b) {
                case '"': entity = "&quot;"; break;
                case '&': entity = "&amp;"; break;
                case '\'': entity = "&apos;"; break;
                case '<': entity = "&lt;"; break;
                case '>': entity = "&gt;"; break;
                case '_':
                    if (decoded && StartsEscapeForm(text, i, following))
                        entity = "_x005F_";
                    break;
                default: break;
            }
            if (entity) {
                flushRun(i);
                m_Buffer.append(entity);
                run = i + 1;
            }
            ++i;
            continue;
        }
        if (b >= 0x80) {
            const size_t len = SequenceLength(s + i, n - i);
            const bool nonCharacter = IsNoncharacter(s + i, len);
            if (len > 0 && !nonCharacter) {
                i += len;
                continue;
            }
            flushRun(i);
            if (nonCharacter && decoded)
                AppendEscapeForm(m_Buffer, s[i + 2] == 0xBE ? 0xFFFEu : 0xFFFFu);
            else
                m_Buffer.append(kReplacement);
            i += len > 0 ? len : 1;
            run = i;
            continue;
        }
        // C0 controls.
        flushRun(i);
        if (b == '\r')
            m_Buffer.append("&#13;");
        else if ((b == '\t' || b == '\n') && !attribute)
            m_Buffer.push_back(static_cast<char>(b));
        else if (b == '\t')
            m_Buffer.append("&#9;");
        else if (b == '\n')
            m_Buffer.append("&#10;");
        else if (decoded)
            AppendEscapeForm(m_Buffer, b);
        else
            m_Buffer.append(kReplacement);
        ++i;
        run = i;
    }
    flushRun(n);
    if (m_Buffer.size() >= kFlushAt)
        Flush();
}

}  // namespace Xlsx
