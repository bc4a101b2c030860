// Registry of resource modules. A module is a set of files (embedded in an add-on, or read
// from a folder by the driver); its string lists are parsed once, at registration.
#include "ACAPI/Resources.hpp"
#include "ResourceLoader.hpp"
#include "StringListParser.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Module {
    std::string name;
    // Views into bytes the module does not copy (an add-on's data) or into ownedBytes; std::less<>
    // lets a string_view path be looked up without building a string.
    std::map<std::string, std::string_view, std::less<>> files;
    // Each file in its own heap string, so the views in files stay valid when this vector grows.
    std::vector<std::unique_ptr<std::string>> ownedBytes;  // for folders read from disk
    std::map<int, HostResources::StringList> lists;
    std::vector<std::string> problems;
};

struct Registry {
    std::mutex lock;
    std::map<GSResModule, std::unique_ptr<Module>> modules;
    // Handles only go up and are never reused after an unregistration.
    GSResModule next = 1;
};

// Never destroyed: add-ons unregister from their own static destructors, which may run after
// this library's would have.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

const std::string_view StringsFolder = "strings/";

void ParseLists(Module& module)
{
    for (const auto& [path, bytes] : module.files) {
        // Only files under "strings/" are parsed; their faults are collected in problems and do
        // not stop the registration.
        if (path.compare(0, StringsFolder.size(), StringsFolder) == 0)
            HostResources::ParseStringListFile(path, bytes, module.lists, module.problems);
    }
}

GSResModule Register(std::unique_ptr<Module> module)
{
    // Parsed before the lock is taken, while no other thread can see the module yet.
    ParseLists(*module);
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    GSResModule handle = r.next++;
    r.modules.emplace(handle, std::move(module));
    return handle;
}

// Runs `f` on the module under the registry lock; returns `fallback` for an unknown handle.
template <typename R, typename F>
R WithModule(GSResModule handle, R fallback, F&& f)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.modules.find(handle);
    if (it == r.modules.end())
        return fallback;
    // f runs under the lock, so what it returns must be a copy, and it must not call anything here
    // that takes the lock again, since std::mutex is not recursive.
    return f(*it->second);
}

const GS::UniString* FindItem(const Module& module, Int32 listId, Int32 index)
{
    auto it = module.lists.find(listId);
    // Indices start at 1: index 1 reads element 0. An index out of range and an empty slot both
    // give null.
    if (it == module.lists.end() || index < 1 || static_cast<std::size_t>(index) > it->second.size())
        return nullptr;
    const auto& slot = it->second[static_cast<std::size_t>(index) - 1];
    return slot.has_value() ? &*slot : nullptr;
}

// Copies UTF-8 into a buffer of `size` bytes, cutting before a character that does not fit.
void CopyToBuffer(const std::string& text, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    // "aé" is the bytes 61 C3 A9; with size 3, n starts at 2, text[2] continues the é, so n
    // becomes 1 and the buffer holds "a".
    std::size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;  // text[n] continues a character: cut before that character starts
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

bool GetString(char* buffer, GSResID listId, Int32 index, GSResModule module, std::size_t bufferSize)
{
    GS::UniString text;
    bool found = RSGetIndString(&text, listId, index, module);
    // A string not found leaves an empty string in the buffer; false is returned also when there
    // is no room, even if the string exists.
    CopyToBuffer(found ? text.ToUtf8() : std::string(), buffer, bufferSize);
    return found && buffer != nullptr && bufferSize > 0;
}

}  // namespace

GSResModule ACAPI_Resource_RegisterModule(const char* moduleName, const API_ResourceFile* files, std::size_t fileCount)
{
    auto module = std::make_unique<Module>();
    module->name = moduleName != nullptr ? moduleName : "";
    for (std::size_t i = 0; files != nullptr && i < fileCount; ++i) {
        if (files[i].path == nullptr)
            continue;
        // A null data pointer gives an empty file; a repeated path keeps the last entry. The bytes
        // are not copied and must outlive the module.
        module->files[files[i].path] = std::string_view(reinterpret_cast<const char*>(files[i].data),
                                                        files[i].data != nullptr ? files[i].size : 0);
    }
    return Register(std::move(module));
}

void ACAPI_Resource_UnregisterModule(GSResModule module)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // An unknown handle is ignored.
    r.modules.erase(module);
}

