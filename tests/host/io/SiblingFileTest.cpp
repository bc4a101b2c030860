// Every writer that replaces a user's file (the host's model files and images, ZIP archives,
// and the sibling-file writer under them) goes through a new file beside the target: a link
// planted where the old writers put their temporary file is not followed, a long legal name
// (up to the longest the folder allows) works, and a write that fails leaves the earlier file whole and nothing else behind.
#include "FileContents.hpp"
#include "FileSizeLimit.hpp"
#include "ModelFile.hpp"
#include "ScratchFolder.hpp"
#include "SiblingFile.hpp"

#include "ACAPI/Errors.hpp"
#include "GX/Image.hpp"
#include "Zip.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using zelvana_test::ReadFile;

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool WriteImage(const fs::path& target)
{
    const GX::PixMap map{32, 32, std::vector<UInt32>(32 * 32, 0xFF336699u)};
    return GX::ImageBase::WriteFile(IO::Location(target.string()), FTM::FileTypeManager::SearchForMime("image/png"),
                                    map) == NoError;
}

bool IsPng(const fs::path& target)
{
    return ReadFile(target).starts_with("\x89PNG\r\n\x1a\n");
}

const Host::Project& Model()
{
    static const Host::Project model = Host::NewEmptyProject();
    return model;
}

bool WriteModel(const fs::path& target)
{
    try {
        Host::ModelFile::Save(Model(), target);
        return true;
    } catch (const Host::ModelFileError&) {
        return false;
    }
}

bool IsModel(const fs::path& target)
{
    return ReadFile(target) == Host::ModelFile::Serialize(Model());
}

bool WriteArchive(const fs::path& target)
{
    std::string text(4000, 'z');
    HZIP zip = CreateZip(target.c_str(), nullptr);
    if (zip == nullptr)
        return false;
    const bool added = ZipAdd(zip, "a.txt", text.data(), static_cast<unsigned>(text.size())) == ZR_OK;
    return CloseZipZ(zip) == ZR_OK && added;
}

bool IsArchive(const fs::path& target)
{
    const std::string command = std::string(ZELVANA_CHECK_XLSX) + " --zip '" + target.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

const std::string Data(5000, 'd');
bool WriteData(const fs::path& target)
{
    return static_cast<bool>(Host::SiblingFile::Replace(target, Data));
}
bool IsData(const fs::path& target)
{
    return ReadFile(target) == Data;
}

struct Writer {
    const char* name;
    const char* oldTemporary;  // what the writer once appended to the target's name
    const char* extension;
    std::function<bool(const fs::path&)> write;
    std::function<bool(const fs::path&)> check;
};

const Writer writers[] = {
    {"sibling file", ".saving", ".txt", WriteData, IsData},
    {"model file", ".saving", ".json", WriteModel, IsModel},
    {"image", ".part", ".png", WriteImage, IsPng},
    {"zip archive", ".tmp-XXXXXX", ".zip", WriteArchive, IsArchive},
};

class SiblingFiles : public ::testing::Test {
protected:
    zelvana_test::ScratchFolder scratch{"sibling-files"};
    const fs::path& folder = scratch.folder;
};

}  // namespace

TEST_F(SiblingFiles, LinkAtTheOldTemporaryNameIsNotFollowed)
{
    for (const Writer& w : writers) {
        const fs::path target = folder / (std::string("out") + w.extension);
        const fs::path link = target.string() + w.oldTemporary;
        std::ofstream(folder / "victim") << "victim";
        fs::create_symlink(folder / "victim", link);
        EXPECT_TRUE(w.write(target)) << w.name;
        EXPECT_TRUE(w.check(target)) << w.name;
        EXPECT_EQ(ReadFile(folder / "victim"), "victim") << w.name;
        EXPECT_TRUE(fs::is_symlink(link)) << w.name;
        EXPECT_EQ(Names(folder),
                  (std::set<std::string>{"victim", target.filename().string(), link.filename().string()}))
            << w.name;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

TEST_F(SiblingFiles, LongLegalNamesAreWritten)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GE(longest, 240);
    for (const Writer& w : writers) {
        for (const std::size_t length : {std::size_t{240}, static_cast<std::size_t>(longest)}) {
            // Two-byte characters among them, so the temporary name is cut between characters.
            std::string name = std::string(200, 'n') + "\xC3\xA9\xC3\xA9";
            name += std::string(length - name.size() - std::string(w.extension).size(), 'm') + w.extension;
            ASSERT_EQ(name.size(), length);
            const fs::path target = folder / name;
            EXPECT_TRUE(w.write(target)) << w.name << ' ' << length;
            EXPECT_TRUE(w.check(target)) << w.name << ' ' << length;
            EXPECT_EQ(Names(folder), std::set<std::string>{name}) << w.name << ' ' << length;
            fs::remove(target);
        }
    }
}

TEST_F(SiblingFiles, FailedWriteLeavesTheEarlierFileAndNothingElse)
{
    for (const Writer& w : writers) {
        const fs::path target = folder / (std::string("kept") + w.extension);
        std::ofstream(target) << "earlier";
        bool written = true;
        {
            const zelvana_test::FileSizeLimit limit;
            written = w.write(target);
        }
        EXPECT_FALSE(written) << w.name;
        EXPECT_EQ(ReadFile(target), "earlier") << w.name;
        EXPECT_EQ(Names(folder), std::set<std::string>{target.filename().string()}) << w.name;
        // And once the disk has room again, the same target is replaced.
        EXPECT_TRUE(w.write(target)) << w.name;
        EXPECT_TRUE(w.check(target)) << w.name;
        fs::remove(target);
    }
}

// A link whose target does not exist yet stays a link for every writer: the file is made
// where it leads, or, when nothing can be made there, the write fails and the link is as it
// was; never a file in the link's place.
TEST_F(SiblingFiles, DanglingLinkStaysALink)
{
    for (const Writer& w : writers) {
        const std::string extension = w.extension;
        fs::create_directory(folder / "there");
        fs::create_symlink("there/made" + extension, folder / ("to-there" + extension));
        fs::create_symlink("nowhere/made" + extension, folder / ("to-nowhere" + extension));
        EXPECT_TRUE(w.write(folder / ("to-there" + extension))) << w.name;
        EXPECT_TRUE(w.check(folder / "there" / ("made" + extension))) << w.name;
        EXPECT_FALSE(w.write(folder / ("to-nowhere" + extension))) << w.name;
        for (const char* link : {"to-there", "to-nowhere"})
            EXPECT_TRUE(fs::is_symlink(folder / (link + extension))) << w.name << ' ' << link;
        EXPECT_EQ(Names(folder), (std::set<std::string>{"there", "to-nowhere" + extension, "to-there" + extension}))
            << w.name;
        EXPECT_EQ(Names(folder / "there"), std::set<std::string>{"made" + extension}) << w.name;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // The reason a write through such a link fails, as the system words it.
    fs::create_symlink("nowhere/made.txt", folder / "to-nowhere.txt");
    const Host::SiblingFile::Outcome outcome = Host::SiblingFile::Replace(folder / "to-nowhere.txt", Data);
    EXPECT_EQ(outcome.step, Host::SiblingFile::Outcome::Opening);
    EXPECT_EQ(outcome.error, ENOENT);
}
