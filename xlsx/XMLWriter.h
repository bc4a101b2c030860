// Forward-only writer of one XML part file.
//
// Start tags are closed lazily, so an element that gets neither content nor a child ends in
// the short form "/>". This is the only place that knows how text becomes XML: every text
// value goes through the escaping here, which also makes sure the result is well-formed
// XML 1.0 whatever bytes the caller hands in (see WriteStringEscape).
//
// Output is buffered in memory and written with plain descriptor writes; any failure
// (file not created, disk full, close failing) is remembered and reported by Good() and
// Close(), so a caller can refuse to pack a part that was not written completely.
//
// A writer that has to wait while other parts are written (a worksheet the caller fills a
// little at a time) can be suspended: its file is closed and its buffer freed, and the next
// write that reaches the file opens it again where it ended.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "UniString.h"

namespace Xlsx {

class XMLWriter {
public:
    // `errorNote`, when given, receives the errno of the writer's first failed system call
    // (if it still holds 0): the workbook's record of why a part could not be written.
    explicit XMLWriter(const std::string& fileName, std::shared_ptr<int> errorNote = nullptr);
    ~XMLWriter();
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    // Element names are fixed texts of the code; the writer keeps the pointers.
    XMLWriter& Tag(const char* name);
    XMLWriter& TagL(const char* name);
    XMLWriter& EndL();
    XMLWriter& End(const char* name = nullptr);

    // Value written verbatim: only for fixed words, namespace URIs and generated references.
    XMLWriter& Attr(const char* name, const char* value);
    XMLWriter& Attr(const char* name, const std::string& value);
    XMLWriter& Attr(const char* name, const UniString& value);
    // An attribute whose text readers decode as they decode cell text (a sheet title, a
    // defined name, a font name, a number-format code): escaped as CellText escapes, so that
    // a title spelt "_x0051_" reads back as "_x0051_" rather than as "Q".
    XMLWriter& TextAttr(const char* name, const std::string& value);
    XMLWriter& TextAttr(const char* name, const UniString& value) { return TextAttr(name, value.Utf8()); }
    XMLWriter& Attr(const char* name, double value);
    XMLWriter& Attr(const char* name, float value) { return Attr(name, static_cast<double>(value)); }
    template <std::integral T>
    XMLWriter& Attr(const char* name, T value)
    {
        BeginAttr(name);
        AppendInteger(value);
        m_Buffer.push_back('"');
        return *this;
    }
    XMLWriter& AttrInt(const char* name, int value) { return Attr(name, value); }

    // Writes name="value" followed by blanks up to a fixed width, and returns the position
    // of the value so that PatchReserved can replace it once it is known (the worksheet's
    // dimension is only known at the end of the streamed sheet). A value longer than the
    // width is not written: the writer fails (EOVERFLOW), as the part would say what it
    // does not hold.
    uint64_t AttrReserved(const char* name, std::string_view value, size_t width);
    void PatchReserved(uint64_t position, std::string_view value, size_t width);

    XMLWriter& Content(const char* text);
    XMLWriter& Content(const std::string& text);
    XMLWriter& Content(const UniString& text);
    // Cell text, and any other content readers decode the same way (a note's author):
    // characters XML cannot carry are written in the _xHHHH_ form that spreadsheet readers
    // decode, and a literal "_xHHHH_" in the text is protected, as is one that the form of the
    // character after it would complete. `following` is the text readers may join to this one
    // before decoding (the later runs of a note): a form that would run on into it is protected
    // too.
    XMLWriter& CellText(std::string_view text, std::string_view following = {});

    XMLWriter& TagOnlyContent(const char* name, const char* content);
    XMLWriter& TagOnlyContent(const char* name, const std::string& content);
    XMLWriter& TagOnlyContent(const char* name, const UniString& content);
    XMLWriter& TagOnlyContent(const char* name, double value);
    XMLWriter& TagOnlyContent(const char* name, float value)
    {
        return TagOnlyContent(name, static_cast<double>(value));
    }
    template <std::integral T>
    XMLWriter& TagOnlyContent(const char* name, T value)
    {
        OpenSimple(name);
        AppendInteger(value);
        CloseSimple(name);
        return *this;
    }