bool RSGetIndString(GS::UniString* text, Int32 listId, Int32 index, GSResModule module, ResStringType)
{
    if (text == nullptr)
        return false;
    // Cleared first, so any failure leaves an empty string.
    text->Clear();
    return WithModule(module, false, [&](const Module& m) {
        const GS::UniString* item = FindItem(m, listId, index);
        if (item == nullptr)
            return false;
        *text = *item;
        return true;
    });
}

Int32 RSGetIndStringCount(Int32 listId, GSResModule module)
{
    return WithModule(module, Int32(0), [&](const Module& m) {
        auto it = m.lists.find(listId);
        return it == m.lists.end() ? Int32(0) : static_cast<Int32>(it->second.size());
    });
}

bool RSGetStringList(Int32 listId, GSResModule module, GS::Array<GS::UniString>* items)
{
    if (items == nullptr)
        return false;
    items->Clear();
    return WithModule(module, false, [&](const Module& m) {
        auto it = m.lists.find(listId);
        if (it == m.lists.end())
            return false;
        // One missing index fails the whole list and empties items, though RSGetIndStringCount
        // counts such gaps.
        for (const auto& slot : it->second) {
            if (!slot.has_value()) {
                items->Clear();
                return false;
            }
            items->Push(*slot);
        }
        return true;
    });
}

bool ACAPI_Resource_GetLocStr(char* buffer, GSResID listId, Int32 index, GSResModule module, std::size_t bufferSize)
{
    return GetString(buffer, listId, index, module, bufferSize);
}

bool ACAPI_Resource_GetFixStr(char* buffer, GSResID listId, Int32 index, GSResModule module, std::size_t bufferSize)
{
    // Same as GetLocStr: the string type plays no part in the lookup.
    return GetString(buffer, listId, index, module, bufferSize);
}

bool ACAPI_Resource_GetLocUStr(GS::UniString* text, GSResID listId, Int32 index, GSResModule module)
{
    return RSGetIndString(text, listId, index, module, RST_Localised);
}

bool ACAPI_Resource_GetFixUStr(GS::UniString* text, GSResID listId, Int32 index, GSResModule module)
{
    return RSGetIndString(text, listId, index, module, RST_Fixed);
}

bool RSGetResourceFile(GSResModule module, const char* relativePath, const unsigned char** data, std::size_t* size)
{
    if (data != nullptr)
        *data = nullptr;
    if (size != nullptr)
        *size = 0;
    if (relativePath == nullptr)
        return false;
    return WithModule(module, false, [&](const Module& m) {
        auto it = m.files.find(std::string_view(relativePath));
        if (it == m.files.end())
            return false;
        if (data != nullptr)
            *data = reinterpret_cast<const unsigned char*>(it->second.data());
        if (size != nullptr)
            *size = it->second.size();
        return true;
    });
}

GS::Array<GS::UniString> RSGetResourceFileNames(GSResModule module, const char* prefix)
{
    std::string_view p = prefix != nullptr ? prefix : "";
    return WithModule(module, GS::Array<GS::UniString>(), [&](const Module& m) {
        GS::Array<GS::UniString> names;
        for (const auto& [path, bytes] : m.files)
            if (path.compare(0, p.size(), p) == 0)
                names.Push(GS::UniString::FromUtf8(path));
        return names;
    });
}

namespace HostDriver {

GSResModule LoadResourceFolder(const std::string& folder, const std::string& moduleName)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return InvalidResModule;
    auto module = std::make_unique<Module>();
    module->name = moduleName;
    // One unreadable file or an iteration error fails the whole folder, and nothing is registered.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        if (!in)
            return InvalidResModule;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        auto owned = std::make_unique<std::string>(bytes.str());
        // Kept with '/' separators so the "strings/" prefix and paths given by add-ons match on
        // every platform.
        std::string relative = fs::relative(it->path(), folder, ec).generic_string();
        module->files[relative] = std::string_view(*owned);
        module->ownedBytes.push_back(std::move(owned));
    }
    if (ec)
        return InvalidResModule;
    return Register(std::move(module));
}

std::vector<std::string> GetResourceProblems(GSResModule module)
{
    return WithModule(module, std::vector<std::string>(), [](const Module& m) { return m.problems; });
}

std::vector<Int32> GetStringListIds(GSResModule module)
{
    return WithModule(module, std::vector<Int32>(), [](const Module& m) {
        std::vector<Int32> ids;
        for (const auto& [id, list] : m.lists)
            ids.push_back(id);
        return ids;
    });
}

}  // namespace HostDriver
