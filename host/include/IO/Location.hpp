// IO::Location: where a file or folder is on disk, as the host's file calls take it. The
// stand-in host keeps the file-system path as UTF-8; an empty location names nothing.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

#include <string>

namespace IO {

class Location {
public:
    Location() = default;
    explicit Location(const GS::UniString& path) : path(path.ToUtf8()) {}
    explicit Location(const char* utf8Path) : path(utf8Path != nullptr ? utf8Path : "") {}
    explicit Location(const std::string& utf8Path) : path(utf8Path) {}

    bool IsEmpty() const { return path.empty(); }
    void Clear() { path.clear(); }

    // The path as text, for display and for the C library.
    GS::UniString ToDisplayText() const { return GS::UniString::FromUtf8(path); }
    const std::string& ToPath() const { return path; }

    // The last component ("report.json" of "/tmp/report.json"); empty when there is none.
    GS::UniString GetLastLocalName() const
    {
        std::string::size_type slash = path.find_last_of('/');
        return GS::UniString::FromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    // Drops the last component: the folder of a file.
    void DeleteLastLocalName()
    {
        std::string::size_type slash = path.find_last_of('/');
        if (slash == std::string::npos)
            path.clear();
        else
            path.erase(slash == 0 ? 1 : slash);
    }
    void AppendToLocal(const GS::UniString& name)
    {
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += name.ToUtf8();
    }

    friend bool operator==(const Location& a, const Location& b) { return a.path == b.path; }

private:
    std::string path;
};

}  // namespace IO
