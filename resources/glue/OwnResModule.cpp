// The add-on's side of its resources: on the first request for its own module, hand the
// embedded files to the host; when the add-on is unloaded, take them back, because the host
// holds only pointers into the add-on's memory.
#include "ACAPI/Resources.hpp"

#include <cstddef>

extern const API_ResourceFile zelvanaEmbeddedResources[];
extern const std::size_t zelvanaEmbeddedResourceCount;

namespace {

struct Registration {
    GSResModule module;

    Registration()
        : module(ACAPI_Resource_RegisterModule("Zelvana", zelvanaEmbeddedResources, zelvanaEmbeddedResourceCount))
    {}
    ~Registration() { ACAPI_Resource_UnregisterModule(module); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

}  // namespace

GSResModule ACAPI_GetOwnResModule()
{
    static Registration registration;
    return registration.module;
}

// The module's resources as the host sees them before it runs any of the add-on's code (the
// host reads the module id from them when it loads the module).
extern "C" const API_ResourceFile* AddOnResourceFiles(std::size_t* count)
{
    if (count != nullptr)
        *count = zelvanaEmbeddedResourceCount;
    return zelvanaEmbeddedResources;
}
