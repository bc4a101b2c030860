// The host's resource manager: string lists and resource files of a module.
//
// Every add-on carries its resources inside its own binary (the build embeds the files of its
// resources/ folder) and registers them with the host the first time it asks for its own
// module; tests may instead register a folder straight from disk (host/driver/ResourceLoader.hpp).
// String lists are the files under strings/ of a module (format: docs/resources.md); any other
// file, such as a dialog layout or an icon, is reachable by its path relative to resources/.
//
// Every lookup says whether it found what was asked: a missing module, list or index is an
// error the caller sees, never an empty text that looks like a real one.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

#include <cstddef>

// A resource module handle. 0 is no module.
using GSResModule = long long;
using GSResID = short;

inline constexpr GSResModule InvalidResModule = 0;

// Localised strings may be translated, fixed ones may not. The stand-in host keeps both kinds
// in one set of lists per module, so the kind does not change what a lookup finds.
enum ResStringType { RST_Localised = 0, RST_Fixed = 1 };

// One embedded file: path relative to resources/ with "/" separators, and its bytes.
struct API_ResourceFile {
    const char* path;
    const unsigned char* data;
    std::size_t size;
};

// The module of the calling add-on. Defined by the add-on's resource glue (the generated
// library zelvana_resources), which registers the embedded files on the first call.
GSResModule ACAPI_GetOwnResModule();

// Registers a set of files as a module and returns its handle (never 0). The host keeps only
// pointers: the files must stay in memory until ACAPI_Resource_UnregisterModule.
GSResModule ACAPI_Resource_RegisterModule(const char* moduleName, const API_ResourceFile* files, std::size_t fileCount);
void ACAPI_Resource_UnregisterModule(GSResModule module);

// Item `index` (1-based) of string list `listId` of `module` into *text. False, with *text
// cleared, when the module, the list or the item does not exist.
bool RSGetIndString(GS::UniString* text, Int32 listId, Int32 index, GSResModule module,
                    ResStringType type = RST_Localised);
// The number of items of the list (its highest index); 0 when the list does not exist.
Int32 RSGetIndStringCount(Int32 listId, GSResModule module);
// All items of the list, in index order. False when the list does not exist or has a gap.
bool RSGetStringList(Int32 listId, GSResModule module, GS::Array<GS::UniString>* items);

// The same lookups into a caller's buffer as UTF-8. The text is cut at a character boundary
// to fit `bufferSize` bytes including the terminating zero; an empty string is written when
// the lookup fails. Returns whether the item exists.
bool ACAPI_Resource_GetLocStr(char* buffer, GSResID listId, Int32 index, GSResModule module,
                              std::size_t bufferSize = 256);
bool ACAPI_Resource_GetFixStr(char* buffer, GSResID listId, Int32 index, GSResModule module,
                              std::size_t bufferSize = 256);
bool ACAPI_Resource_GetLocUStr(GS::UniString* text, GSResID listId, Int32 index, GSResModule module);
bool ACAPI_Resource_GetFixUStr(GS::UniString* text, GSResID listId, Int32 index, GSResModule module);

// The bytes of a resource file of the module, by its path relative to resources/ (for example
// "layouts/32406.json"). False, with *data null and *size 0, when there is no such file. The
// bytes stay valid while the module is registered.
bool RSGetResourceFile(GSResModule module, const char* relativePath, const unsigned char** data, std::size_t* size);
// Paths of the module's files that start with `prefix` (all files for an empty prefix), sorted.
GS::Array<GS::UniString> RSGetResourceFileNames(GSResModule module, const char* prefix);
