// The optional model-file keys of the 3D model, view lines, part lists, trims, user data and
// add-on objects (docs/model-format.md, "3D bodies, view lines, parts and add-on objects").
// The loader and the writer hand each owner's JSON value here; a fault throws ModelFileError
// with the key's JSON pointer, as the rest of the loader does.
#pragma once

#include "ModelFile.hpp"
#include "ProjectModel.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace Host::ModelFileExtras {

using Json = nlohmann::ordered_json;

// The keys read here, to be allowed beside the owner's own.
#define ZELVANA_ELEMENT_EXTRA_KEYS "z", "bodies", "viewLine", "subElements", "trims", "userData"
#define ZELVANA_DATABASE_EXTRA_KEYS "element", "segment"
#define ZELVANA_ROOT_EXTRA_KEYS "addOnObjects"

// `ptr` is the owner's JSON pointer, `file` names the file in messages.
void ReadElement(const Json& element, const std::string& ptr, const std::string& file, Element& e);
void ReadDatabase(const Json& database, const std::string& ptr, const std::string& file, Database& d);
void ReadProject(const Json& root, const std::string& file, Project& project);
// The checks that need every element read: a view's element exists and has a view line long
// enough for its segment; add-on objects share no GUID with elements.
void CheckLinks(Project& project, const std::string& file);

// Add the keys whose value is not the default.
void WriteElement(const Element& e, Json& element);
void WriteDatabase(const Database& d, Json& database);
void WriteProject(const Project& project, Json& root);

}  // namespace Host::ModelFileExtras
