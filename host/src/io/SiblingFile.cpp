/*
 * Replaces a file's contents by writing them to a new file beside it and renaming that over the
 * target, so the target shows either its old or its complete new contents. An existing target that
 * is not a regular file, such as a device or a pipe, is written in place instead. The caller's
 * Writer fills a FILE*, and the optional StopCheck may cancel after the data is on disk but before
 * the rename. Each failure comes back as an Outcome naming the step and the errno.
 */
#include "SiblingFile.hpp"

#include "TemporaryName.h"
#include "WriteTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host::SiblingFile {

namespace {

Outcome Failed(Outcome::Step step, int error)
{
    // A failure never carries error 0, so Reason gives a real message; EIO is used when errno was
    // left unset.
    return Outcome{step, error != 0 ? error : EIO};
}

// Runs the writer on an open descriptor and closes it (the file flushed to the disk when
// `durable`); the descriptor is closed whatever happens.
Outcome WriteAndClose(int fd, const Writer& write, bool durable)
{
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        return Failed(Outcome::Opening, error);
    }
    bool ok = false;
    try {
        // Cleared so that a writer returning false without setting errno is reported as EIO.
        errno = 0;
        ok = write(file);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    int error = errno;
    // Each later step runs only while everything so far has succeeded, so the first error is the
    // one kept; fclose runs in every case.
    if (ok && std::fflush(file) != 0) {
        ok = false;
        error = errno;
    }
    // fsync puts the data on the disk before Replace renames the file, so the rename does not
    // expose contents still held only in memory.
    if (ok && durable && ::fsync(::fileno(file)) != 0) {
        ok = false;
        error = errno;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? Outcome{} : Failed(Outcome::Writing, error);
}

}  // namespace

std::string Outcome::Reason() const
{
    return step == Done ? std::string() : std::strerror(error);
}

Outcome Replace(const std::filesystem::path& given, const Writer& write, const StopCheck& stop)
{
    // A link at the target stays a link: what it leads to is replaced, or made.
    std::string resolved;
    if (!ZipNames::ResolveWriteTarget(given.string(), resolved))
        return Failed(Outcome::Opening, errno);
    const std::filesystem::path target = resolved;
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // A device or a pipe cannot be swapped by rename, so it is opened for writing without
    // truncation, written directly and not synced.
    if (exists && !S_ISREG(info.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return Failed(Outcome::Opening, errno);
        return WriteAndClose(fd, write, false);
    }
    // rename needs only write access to the folder, so a read-only target is refused here rather
    // than replaced.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Failed(Outcome::Opening, errno);

    std::string temporary;
    const int fd = ZipNames::CreateFileBeside(target.string(), temporary);
    if (fd < 0)
        return Failed(Outcome::Opening, errno);
    // The new file takes the old one's permission bits, setuid, setgid and sticky included, before
    // any data goes in.
    if (exists)
        ::fchmod(fd, info.st_mode & 07777);
    Outcome outcome;
    try {
        outcome = WriteAndClose(fd, write, true);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The check comes after the data is written and before the rename, so cancelling leaves the
    // target untouched and is reported as EINTR.
    if (outcome && stop && stop())
        outcome = Failed(Outcome::Writing, EINTR);
    if (outcome && ::rename(temporary.c_str(), target.c_str()) != 0)
        outcome = Failed(Outcome::Replacing, errno);
    // Any failure removes the temporary, so no stray file is left beside the target.
    if (!outcome)
        ::unlink(temporary.c_str());
    return outcome;
}

Outcome Replace(const std::filesystem::path& target, std::string_view data, const StopCheck& stop)
{
    // The lambda captures the view, not the bytes, which is enough because the write finishes
    // before Replace returns.
    return Replace(
        target, [data](std::FILE* file) { return std::fwrite(data.data(), 1, data.size(), file) == data.size(); },
        stop);
}

}  // namespace Host::SiblingFile
