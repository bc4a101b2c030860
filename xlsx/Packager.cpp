// Which parts a workbook package holds, in which order they are written, and how they get
// into the archive at the target path.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "TemporaryName.h"
#include "Workbook.h"
#include "WriteTarget.h"
#include "Zip.h"

namespace Xlsx {

namespace {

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

bool WriteArchive(const std::string& archive, const std::string& base, const std::vector<std::string>& parts,
                  PathManager& paths)
{
    if (AddParts(CreateZip(archive.c_str(), nullptr), base, parts))
        return true;
    paths.NoteTargetError(lasterrnoZ);
    return false;
}

// Writes the archive into the open temporary file and makes sure it reached the disk.
bool WriteArchiveInto(int fd, const std::string& base, const std::vector<std::string>& parts, PathManager& paths)
{
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        paths.NoteTargetError(errno);
        ::close(fd);
        return false;
    }
    bool ok = AddParts(CreateZipHandle(file, nullptr), base, parts);
    if (!ok)
        paths.NoteTargetError(lasterrnoZ);
    // Each reason is taken as its call fails: later calls, and the cleanup, change errno.
    auto step = [&](bool done) {
        if (!done)
            paths.NoteTargetError(errno);
        ok = done && ok;
    };
    step(std::fflush(file) == 0);
    step(::fsync(::fileno(file)) == 0);
    step(std::fclose(file) == 0);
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
    PathManager& paths = *m_PathManager;
    auto failed = [&paths](int error) {
        paths.NoteTargetError(error);
        return false;
    };

    // A link at the path stays a link: the file it leads to is replaced or made.
    std::string target;
    if (!ZipNames::ResolveWriteTarget(path, target))
        return failed(errno);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or pipe is written in place: it cannot be replaced, and a failed write
        // leaves nothing on a disk.
        return WriteArchive(target, base, parts, paths);
    }

    // The rename would replace a file its owner made read-only; it is refused, as opening
    // it for writing would be.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return failed(errno);
    std::string temporary;
    const int fd = ZipNames::CreateFileBeside(target, temporary);
    if (fd < 0)
        return failed(errno);
    // A file that is replaced keeps its permissions.
    if (exists)
        ::fchmod(fd, info.st_mode & 07777);
    bool ok = WriteArchiveInto(fd, base, parts, paths);
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
        ok = failed(errno);
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

}  // namespace Xlsx
