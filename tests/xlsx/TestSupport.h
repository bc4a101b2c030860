// Helpers shared by the spreadsheet writer's tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "CommandTestSupport.hpp"

namespace XlsxTest {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline const char* Declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

// A fresh folder for one test, used as TMPDIR too, so that a test can tell whether the
// writer left anything behind.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) : folder_("xlsx-test-" + name), path_(folder_.folder.string())
    {
        const char* old = std::getenv("TMPDIR");
        hadTmp_ = old != nullptr;
        if (old) oldTmp_ = old;
        tmp_ = path_ + "/tmp";
        std::filesystem::create_directory(tmp_);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
    }
    ~ScratchFolder()
    {
        if (hadTmp_) ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    const std::string& Path() const { return path_; }
    const std::string& Tmp() const { return tmp_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    bool TmpEmpty() const { return std::filesystem::is_empty(tmp_); }
    // Names in the folder itself (not the temporary folder), sorted.
    std::string Listing() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            if (e.path().filename() != "tmp")
                names.insert(e.path().filename().string());
        std::string out;
        for (const std::string& n : names)
            out += n + ";";
        return out;
    }

private:
    zelvana_test::ScratchFolder folder_;  // made first, removed last, after TMPDIR is put back
    std::string path_, tmp_, oldTmp_;
    bool hadTmp_ = false;
};

// Runs a command, returns its exit status and its output.
inline int Run(const std::string& command, std::string* output = nullptr)
{
    zelvana_test::CommandResult result = zelvana_test::RunCommand(command);
    if (output) *output = std::move(result.output);
    return result.status;
}

}  // namespace XlsxTest
