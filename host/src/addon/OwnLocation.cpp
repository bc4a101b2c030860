// The caller's module file, found from the address the call returns to: the host sees which
// loaded object holds that code, whatever the add-on was loaded as.
#include "ACAPI/OwnLocation.hpp"

#include "ACAPI/Errors.hpp"

#include <dlfcn.h>
#include <errno.h>

#include <cstring>

#include <filesystem>
#include <system_error>

namespace {

// Kept out of line so that the return address is the add-on's, not this file's.
[[gnu::noinline]] GSErrCode LocationOf(const void* code, IO::Location* ownFileLoc)
{
    Dl_info info{};
    if (dladdr(code, &info) == 0)
        return APIERR_GENERAL;
    // The program itself is named as it was started (maybe without a path, or relative to a
    // folder since left): the system knows where it runs from.
    const bool program = info.dli_fname == nullptr || info.dli_fname[0] == 0 ||
                         std::strcmp(info.dli_fname, program_invocation_name) == 0;
    std::error_code error;
    const std::filesystem::path file = program ? std::filesystem::read_symlink("/proc/self/exe", error)
                                               : std::filesystem::canonical(info.dli_fname, error);
    if (error)
        return APIERR_GENERAL;
    *ownFileLoc = IO::Location(file.string());
    return NoError;
}

}  // namespace

[[gnu::noinline]] GSErrCode ACAPI_GetOwnLocation(IO::Location* ownFileLoc)
{
    if (ownFileLoc == nullptr)
        return APIERR_BADPARS;
    return LocationOf(__builtin_return_address(0), ownFileLoc);
}
