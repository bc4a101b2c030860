#include "TemporaryName.h"

#include <cstdio>

namespace Xlsx {

namespace {

// The leading dot, the dot before the number, 16 hex digits and ".tmp".
constexpr size_t kOverhead = 1 + 1 + 16 + 4;

}  // namespace

std::string TemporaryNameBeside(const std::string& targetName, size_t nameLimit, uint64_t random)
{
    std::string kept = targetName;
    if (nameLimit > kOverhead && kept.size() > nameLimit - kOverhead) {
        kept.resize(nameLimit - kOverhead);
        // Drop a character cut in two: continuation bytes, then the lead byte they belonged to.
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
            kept.pop_back();
        if (!kept.empty() && static_cast<unsigned char>(kept.back()) >= 0xC0)
            kept.pop_back();
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random));
    return "." + kept + suffix;
}

}  // namespace Xlsx
