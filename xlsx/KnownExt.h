// The picture file types a workbook can embed, by file extension.
#pragma once

#include <cstddef>
#include <string>

namespace Xlsx {

struct KnownExtEntry {
    const char* extension;  // with the dot, lower case; "" ends the table
    int imageType;          // 1 gif, 2 jpg, 3 jpeg, 4 png, 5 tif, 6 tiff; 0 none
    const char* contentType;
};

// The six picture types and the empty record that ends the table.
constexpr size_t kKnownExtCount = 7;
extern const KnownExtEntry KnownExt[kKnownExtCount];

// The entry whose extension ends fileName (compared without regard to ASCII case), or the
// terminating entry.
const KnownExtEntry& FindKnownExt(const std::string& fileName);

}  // namespace Xlsx
