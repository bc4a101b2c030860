#include "SiblingFile.hpp"

#include "Interruption.hpp"
#include "TemporaryName.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelvana::Cli {

namespace {

std::string SystemReason(int error)
{
    return std::strerror(error);
}

// The name limit of the folder, 255 when the system does not say.
std::size_t NameLimit(const std::filesystem::path& folder)
{
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& given, std::string_view data, std::string& reason)
{
    std::filesystem::path target = given;
    struct stat info {};
    if (::lstat(given.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Replace the file the link leads to, not the link.
        std::error_code ec;
        const std::filesystem::path resolved = std::filesystem::canonical(given, ec);
        if (!ec)
            target = resolved;
    }
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && WriteAll(fd, data);
        const int error = errno;
        if (fd >= 0 && ::close(fd) != 0 && written) {
            reason = SystemReason(errno);
            return false;
        }
        if (!written)
            reason = SystemReason(error);
        return written;
    }
    // The rename would replace a file its owner made read-only; it is refused, as opening
    // it for writing would be.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        reason = SystemReason(errno);
        return false;
    }

    const std::filesystem::path folder = target.parent_path();
    const std::size_t limit = NameLimit(folder);
    std::random_device seed;
    std::mt19937_64 random((static_cast<unsigned long long>(seed()) << 32) ^ seed() ^ static_cast<unsigned long long>(::getpid()));
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / Xlsx::TemporaryNameBeside(target.filename().string(), limit, random());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        reason = SystemReason(errno);
        return false;
    }
    if (exists)
        ::fchmod(fd, info.st_mode & 07777);
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename is the moment the file changes; a stop asked for before it leaves the
    // earlier file as it was.
    if (ok && Interruption::Pending() != 0) {
        ok = false;
        error = EINTR;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        reason = SystemReason(error);
    }
    return ok;
}

}  // namespace Zelvana::Cli
