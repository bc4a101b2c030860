// FTM: the host's file-type manager. The host keeps one tree of file types: groups (the root
// group, the group of files of no known kind) and the types under them. An add-on describes the
// kinds of file it reads and writes in a manager of its own name; the ids handed out are what
// the file dialogs take as filters (DG::FileDialog::AddFilter...), so that a dialog lists and
// proposes files of that kind.
//
// Ids are unique across managers and stay valid for the life of the process, as the host's
// do: a dialog may be shown long after the manager that described its type, and a manager made
// again under the same name (one per export, say) finds the types it described before.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace FTM {

// Type and group ids share one space; a search that finds nothing answers a negative id.
using TypeID = Int32;
using GroupID = TypeID;

inline constexpr TypeID UnknownType = 0;    // names nothing
inline constexpr GroupID RootGroup = 1;     // the top of the tree
inline constexpr GroupID UnknownGroup = 2;  // files of a kind the host does not know
inline constexpr TypeID NotFound = -1;

struct FileType {
    // Tells from the first bytes of a file whether it is of the type.
    using Detector = bool (*)(const void* head, std::size_t size);

    FileType() = default;
    // A null description, extension or MIME type is an empty one.
    FileType(const char* description, const char* extension, UInt32 macType, UInt32 macCreator, Int32 iconId,
             Detector detector = nullptr, const char* mimeType = nullptr, bool final = true)
        : description(description), extension(extension), macType(macType), macCreator(macCreator), iconId(iconId),
          detector(detector), mimeType(mimeType != nullptr ? mimeType : ""), final(final)
    {}
    FileType(const GS::UniString& description, const GS::UniString& extension, UInt32 macType = 0,
             UInt32 macCreator = 0, Int32 iconId = 0, Detector detector = nullptr, const char* mimeType = nullptr,
             bool final = true)
        : description(description), extension(extension), macType(macType), macCreator(macCreator), iconId(iconId),
          detector(detector), mimeType(mimeType != nullptr ? mimeType : ""), final(final)
    {}

    GS::UniString description;  // the name the dialog shows for the kind, "JSON Files"; may be empty
    GS::UniString extension;    // without the dot, "json"
    UInt32 macType = 0;         // four-character codes of the classic Mac file system
    UInt32 macCreator = 0;
    Int32 iconId = 0;
    Detector detector = nullptr;
    std::string mimeType;  // "image/jpeg"; empty when the kind has none
    bool final = true;     // no subtypes are described under it

    // The same kind: what a user or another program can tell apart. The icon and the detector
    // are how the host shows and recognises it, not what it is.
    bool SameKind(const FileType& other) const
    {
        return description == other.description && extension == other.extension && macType == other.macType &&
               macCreator == other.macCreator && mimeType == other.mimeType;
    }
};

namespace Detail {

inline const char* const HostManager = "";  // the host's own groups and types

struct Node {
    std::string manager;
    bool isGroup = false;
    GroupID parent = UnknownType;
    GS::UniString groupName;  // groups only
    FileType type;            // types only
};

// The one tree of the process, kept by the host library so that the add-on module and the
// program that loads it see the same ids.
std::deque<Node>& Registry();

inline const Node* Find(TypeID id)
{
    const std::deque<Node>& nodes = Registry();
    return id > 0 && static_cast<std::size_t>(id) <= nodes.size() ? &nodes[static_cast<std::size_t>(id) - 1] : nullptr;
}

inline std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// MIME types are compared without case; spellings in common use that no standard names are
// taken as the type they mean.
inline std::string CanonicalMime(const char* mimeType)
{
    std::string mime = LowerAscii(mimeType != nullptr ? mimeType : "");
    if (mime == "image/jpg" || mime == "image/pjpeg")
        return "image/jpeg";
    return mime;
}

}  // namespace Detail

class FileTypeManager {
public:
    explicit FileTypeManager(const char* name) : name(name != nullptr ? name : "") {}

    const std::string& GetName() const { return name; }

    // The id of the type in this manager: a kind the manager already holds keeps its id (and
    // its place in the tree), so describing it again on every use does not pile up entries;
    // a new kind is added under the group. NotFound when the group names no group.
    TypeID SearchForType(const FileType& type, GroupID group)
    {
        std::deque<Detail::Node>& nodes = Detail::Registry();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].isGroup && nodes[i].manager == name && nodes[i].type.SameKind(type))
                return static_cast<TypeID>(i + 1);
        const Detail::Node* parent = Detail::Find(group);
        if (parent == nullptr || !parent->isGroup)
            return NotFound;
        nodes.push_back(Detail::Node{name, false, group, GS::UniString(), type});
        return static_cast<TypeID>(nodes.size());
    }

    // The first type, of any manager or of the host, with this MIME type; NotFound when none.
    static TypeID SearchForMime(const char* mimeType)
    {
        const std::string wanted = Detail::CanonicalMime(mimeType);
        if (wanted.empty())
            return NotFound;
        const std::deque<Detail::Node>& nodes = Detail::Registry();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].isGroup && Detail::CanonicalMime(nodes[i].type.mimeType.c_str()) == wanted)
                return static_cast<TypeID>(i + 1);
        return NotFound;
    }

private:
    std::string name;
};

// --- reading the tree back (dialogs, drivers, tests) -----------------------------------------

// The type behind an id; null for a group or an id that names nothing.
inline const FileType* FindType(TypeID id)
{
    const Detail::Node* node = Detail::Find(id);
    return node != nullptr && !node->isGroup ? &node->type : nullptr;
}

inline bool IsGroup(TypeID id)
{
    const Detail::Node* node = Detail::Find(id);
    return node != nullptr && node->isGroup;
}

// What a dialog shows for the id: a type's description or a group's name; empty for nothing.
inline GS::UniString GetName(TypeID id)
{
    const Detail::Node* node = Detail::Find(id);
    if (node == nullptr)
        return GS::UniString();
    return node->isGroup ? node->groupName : node->type.description;
}

// The extension of a type; empty for a group or an id that names nothing.
inline GS::UniString GetExtension(TypeID id)
{
    const FileType* type = FindType(id);
    return type != nullptr ? type->extension : GS::UniString();
}

// The group an id sits in: RootGroup's is UnknownType, as is that of an id naming nothing.
inline GroupID GetParent(TypeID id)
{
    const Detail::Node* node = Detail::Find(id);
    return node != nullptr ? node->parent : UnknownType;
}

// The types and groups directly under the id, in the order they were added.
inline std::vector<TypeID> GetChildren(TypeID id)
{
    std::vector<TypeID> children;
    const std::deque<Detail::Node>& nodes = Detail::Registry();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent == id && id != UnknownType)
            children.push_back(static_cast<TypeID>(i + 1));
    return children;
}

// The types described in the manager of that name, in the order they were first added.
inline std::vector<FileType> TypesOf(const std::string& managerName)
{
    std::vector<FileType> types;
    for (const Detail::Node& node : Detail::Registry())
        if (!node.isGroup && node.manager == managerName)
            types.push_back(node.type);
    return types;
}

}  // namespace FTM
