// The host's special folders: one folder per number under a root the driver can move.
#include "ACAPI/Errors.hpp"
#include "ACAPI/ProjectSettings.hpp"
#include "SpecialFolders.hpp"

#include <filesystem>
#include <system_error>

namespace {

// Folder numbers run from 1 to this value; any other number gives APIERR_BADPARS.
constexpr API_SpecFolderID MaxSpecFolder = 32;

std::string& Root()
{
    // Stays empty until SetSpecialFolderRoot sets a root.
    static std::string root;
    return root;
}

}  // namespace

namespace Host {

void SetSpecialFolderRoot(const std::string& utf8Path)
{
    Root() = utf8Path;
}

std::string SpecialFolderRoot()
{
    // With no root set, the folders go under a subfolder of the system temporary directory, or of
    // /tmp when that directory cannot be found.
    if (Root().empty()) {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        return ((error ? std::filesystem::path("/tmp") : temp) / "zelvana-host-folders").string();
    }
    return Root();
}

}  // namespace Host

GSErrCode ACAPI_ProjectSettings_GetSpecFolder(const API_SpecFolderID* specID, IO::Location* location)
{
    if (specID == nullptr || location == nullptr || *specID < 1 || *specID > MaxSpecFolder)
        return APIERR_BADPARS;
    // Folder 5, for example, is "folder-5" under the root, created with any missing parents on
    // each call.
    const std::filesystem::path folder =
        std::filesystem::u8path(Host::SpecialFolderRoot()) / ("folder-" + std::to_string(*specID));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is accepted; an error, or a path that exists but is not a
    // directory, gives APIERR_GENERAL.
    if (error || !std::filesystem::is_directory(folder, error))
        return APIERR_GENERAL;
    *location = IO::Location(folder.string());
    return NoError;
}
