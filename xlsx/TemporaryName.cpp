#include "TemporaryName.h"

#include <cstdio>

namespace Xlsx {

namespace {

// What follows the target's name: the dot before the number, 16 hex digits and ".tmp".
constexpr size_t kSuffixLength = sizeof ".0123456789abcdef.tmp" - 1;
// The leading dot and the suffix.
constexpr size_t kOverhead = 1 + kSuffixLength;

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
    char suffix[kSuffixLength + 1];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random));
    return "." + kept + suffix;
}

}  // namespace Xlsx
