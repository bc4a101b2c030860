// Where a write aimed at a path lands when that path is a symbolic link. Header-only and
// standing alone, like TemporaryName.h, so the ZIP writer, the spreadsheet writer and the
// host's file writer treat links alike: a link stays a link and its target gets the file,
// also when the target does not exist yet (as a shell's redirection creates it). A link
// that leads nowhere a file can be made is refused with the reason, never renamed over:
// replacing the link would take the user's link away and put a file where no file was meant
// to be (a link to a closed descriptor in /proc, to a folder that is gone).
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ZipNames {

namespace Detail {

// Links followed before giving up, as the kernel does (its limit on links in one lookup).
constexpr int MaxLinkHops = 40;
// The file system of /proc, whose descriptor links name open files only.
constexpr long ProcFileSystem = 0x9fa0;

inline std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The text of the link at `path`; false with errno set when it cannot be read.
inline bool ReadLink(const std::string& path, std::string& text)
{
    text.assign(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0)
        return false;
    if (static_cast<size_t>(n) >= text.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    text.resize(static_cast<size_t>(n));
    return true;
}

// The name a chain of links that ends at nothing ends at; false with errno set when the chain
// cannot be followed (a loop, a link that cannot be read, a part of the way that is no folder).
inline bool EndOfDanglingChain(const std::string& link, std::string& end)
{
    std::string path = link;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return false;
            end = path;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            // Something exists here after all (it appeared meanwhile): the caller's stat said
            // otherwise, so the way to it is not one a file can be written through.
            errno = ENOENT;
            return false;
        }
        std::string text;
        if (!ReadLink(path, text))
            return false;
        path = !text.empty() && text[0] == '/' ? text : FolderOf(path) + text;
    }
    errno = ELOOP;
    return false;
}

}  // namespace Detail

// The path a write aimed at `given` replaces or creates. `given` itself when it is no link
// or nothing is there; the file the links lead to when they lead to a regular file
// (canonical); `given` again when they lead to a device, pipe or socket, which is written in
// place through the link. When they lead to a name where nothing is, that name, provided its
// folder exists: a new file is made there. False, with errno set, when no file can be written
// where the links lead: a loop or too long a chain (ELOOP), a missing folder (ENOENT), a
// part of the way that is no folder (ENOTDIR), a descriptor link of /proc whose descriptor is
// closed (EBADF).
inline bool ResolveWriteTarget(const std::string& given, std::string& target)
{
    struct stat info {};
    if (::lstat(given.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = given;
        return true;
    }
    if (::stat(given.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            target = given;
            return true;
        }
        char resolved[PATH_MAX];
        if (::realpath(given.c_str(), resolved) == nullptr)
            return false;
        target = resolved;
        return true;
    }
    if (errno != ENOENT)
        return false;

    std::string end;
    if (!Detail::EndOfDanglingChain(given, end))
        return false;
    const std::string folder = Detail::FolderOf(end);
    const std::string name = end.substr(folder.size());
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }
    const std::string folderPath = folder.empty() ? std::string(".") : folder;
    if (::stat(folderPath.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    struct statfs system {};
    if (::statfs(folderPath.c_str(), &system) == 0 && system.f_type == Detail::ProcFileSystem) {
        // No file can be made in /proc. For /proc/self/fd/1 with the standard output closed,
        // the reason the user needs is that the descriptor is not open.
        errno = folder.size() >= 4 && folder.compare(folder.size() - 4, 4, "/fd/") == 0 ? EBADF : ENOENT;
        return false;
    }
    char resolved[PATH_MAX];
    if (::realpath(folderPath.c_str(), resolved) == nullptr) {
        target = end;
        return true;
    }
    target = resolved;
    if (target.back() != '/')
        target.push_back('/');
    target += name;
    return true;
}

}  // namespace ZipNames
