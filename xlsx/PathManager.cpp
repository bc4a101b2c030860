/*
 * Makes the temporary folder on first need, checks and registers part names, creates their
 * folders, copies pictures in, and removes everything again in ClearTemp. RegisterFile is the path
 * every part goes through: OpenPart uses it for XML parts and RegisterImage for copied files.
 * Failures are noted through NoteError into the shared first-error slot at the moment they happen,
 * before a later call or the cleanup can change errno.
 */
#include "PathManager.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "EntryNames.h"
#include "UniString.h"
#include "XMLWriter.h"

namespace Xlsx {

XMLWriter PathManager::OpenPart(const std::string& partName)
{
    // RegisterFile may return ""; the writer is built either way and gets the same shared error
    // slot.
    return XMLWriter(RegisterFile(partName), m_FirstError);
}

PathManager::~PathManager()
{
    // ClearTemp empties its lists and m_Base, so running it here after an explicit call does
    // nothing more.
    ClearTemp();
}

std::string PathManager::TempRoot()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so TMPDIR="" falls through to TMP.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "/tmp";
}

bool PathManager::EnsureBase()
{
    if (!m_Base.empty())
        return true;
    std::string root = TempRoot();
    // root is never empty here, since empty values are skipped and the default is "/tmp", so
    // back() is valid.
    if (root.back() != '/')
        root.push_back('/');
    // mkdtemp rewrites the six trailing X's in place; that is why pattern is a writable buffer
    // that then becomes m_Base.
    std::string pattern = root + "xlsx_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        NoteError(errno);
        m_Failed = true;
        return false;
    }
    m_Base = pattern;
    return true;
}

void PathManager::SwitchStreaming(XMLWriter& writer)
{
    if (m_Streaming != nullptr)
        m_Streaming->Suspend();
    m_Streaming = &writer;
}

std::string PathManager::RegisterFile(const std::string& partName)
{
    // A backslash is refused on its own because MakeDirectory also splits on it and would create
    // folders the part name does not show.
    if (partName.empty() || partName.front() != '/' || partName.find('\\') != std::string::npos ||
        !ZipEntryNames::IsPortable(std::string_view(partName).substr(1), false)) {
        m_Failed = true;
        return std::string();
    }
    m_Parts.push_back(partName);
    if (!EnsureBase())
        return std::string();
    const std::string full = m_Base + partName;
    MakeDirectory(full);
    return full;
}

int PathManager::OpenForReading(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO; O_NOCTTY stops a terminal from becoming
    // the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    // The type is checked on the open descriptor, not on the path, so the file tested is the file
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PathManager::RegisterImage(const std::string& sourceFile, const std::string& partName)
{
    const int in = OpenForReading(sourceFile);
    if (in < 0)
        return false;
    const std::string full = RegisterFile(partName);
    std::ofstream out;
    if (!full.empty()) {
        out.open(full, std::ios::binary | std::ios::trunc);
        if (!out)
            NoteError(errno);
    }
    bool ok = !full.empty() && static_cast<bool>(out);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // n == 0 is end of file and means success; a negative n is a read error.
            ok = n == 0;
            if (n < 0)
                NoteError(errno);
            break;
        }
        ok = static_cast<bool>(out.write(buffer, n));
        if (!ok)
            NoteError(errno);
    }
    ::close(in);
    if (out.is_open()) {
        out.flush();
        // Buffered bytes can still fail at flush; that is noted only when the copy had succeeded
        // so far.
        if (ok && !out)
            NoteError(errno);
    }
    return ok && static_cast<bool>(out);
}

bool PathManager::MakeDirectory(const std::string& path)
{
    if (path.empty())
        return true;
    std::string accumulated;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // Both slash kinds separate components; the last component, the file name, is never made a
        // folder.
        if (path[i] != '/' && path[i] != '\\')
            continue;
        accumulated.append(path, start, i - start);
        accumulated.push_back('/');
        start = i + 1;
        // For base/xl/worksheets/sheet1.xml the root, /tmp/ and the base already exist, so their
        // mkdir fails with EEXIST and they are skipped; xl/ and worksheets/ are recorded, so only
        // those are removed later.
        if (::mkdir(accumulated.c_str(), 0700) == 0)
            m_Created.push_back(accumulated);
        else if (errno == ENOENT)
            return false;
    }
    return true;
}

void PathManager::ClearTemp()
{
    for (const std::string& part : m_Parts)
        if (!m_Base.empty())
            ::unlink((m_Base + part).c_str());
    m_Parts.clear();
    // Deepest folders come last in m_Created, so going in reverse empties each one before its
    // parent.
    for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        ::rmdir(it->c_str());
    m_Created.clear();
    if (!m_Base.empty()) {
        // The folder is ours alone (mkdtemp); whatever a failed step left in it goes too.
        std::error_code ec;
        // The error_code overload reports failure instead of throwing, so the destructor's call
        // cannot throw.
        std::filesystem::remove_all(m_Base, ec);
        m_Base.clear();
    }
}

std::string PathManager::PathEncode(const wchar_t* path)
{
    // A null path gives "", which Save treats as nothing to pack.
    return path ? UTF8Encoder::From_wstring(path) : std::string();
}

}  // namespace Xlsx
