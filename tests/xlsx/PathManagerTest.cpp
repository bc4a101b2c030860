/*
 * Checks PathManager, which keeps a workbook's parts as files in a folder of its own below the
 * temporary root. A part name such as "/xl/workbook.xml" becomes a file under BasePath, and the
 * folders on the way are made and recorded. ClearTemp then removes those files and folders again.
 * The cases cover the folder's name and mode, the root chosen from TMPDIR and TMP, part names that
 * would lead outside the folder, UTF-8 paths, image copies and the table of known picture
 * extensions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "KnownExt.h"
#include "PathManager.h"
#include "TestSupport.h"

using namespace Xlsx;

// Two managers must not share a folder. Each gets one named "xlsx_" plus something unique,
// directly below the scratch root. The directories made for a part are recorded parent first, each
// with a trailing slash.
TEST(PathManagerTest, MakesAPrivateUniqueFolderAndRemovesIt)
{
    XlsxTest::ScratchFolder scratch("paths");
    PathManager first, second;
    const std::string sheet = first.RegisterFile("/xl/worksheets/sheet1.xml");
    second.RegisterFile("/xl/workbook.xml");
    ASSERT_FALSE(first.BasePath().empty());
    EXPECT_NE(first.BasePath(), second.BasePath());
    // rfind with position 0 matches only at the start, so a result of 0 means BasePath begins with
    // the prefix.
    EXPECT_EQ(first.BasePath().rfind(scratch.Tmp() + "/xlsx_", 0), 0u) << first.BasePath();
    EXPECT_EQ(sheet, first.BasePath() + "/xl/worksheets/sheet1.xml");

    struct stat info {};
    ASSERT_EQ(::stat(first.BasePath().c_str(), &info), 0);
    // Only the permission bits are compared: 0700 lets the owner alone list, enter and write the
    // folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_directory(first.BasePath() + "/xl/worksheets"));
    const std::vector<std::string> created = {first.BasePath() + "/xl/", first.BasePath() + "/xl/worksheets/"};
    EXPECT_EQ(first.CreatedDirectories(), created);
    EXPECT_EQ(first.Parts(), std::vector<std::string>{"/xl/worksheets/sheet1.xml"});

    // A file the caller wrote into a part is removed along with it. Once both managers have
    // cleared, the scratch root holds nothing.
    std::ofstream(sheet) << "x";
    first.ClearTemp();
    EXPECT_TRUE(first.Parts().empty());
    EXPECT_TRUE(first.CreatedDirectories().empty());
    first.ClearTemp();  // a second time does nothing
    second.ClearTemp();
    EXPECT_TRUE(scratch.TmpEmpty());
}

TEST(PathManagerTest, TemporaryRootFollowsTheEnvironment)
{
    XlsxTest::ScratchFolder scratch("root");
    ::setenv("TMPDIR", (scratch.Tmp() + "/").c_str(), 1);
    PathManager withSlash;
    withSlash.RegisterFile("/a.xml");
    // A root given with a trailing slash must not double the separator before the folder's name.
    EXPECT_EQ(withSlash.BasePath().find("//"), std::string::npos) << withSlash.BasePath();

    ::setenv("TMPDIR", "", 1);
    ::setenv("TMP", scratch.Tmp().c_str(), 1);
    EXPECT_EQ(PathManager::TempRoot(), scratch.Tmp());
    ::unsetenv("TMP");
    // TEMP and TEMPDIR are cleared too, so the fallback to /tmp shows whatever the surrounding
    // environment had set.
    const char* keep[] = {"TEMP", "TEMPDIR"};
    for (const char* name : keep)
        ::unsetenv(name);
    EXPECT_EQ(PathManager::TempRoot(), "/tmp");

    ::setenv("TMPDIR", (scratch.folder.string() + "/missing").c_str(), 1);
    // A root that does not exist makes registration fail: RegisterFile returns an empty path and
    // Failed reports true.
    PathManager broken;
    EXPECT_EQ(broken.RegisterFile("/xl/workbook.xml"), "");
    EXPECT_TRUE(broken.Failed());
}

// A part's file lies inside the temporary folder, or ClearTemp would remove a file of
// someone else's; a name that leads out is refused, and the workbook cannot be saved.
TEST(PathManagerTest, PartNamesThatLeadOutOfTheFolderAreRefused)
{
    XlsxTest::ScratchFolder scratch("part-names");
    const std::string victim = scratch.Write("victim.xml", "keep me");
    PathManager paths;
    ASSERT_NE(paths.RegisterFile("/xl/workbook.xml"), "");  // the folder, two levels below the scratch folder
    // The list holds parent segments with either separator, a relative name, an empty one, a
    // doubled slash, a dot segment, a folder name and a line feed.
    const char* const refused[] = {
        "/../../victim.xml",
        "/xl/../../../victim.xml",
        "/xl\\..\\..\\..\\victim.xml",
        "relative.xml",
        "",
        "/xl//double.xml",
        "/xl/./dot.xml",
        "/xl/",
        "/xl/line\nfeed.xml",
    };
    for (const char* name : refused) {
        EXPECT_EQ(paths.RegisterFile(name), "") << name;
        // The victim file exists, so RegisterImage can fail here only because of the part name.
        EXPECT_FALSE(paths.RegisterImage(victim, name)) << name;
    }
    EXPECT_TRUE(paths.Failed());
    // Refused names leave no trace in Parts, and ClearTemp must leave the victim outside the
    // folder as it was.
    EXPECT_EQ(paths.Parts(), std::vector<std::string>{"/xl/workbook.xml"});
    paths.ClearTemp();
    EXPECT_EQ(XlsxTest::ReadFile(victim), "keep me");
    EXPECT_TRUE(scratch.TmpEmpty());
}

TEST(PathManagerTest, MakeDirectoryStopsAtAMissingParent)
{
    XlsxTest::ScratchFolder scratch("mkdir");
    PathManager paths;
    // An empty path succeeds without making anything. A backslash counts as a separator and the
    // last segment names a file, so only a and a/b are made and recorded.
    EXPECT_TRUE(paths.MakeDirectory(""));
    EXPECT_TRUE(paths.MakeDirectory(scratch.folder.string() + "/a\\b/file"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.folder.string() + "/a/b"));
    EXPECT_EQ(paths.CreatedDirectories().size(), 2u);
    paths.ClearTemp();
    EXPECT_FALSE(std::filesystem::exists(scratch.folder.string() + "/a"));
}

TEST(PathManagerTest, PathsAreUtf8WhateverTheLocale)
{
    // The expected bytes are the UTF-8 forms of the two non-ASCII characters, whatever the locale.
    // A null pointer gives an empty string.
    EXPECT_EQ(PathManager::PathEncode(L"/tmp/B\u00E9ton \u20AC.xlsx"), "/tmp/B\xC3\xA9ton \xE2\x82\xAC.xlsx");
    EXPECT_EQ(PathManager::PathEncode(nullptr), "");
}

TEST(PathManagerTest, RegisterImageCopiesTheFile)
{
    XlsxTest::ScratchFolder scratch("image");
    std::ofstream(scratch.Path("p.png"), std::ios::binary) << "PNGDATA";
    PathManager paths;
    // A missing source file is refused and registers no part.
    EXPECT_FALSE(paths.RegisterImage(scratch.Path("none.png"), "/xl/media/image0.png"));
    EXPECT_TRUE(paths.Parts().empty());
    EXPECT_TRUE(paths.RegisterImage(scratch.Path("p.png"), "/xl/media/image1.png"));
    EXPECT_EQ(XlsxTest::ReadFile(paths.BasePath() + "/xl/media/image1.png"), "PNGDATA");
}

// The table ends with an entry whose extension is empty. Lookup ignores the case of the extension,
// and an unknown extension gives image type 0.
TEST(KnownExtTest, TableAndLookup)
{
    EXPECT_STREQ(KnownExt[0].extension, ".gif");
    EXPECT_EQ(KnownExt[3].imageType, 4);
    EXPECT_STREQ(KnownExt[6].extension, "");
    EXPECT_EQ(FindKnownExt("chart.PNG").imageType, 4);
    EXPECT_EQ(FindKnownExt("photo.jpeg").imageType, 3);
    EXPECT_EQ(FindKnownExt("scan.tiff").imageType, 6);
    EXPECT_EQ(FindKnownExt("notes.txt").imageType, 0);
}
