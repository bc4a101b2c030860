// Loaded library parts and their default parameters.
#include "Session.hpp"

#include "ACAPI/LibraryPart.hpp"

#include <cstring>

using namespace Host;

// `out` is reset as a whole before type, index, name and unique id are filled, so every other
// field of the caller's record comes back zero.
static void Fill(const LibraryPart& part, API_LibPart& out)
{
    out = API_LibPart{};
    out.typeID = static_cast<API_LibTypeID>(part.type);
    out.index = part.index;
    CopyToField(part.name, out.docu_UName, 256);
    CopyToField(part.unId, out.ownUnID, sizeof out.ownUnID);
}

GSErrCode ACAPI_LibraryPart_Search(API_LibPart* ancestor, bool, bool)
{
    if (ancestor == nullptr)
        return APIERR_BADPARS;
    Project& p = CurrentProject();
    // The id runs up to its first NUL or to the full field size, whichever comes first.
    std::string unId(ancestor->ownUnID, strnlen(ancestor->ownUnID, sizeof ancestor->ownUnID));
    auto typeFits = [&](const LibraryPart& part) {
        // A zombie type id in the request matches parts of every type.
        return ancestor->typeID == APILib_ZombieLibID || part.type == ancestor->typeID;
    };
    const LibraryPart* found = nullptr;
    // When an id is given, the name is ignored. A match on the whole id wins over a match on its
    // first 38 characters, and that second search runs only for ids of at least 38 characters.
    if (!unId.empty()) {
        for (const LibraryPart& part : p.libraryParts)
            if (typeFits(part) && part.unId == unId) {
                found = &part;
                break;
            }
        // Another revision of the same part serves as well.
        if (found == nullptr && unId.size() >= 38)
            for (const LibraryPart& part : p.libraryParts)
                if (typeFits(part) && part.unId.compare(0, 38, unId, 0, 38) == 0) {
                    found = &part;
                    break;
                }
    } else {
        // With no id, names are compared in full, and an empty name matches nothing.
        std::string name = FieldToString(ancestor->docu_UName, 256);
        for (const LibraryPart& part : p.libraryParts)
            if (typeFits(part) && !name.empty() && part.name == name) {
                found = &part;
                break;
            }
    }
    if (found == nullptr)
        return APIERR_BADNAME;
    // On success the found part overwrites the whole request record, including the id or name that
    // was searched for.
    Fill(*found, *ancestor);
    return NoError;
}

GSErrCode ACAPI_LibraryPart_Get(API_LibPart* libPart)
{
    if (libPart == nullptr)
        return APIERR_BADPARS;
    LibraryPart* part = CurrentProject().FindLibraryPart(libPart->index);
    if (part == nullptr)
        return APIERR_BADINDEX;
    Fill(*part, *libPart);
    return NoError;
}

GSErrCode ACAPI_LibraryPart_GetNum(Int32* count)
{
    if (count == nullptr)
        return APIERR_BADPARS;
    *count = static_cast<Int32>(CurrentProject().libraryParts.size());
    return NoError;
}

// Each output is optional and written only when its pointer is non-null. Outputs are written one
// by one, so on APIERR_MEMFULL the a, b and count outputs are already set.
GSErrCode ACAPI_LibraryPart_GetParams(Int32 libInd, double* a, double* b, Int32* addParNum, API_AddParType*** addPars)
{
    LibraryPart* part = CurrentProject().FindLibraryPart(libInd);
    if (part == nullptr)
        return APIERR_BADINDEX;
    if (a != nullptr)
        *a = part->a;
    if (b != nullptr)
        *b = part->b;
    if (addParNum != nullptr)
        *addParNum = static_cast<Int32>(part->parameters.size());
    if (addPars != nullptr) {
        *addPars = ToHandle(part->parameters);
        if (*addPars == nullptr)
            return APIERR_MEMFULL;
    }
    return NoError;
}

// Always reports success; the handle is passed on to DisposeParameterHandle.
GSErrCode ACAPI_DisposeAddParHdl(API_AddParType*** addPars)
{
    DisposeParameterHandle(addPars);
    return NoError;
}
