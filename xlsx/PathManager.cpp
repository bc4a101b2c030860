#include "PathManager.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "UniString.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// The temporary folders of the living path managers and the slots their failures go to, for
// the writers of their part files to find. A list under a lock: a few workbooks at most, and
// no storage per thread (the add-on module must carry none).
struct Folders {
    std::mutex lock;
    std::vector<std::pair<std::string, std::weak_ptr<int>>> slots;
};

Folders& LivingFolders()
{
    static Folders folders;
    return folders;
}

}  // namespace

std::shared_ptr<int> PathManager::ErrorSlotFor(const std::string& fileName)
{
    Folders& folders = LivingFolders();
    const std::lock_guard<std::mutex> held(folders.lock);
    for (const auto& [base, slot] : folders.slots)
        if (fileName.size() > base.size() && fileName.compare(0, base.size(), base) == 0 &&
            fileName[base.size()] == '/')
            return slot.lock();
    return nullptr;
}

PathManager::~PathManager()
{
    ClearTemp();
}

std::string PathManager::TempRoot()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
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
    if (root.back() != '/')
        root.push_back('/');
    std::string pattern = root + "xlsx_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        NoteError(errno);
        m_Failed = true;
        return false;
    }
    m_Base = pattern;
    Folders& folders = LivingFolders();
    const std::lock_guard<std::mutex> held(folders.lock);
    folders.slots.emplace_back(m_Base, m_FirstError);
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
    m_Parts.push_back(partName);
    if (!EnsureBase())
        return std::string();
    const std::string full = m_Base + partName;
    MakeDirectory(full);
    return full;
}

bool PathManager::RegisterImage(const std::string& sourceFile, const std::string& partName)
{
    std::ifstream in(sourceFile, std::ios::binary);
    if (!in)
        return false;
    const std::string full = RegisterFile(partName);
    if (full.empty())
        return false;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    if (!out) {
        NoteError(errno);
        return false;
    }
    out << in.rdbuf();
    out.flush();
    if (!out)
        NoteError(errno);
    return static_cast<bool>(out);
}

bool PathManager::MakeDirectory(const std::string& path)
{
    if (path.empty())
        return true;
    std::string accumulated;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/' && path[i] != '\\')
            continue;
        accumulated.append(path, start, i - start);
        accumulated.push_back('/');
        start = i + 1;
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
    for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        ::rmdir(it->c_str());
    m_Created.clear();
    if (!m_Base.empty()) {
        // The folder is ours alone (mkdtemp); whatever a failed step left in it goes too.
        std::error_code ec;
        std::filesystem::remove_all(m_Base, ec);
        Folders& folders = LivingFolders();
        const std::lock_guard<std::mutex> held(folders.lock);
        std::erase_if(folders.slots, [this](const auto& entry) { return entry.first == m_Base; });
        m_Base.clear();
    }
}

std::string PathManager::PathEncode(const wchar_t* path)
{
    return path ? UTF8Encoder::From_wstring(path) : std::string();
}

}  // namespace Xlsx
