// Which parts a workbook package holds, in which order they are written, and how they get
// into the archive at the target path.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "TemporaryName.h"
#include "Workbook.h"
#include "Zip.h"

namespace Xlsx {

namespace {

// The longest file name nearly every file system allows, in bytes.
constexpr size_t kCommonNameMax = 255;
// Random 64-bit names hardly ever clash; this many clashes in a row means something other
// than chance is at work, and the save gives up.
constexpr int kNameAttempts = 100;

// Creates an empty file next to the target under a name nobody else uses, so that the
// archive can be written completely before it takes the target's place. The file gets the
// permissions a newly created file would get. Returns its descriptor (-1 when none could be
// made) and its path in `temporary`.
int CreateSiblingFile(const std::string& target, std::string& temporary)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t nameLimit = nameMax > 0 ? static_cast<size_t>(nameMax) : kCommonNameMax;
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = folder + TemporaryNameBeside(name, nameLimit, random());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Adds every registered part and finishes the archive; true only when every step,
// closing included, succeeded.
bool AddParts(HZIP zip, const std::string& base, const std::vector<std::string>& parts)
{
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const std::string& part : parts) {
        if (ZipAdd(zip, part.c_str() + 1, (base + part).c_str()) != ZR_OK) {
            ok = false;
            break;
        }
    }
    const ZRESULT closed = CloseZipZ(zip);
    return ok && closed == ZR_OK;
}

bool WriteArchive(const std::string& archive, const std::string& base, const std::vector<std::string>& parts)
{
    return AddParts(CreateZip(archive.c_str(), nullptr), base, parts);
}

// Writes the archive into the open temporary file and makes sure it reached the disk.
bool WriteArchiveInto(int fd, const std::string& base, const std::vector<std::string>& parts)
{
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    bool ok = AddParts(CreateZipHandle(file, nullptr), base, parts);
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

bool CWorkbook::Save(const std::string& path)
{
    if (m_Saved)
        return false;
    m_Saved = true;

    // Package-level parts first, then the sheets' tails; the order of these calls is the
    // order of the entries after the worksheet parts, which were registered when the
    // sheets were made.
    bool ok = SaveCore();
    ok = SaveApp() && ok;
    ok = SaveContentType() && ok;
    ok = SaveTheme() && ok;
    ok = SaveComments() && ok;
    ok = SaveSharedStrings() && ok;
    ok = SaveStyles() && ok;
    ok = SaveWorkbook() && ok;
    for (const auto& sheet : m_Worksheets)
        ok = sheet->Save() && ok;
    for (const auto& sheet : m_Chartsheets)
        ok = sheet->Save() && ok;
    for (const auto& chart : m_Charts)
        ok = chart->Save() && ok;
    for (const auto& drawing : m_Drawings)
        ok = drawing->Save() && ok;
    ok = ok && !m_PathManager->Failed() && !path.empty() && Pack(path);
    m_PathManager->ClearTemp();
    return ok;
}

bool CWorkbook::Save(const std::wstring& path)
{
    return Save(PathManager::PathEncode(path.c_str()));
}

bool CWorkbook::Pack(const std::string& path)
{
    const std::string base = m_PathManager->BasePath();
    const std::vector<std::string>& parts = m_PathManager->Parts();

    std::string target = path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Replace the file the link points to, not the link.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            target = resolved;
    }
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or pipe is written in place: it cannot be replaced, and a failed write
        // leaves nothing on a disk.
        return WriteArchive(target, base, parts);
    }

    // The rename would replace a file its owner made read-only; it is refused, as opening
    // it for writing would be.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return false;
    std::string temporary;
    const int fd = CreateSiblingFile(target, temporary);
    if (fd < 0)
        return false;
    // A file that is replaced keeps its permissions.
    if (exists)
        ::fchmod(fd, info.st_mode & 07777);
    if (WriteArchiveInto(fd, base, parts) && ::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace Xlsx