    // Markup built by the caller (only from fixed names and generated values, never from
    // user text), written as content of the open element.
    XMLWriter& Markup(std::string_view markup)
    {
        CloseStartTag();
        AppendRaw(markup);
        m_Empty = false;
        return *this;
    }

    // Escaped text without touching the element state (as in the C-string contract).
    XMLWriter& WriteStringEscape(const char* text);

    // Whether the escaping keeps every character of text: well-formed UTF-8 without U+FFFE
    // or U+FFFF. Anything else is written as U+FFFD, so two names that differ only there would
    // be written alike; sets of names that must stay distinct refuse such names.
    static bool KeepsEveryCharacter(std::string_view text);

    // The length of text in UTF-16 units as the escaping writes it and readers read it back:
    // a character one unit (two past U+FFFF), and each byte written as U+FFFD (one that
    // begins no well-formed UTF-8 sequence, so "\xF0" before "AB" as well as a lone "\x80")
    // one. Every limit that readers set on a text's length is checked on this count.
    static size_t Utf16Units(std::string_view text);

    // How many _xHHHH_ forms the escaping of cell text and text attributes protects in text:
    // those it spells, and those it would make with the escape form of a character it writes
    // that way ("_x0041" and a control character). Each is written six characters longer
    // ("_x005F" before it), which counts against any limit a reader checks on the written text.
    static size_t ProtectedEscapeForms(std::string_view text);

    // Closes the open elements and the file; false when anything was lost on the way.
    bool Close();
    bool Good() const { return !m_Failed; }
    bool IsOpen() const { return m_Fd >= 0; }
    // Writes out what is buffered, closes the file and frees the buffer; writing goes on
    // as before, the file is opened again when the buffer next goes out.
    void Suspend();

    // Numbers as every part writes them: the shortest "C"-locale text that reads back as the
    // same double ("0.1", "-0", "1e+21", "5e-324"). WriteNumber needs kMaxNumberLength bytes
    // at out and returns the end of what it wrote. The longest such text,
    // "-2.2250738585072014e-308", is 24 characters; callers size their buffers by this.
    static constexpr size_t kMaxNumberLength = 32;
    static_assert(kMaxNumberLength >= sizeof "-2.2250738585072014e-308" - 1);
    static char* WriteNumber(char* out, char* end, double value);
    static std::string FormatNumber(double value);

private:
    void BeginAttr(const char* name);
    void CloseStartTag();
    void OpenSimple(const char* name);
    void CloseSimple(const char* name);
    void AppendRaw(std::string_view s)
    {
        m_Buffer.append(s);
        if (m_Buffer.size() >= kFlushAt)
            Flush();
    }
    void AppendDouble(double value);
    template <std::integral T>
    void AppendInteger(T value)
    {
        static_assert(std::numeric_limits<T>::digits10 + 1 + std::is_signed_v<T> <= kMaxIntegerLength);
        char buf[kMaxIntegerLength];
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        m_Buffer.append(buf, r.ptr);
        if (m_Buffer.size() >= kFlushAt)
            Flush();
    }
    enum class Context { Content, Attribute, CellText, TextAttribute };
    void Escape(std::string_view text, Context context, std::string_view following = {});
    void Flush();
    void Fail(int error);
    // Opens a suspended writer's file again at its end; false (and the writer failed) when
    // it cannot be.
    bool Resume();
    // Closes the file if it is open; false when there was none.
    bool CloseFile();

    // The longest integer text, "-9223372036854775808" or "18446744073709551615", is 20.
    static constexpr size_t kMaxIntegerLength = 20;
    // 64 KiB: one write call per 64 KiB keeps system calls rare on a large sheet, while the
    // buffer stays small beside the sheet's own data.
    static constexpr size_t kFlushAt = 1 << 16;
    // Room for the largest piece a caller appends at once beyond the flush mark.
    static constexpr size_t kBufferReserve = kFlushAt + 4096;

    bool m_TagOpen = false;
    bool m_Empty = true;
    int m_Fd = -1;
    bool m_Failed = false;
    bool m_Suspended = false;
    std::string m_FileName;
    std::shared_ptr<int> m_ErrorSlot;  // the workbook's note of why a file failed (PathManager)
    uint64_t m_Written = 0;
    std::string m_Buffer;
    std::vector<const char*> m_Tags;
    size_t m_LightTagCounter = 0;
};

}  // namespace Xlsx
