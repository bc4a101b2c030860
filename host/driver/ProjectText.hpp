// A text of the project as the host keeps it: UTF-8, as model files and tests write it, beside
// the host's own form of it (GS::UniString) that the ACAPI records hand out. The host's form is
// made on the first read and kept with the text, so a property definition that every element
// reads is converted once rather than once a read; a copy of it shares its units. Every change
// of the text goes through assignment, which drops the kept form, so it never outlives the text
// it was made from, whoever changes the project (the ACAPI functions, undo putting an earlier
// project back, a test arranging one).
#pragma once

#include "GS/UniString.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Host {

class ProjectText {
public:
    ProjectText() = default;
    ProjectText(std::string utf8) : utf8(std::move(utf8)) {}
    ProjectText(std::string_view utf8) : utf8(utf8) {}
    ProjectText(const char* utf8) : utf8(utf8) {}
    // A copy converts again when it is read: copies are mostly the project kept for undo, which
    // is rarely read, and most of a large project's texts are values that are never read.
    ProjectText(const ProjectText& other) : utf8(other.utf8) {}
    ProjectText(ProjectText&&) noexcept = default;
    ProjectText& operator=(const ProjectText& other) { return *this = other.utf8; }
    ProjectText& operator=(ProjectText&&) noexcept = default;

    ProjectText& operator=(std::string text)
    {
        utf8 = std::move(text);
        uni.Clear();
        return *this;
    }
    ProjectText& operator=(std::string_view text) { return *this = std::string(text); }
    ProjectText& operator=(const char* text) { return *this = std::string(text); }

    const std::string& Utf8() const { return utf8; }
    operator const std::string&() const { return utf8; }
    operator std::string_view() const { return utf8; }
    // The host's form, converted on the first call.
    const GS::UniString& Uni() const
    {
        if (uni.shared == nullptr && !utf8.empty()) [[unlikely]]
            Convert();
        return uni;
    }

    // Reading it as a std::string reads it.
    bool empty() const { return utf8.empty(); }
    std::size_t size() const { return utf8.size(); }
    std::size_t length() const { return utf8.size(); }
    const char* c_str() const { return utf8.c_str(); }
    const char* data() const { return utf8.data(); }
    char operator[](std::size_t i) const { return utf8[i]; }
    auto begin() const { return utf8.begin(); }
    auto end() const { return utf8.end(); }
    template <class... Args>
    std::size_t find(Args&&... args) const
    {
        return utf8.find(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t rfind(Args&&... args) const
    {
        return utf8.rfind(std::forward<Args>(args)...);
    }
    std::string substr(std::size_t from = 0, std::size_t count = std::string::npos) const
    {
        return utf8.substr(from, count);
    }
    bool starts_with(std::string_view prefix) const { return utf8.starts_with(prefix); }
    bool ends_with(std::string_view suffix) const { return utf8.ends_with(suffix); }

    friend bool operator==(const ProjectText& a, const ProjectText& b) { return a.utf8 == b.utf8; }
    friend bool operator==(const ProjectText& a, const std::string& b) { return a.utf8 == b; }
    friend bool operator==(const ProjectText& a, std::string_view b) { return a.utf8 == b; }
    friend bool operator==(const ProjectText& a, const char* b) { return a.utf8 == b; }
    friend std::string operator+(const std::string& a, const ProjectText& b) { return a + b.utf8; }
    friend std::string operator+(const char* a, const ProjectText& b) { return a + b.utf8; }
    friend std::string operator+(const ProjectText& a, const std::string& b) { return a.utf8 + b; }
    friend std::string operator+(const ProjectText& a, const char* b) { return a.utf8 + b; }
    friend std::ostream& operator<<(std::ostream& out, const ProjectText& text) { return out << text.utf8; }

private:
    // Apart from Uni(), which is read for every definition an element reads and so is best
    // inlined whole.
    [[gnu::noinline]] void Convert() const { uni = GS::UniString::FromUtf8(utf8); }

    std::string utf8;
    // Holds nothing until read (a text never read costs a pointer beside it); then never empty,
    // as no text of UTF-8 converts to none.
    mutable GS::UniString uni;
};

}  // namespace Host
