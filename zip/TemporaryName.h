// The name of a temporary file made beside a target, to be renamed onto it when complete.
// Header-only and standing alone, so the ZIP writer, the spreadsheet writer and the host's
// file writer all name their temporary files alike without depending on one another.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace ZipNames {

// ".<name>.<16 hex digits>.tmp": the target's name between a leading dot (hidden from
// listings) and the random number. The name is shortened, at a character boundary, when the
// whole would pass `nameLimit` (the folder's longest name), so a temporary name fits whenever
// the target's own name does.
inline std::string TemporaryNameBeside(const std::string& targetName, size_t nameLimit, uint64_t random)
{
    // What follows the target's name: the dot before the number, 16 hex digits and ".tmp".
    constexpr size_t suffixLength = sizeof ".0123456789abcdef.tmp" - 1;
    // The leading dot and the suffix.
    constexpr size_t overhead = 1 + suffixLength;
    std::string kept = targetName;
    if (nameLimit > overhead && kept.size() > nameLimit - overhead) {
        kept.resize(nameLimit - overhead);
        // Drop a character cut in two: continuation bytes, then the lead byte they belonged to.
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
            kept.pop_back();
        if (!kept.empty() && static_cast<unsigned char>(kept.back()) >= 0xC0)
            kept.pop_back();
    }
    char suffix[suffixLength + 1];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random));
    return "." + kept + suffix;
}

// Creates an empty file beside `target` under a temporary name nobody else uses: created
// exclusively, never through a link, with the permissions a new file gets. Returns its
// descriptor (-1 with errno set when none could be made) and its path in `temporary`.
inline int CreateFileBeside(const std::string& target, std::string& temporary)
{
    // The longest file name nearly every file system allows, when the folder does not say.
    constexpr size_t commonNameMax = 255;
    // Random 64-bit names hardly ever clash; this many clashes in a row means something other
    // than chance is at work, and the caller gives up.
    constexpr int attempts = 100;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t nameLimit = nameMax > 0 ? static_cast<size_t>(nameMax) : commonNameMax;
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < attempts; ++attempt) {
        temporary = folder + TemporaryNameBeside(name, nameLimit, random());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace ZipNames
