// FTM: the host's file-type manager. An add-on describes the kinds of file it reads and writes
// in a manager of its own name; the ids handed out are what the file dialogs take as filters
// (DG::FileDialog::AddFilter), so that a dialog lists and proposes files of that kind.
//
// Ids are unique across managers and stay valid for the life of the process, as the host's
// do: a dialog may be shown long after the manager that described its type.
#pragma once

#include "GS/UniString.hpp"

#include <string>
#include <vector>

namespace FTM {

using TypeID = unsigned;
inline constexpr TypeID UnknownType = 0;

struct FileType {
    GS::UniString description;  // the name the dialog shows for the kind, "JSON Files"
    GS::UniString extension;    // without the dot, "json"
};

namespace Detail {

struct Entry {
    std::string manager;
    FileType    type;
};

inline std::vector<Entry>& Registry()
{
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace Detail

class FileTypeManager {
public:
    explicit FileTypeManager(const char* name) : name(name != nullptr ? name : "") {}

    const std::string& GetName() const { return name; }

    // The id of the type; a type this manager already holds (same description and extension)
    // keeps its id, so describing it again on every use does not pile up entries.
    TypeID AddType(const FileType& type)
    {
        std::vector<Detail::Entry>& entries = Detail::Registry();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].manager == name && entries[i].type.description == type.description &&
                entries[i].type.extension == type.extension)
                return static_cast<TypeID>(i + 1);
        entries.push_back(Detail::Entry {name, type});
        return static_cast<TypeID>(entries.size());
    }

private:
    std::string name;
};

// The type behind an id any manager handed out; null for an unknown id.
inline const FileType* FindType(TypeID id)
{
    const std::vector<Detail::Entry>& entries = Detail::Registry();
    return id != UnknownType && id <= entries.size() ? &entries[id - 1].type : nullptr;
}

// The types described in the manager of that name, in the order they were first added.
inline std::vector<FileType> TypesOf(const std::string& managerName)
{
    std::vector<FileType> types;
    for (const Detail::Entry& entry : Detail::Registry())
        if (entry.manager == managerName)
            types.push_back(entry.type);
    return types;
}

}  // namespace FTM
