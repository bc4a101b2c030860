// A folder of a test's own under the system's temporary folder ($TMPDIR when set), removed
// with everything in it when the test ends, whether it passed or not.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zelvana_test {

class ScratchFolder {
public:
    enum Option {
        Plain,
        // A "tmp" folder inside becomes TMPDIR while the scratch folder lives (for the test and
        // every program it starts), so a test can tell whether the code left anything there.
        OwnTemporaryFolder,
    };

    // `prefix` starts the folder's name, so a leftover says which test made it.
    explicit ScratchFolder(const std::string& prefix, Option option = Plain)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder " + pattern);
        folder = pattern;
        if (option == OwnTemporaryFolder) {
            tmp = folder / "tmp";
            std::filesystem::create_directory(tmp);
            if (const char* old = std::getenv("TMPDIR"))
                oldTmp = old, hadTmp = true;
            ::setenv("TMPDIR", tmp.c_str(), 1);
        }
    }
    ~ScratchFolder()
    {
        if (!tmp.empty()) {
            if (hadTmp)
                ::setenv("TMPDIR", oldTmp.c_str(), 1);
            else
                ::unsetenv("TMPDIR");
        }
        // A test may have taken the write permission from a folder inside; give it back so
        // everything can go.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Writes `text` to the file `name` (making the folders on its way) and gives its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text;
        return Path(name);
    }
    // How many files and folders it holds (its temporary folder included).
    std::size_t Count() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++n;
        return n;
    }
    // The names in it, sorted, without its temporary folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (tmp.empty() || entry.path() != tmp)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The temporary folder (OwnTemporaryFolder only): its path and whether it is empty.
    std::string Tmp() const { return tmp.string(); }
    bool TmpEmpty() const { return std::filesystem::is_empty(tmp); }

    std::filesystem::path folder;

private:
    std::filesystem::path tmp;
    std::string oldTmp;
    bool hadTmp = false;
};

}  // namespace zelvana_test
