/*
 * Maps picture file extensions to an image type number and a content type. FindKnownExt returns
 * the first entry, in table order, whose extension ends the given name.
 */
#include "KnownExt.h"

#include <cctype>
#include <cstring>

namespace Xlsx {

const KnownExtEntry KnownExt[kKnownExtCount] = {
    {".gif", 1, "image/gif"},
    {".jpg", 2, "image/jpeg"},
    {".jpeg", 3, "image/jpeg"},
    {".png", 4, "image/png"},
    {".tif", 5, "image/tiff"},
    {".tiff", 6, "image/tiff"},
    {"", 0, ""},
};

const KnownExtEntry& FindKnownExt(const std::string& fileName)
{
    for (const KnownExtEntry& entry : KnownExt) {
        const size_t n = std::strlen(entry.extension);
        // Skips the empty terminator, which would otherwise match every name, and any name too
        // short to hold the extension.
        if (n == 0 || fileName.size() < n)
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = std::tolower(static_cast<unsigned char>(fileName[fileName.size() - n + i])) == entry.extension[i];
        if (same)
            return entry;
    }
    return KnownExt[kKnownExtCount - 1];
}

}  // namespace Xlsx
