// Where the stand-in host keeps its special folders (ACAPI_ProjectSettings_GetSpecFolder):
// each number is a folder under one root, by default "zelvana-host-folders" in the system's
// temporary folder. Tests point the root at a folder of their own.
#pragma once

#include <string>

namespace Host {

void SetSpecialFolderRoot(const std::string& utf8Path);
std::string SpecialFolderRoot();

}  // namespace Host
