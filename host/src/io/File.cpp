/*
 * Gives a Location a POSIX file descriptor and maps system errors to GSErrCode values. The
 * constructor only checks the path, optionally creating an empty file, and keeps the result in
 * status. Open refuses to work unless that status is NoError, and it keeps the descriptor until
 * Close, Delete or the destructor. ReadBin, WriteBin and the position calls act on that descriptor
 * and return ErrNotOpen without it. Values go through the input and output protocol objects, which
 * default to the shared binary ones.
 */
#include "IO/File.hpp"

#include "IO/BinaryProtocol.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IO {

namespace {

// Which member of the not-found family a failed lookup is: the folder of the path may be gone.
GSErrCode NotFoundStatus(const std::string& path)
{
    // Decides from the folder part: "/a/b/c" gives ErrFolderNotFound when "/a/b" is missing or not
    // a folder, and ErrFileNotFound when it is one; a name with no slash, or directly under the
    // root, gives ErrFileNotFound.
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return ErrFileNotFound;
    struct stat folder {};
    return ::stat(path.substr(0, slash).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) ? ErrFileNotFound
                                                                                          : ErrFolderNotFound;
}

GSErrCode StatusOf(int error, const std::string& path)
{
    // Only ENOENT and ENOTDIR count as not found; every other error maps to ErrAccessDenied.
    switch (error) {
        case ENOENT:
        case ENOTDIR: return NotFoundStatus(path);
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return ErrAccessDenied;
        default: return ErrAccessDenied;
    }
}

}  // namespace

File::File(const Location& location, OnNotFound onNotFound)
    : location(location), input(&DefaultInputProtocol()), output(&DefaultOutputProtocol())
{
    const std::string& path = location.ToPath();
    if (path.empty()) {
        status = ErrFileNotFound;
        return;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // An existing folder cannot be opened as a file, so it is reported as access denied.
        status = S_ISDIR(info.st_mode) ? ErrAccessDenied : NoError;
        return;
    }
    // Creation is tried only when the caller asked for it and the path is merely missing; a
    // missing folder or a permission error is reported from errno as it stands.
    if (onNotFound == Fail || errno != ENOENT) {
        status = StatusOf(errno, path);
        return;
    }
    // O_EXCL makes creation fail if another process made the file since the stat above, and EEXIST
    // then becomes ErrAccessDenied; mode 0644 is reduced by the process umask.
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made < 0) {
        status = StatusOf(errno, path);
        return;
    }
    ::close(made);
    // The empty file is closed at once; reading or writing still needs Open.
    status = NoError;
}

File::~File()
{
    Close();
}

GSErrCode File::Open(OpenMode mode)
{
    if (status != NoError)
        return status;
    // The previous descriptor is closed first, so one File can be reopened in another mode.
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case ReadMode: flags |= O_RDONLY; break;
        case WriteMode: flags |= O_WRONLY; break;
        case WriteEmptyMode: flags |= O_WRONLY | O_TRUNC; break;
        case ReadWriteMode: flags |= O_RDWR; break;
        case AppendMode: flags |= O_WRONLY | O_APPEND; break;
    }
    // Without O_CREAT, a file removed since construction fails here with a not-found status.
    descriptor = ::open(location.ToPath().c_str(), flags);
    return descriptor >= 0 ? NoError : StatusOf(errno, location.ToPath());
}

GSErrCode File::Close()
{
    if (descriptor < 0)
        return NoError;
    const int result = ::close(descriptor);
    // The descriptor is dropped even when close fails, so a second Close returns NoError; a failed
    // close is reported as ErrWriteFailed.
    descriptor = -1;
    return result == 0 ? NoError : ErrWriteFailed;
}

GSErrCode File::ReadBin(char* destination, USize size, USize* read)
{
    if (read != nullptr)
        *read = 0;
    if (descriptor < 0)
        return ErrNotOpen;
    USize done = 0;
    // Loops because read may return fewer bytes than asked for: an interrupted call is retried and
    // end of file stops the loop, so a short file yields NoError with *read below size, which
    // callers must check.
    while (done < size) {
        const ssize_t got = ::read(descriptor, destination + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // On a read error, *read stays 0 even if earlier passes took bytes.
        if (got < 0)
            return ErrReadFailed;
        if (got == 0)
            break;
        done += static_cast<USize>(got);
    }
    if (read != nullptr)
        *read = done;
    return NoError;
}

GSErrCode File::WriteBin(const char* source, USize size, USize* written)
{
    if (written != nullptr)
        *written = 0;
    if (descriptor < 0)
        return ErrNotOpen;
    USize done = 0;
    while (done < size) {
        const ssize_t put = ::write(descriptor, source + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A zero or failed write ends the loop, and the shortfall becomes ErrWriteFailed with
        // *written holding the bytes that did go out.
        if (put <= 0)
            break;
        done += static_cast<USize>(put);
    }
    if (written != nullptr)
        *written = done;
    return done == size ? NoError : ErrWriteFailed;
}

GSErrCode File::GetDataPosition(UInt64* position) const
{
    if (descriptor < 0)
        return ErrNotOpen;
    // Seeking by zero from the current position reports where the next read or write happens.
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    if (at < 0)
        return ErrSeekFailed;
    *position = static_cast<UInt64>(at);
    return NoError;
}

GSErrCode File::SetDataPosition(UInt64 position)
{
    if (descriptor < 0)
        return ErrNotOpen;
    return ::lseek(descriptor, static_cast<off_t>(position), SEEK_SET) < 0 ? ErrSeekFailed : NoError;
}

GSErrCode File::GetDataLength(UInt64* length) const
{
    if (descriptor < 0)
        return ErrNotOpen;
    struct stat info {};
    // The size comes from fstat, so it includes what this descriptor has already written.
    if (::fstat(descriptor, &info) != 0)
        return ErrReadFailed;
    *length = static_cast<UInt64>(info.st_size);
    return NoError;
}

GSErrCode File::Delete()
{
    Close();
    if (::unlink(location.ToPath().c_str()) != 0)
        return StatusOf(errno, location.ToPath());
    // After unlink the File behaves as a missing one, and Open returns ErrFileNotFound from then
    // on.
    status = ErrFileNotFound;
    return NoError;
}

void File::SetInputProtocol(InputProtocol* protocol)
{
    // A null protocol restores the default; any other pointer is stored, not owned, so it must
    // outlive its use by this File.
    input = protocol != nullptr ? protocol : &DefaultInputProtocol();
}

void File::SetOutputProtocol(OutputProtocol* protocol)
{
    output = protocol != nullptr ? protocol : &DefaultOutputProtocol();
}

}  // namespace IO
