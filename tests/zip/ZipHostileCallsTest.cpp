// The handle interface called as a careless or hostile program would: handles used after
// they were closed, and entry names that extractors would put somewhere else than they say.
#include "ZipReaders.h"
#include "ZipSupport.h"

#include "Zip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace ZipTest;

namespace {

// Every call with a handle, after its archive was closed: run under the sanitizer build, a
// call that read the released archive would stop the test.
TEST(ZipHostileCalls, ClosedHandlesAreRefusedByEveryCall)
{
    ScratchDir dir;
    const std::string archive = dir / "closed.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "abc";
    ASSERT_EQ(ZipAdd(hz, "a.txt", data, 3), ZR_OK);
    ASSERT_EQ(CloseZipZ(hz), ZR_OK);
    // A snapshot taken right after the close, to show that the refused calls wrote nothing.
    const std::vector<uint8_t> written = ReadFile(archive);

    // A second close is refused with ZR_ZMODE, the same code the other calls give for a closed
    // handle, and it sets lasterrorZ too.
    EXPECT_EQ(CloseZipZ(hz), ZR_ZMODE);
    EXPECT_EQ(lasterrorZ, ZR_ZMODE);
    ExpectEveryCallRefused(hz, ZR_ZMODE);
    EXPECT_EQ(ReadFile(archive), written) << "the closed archive is left as it was";
    ExpectReadersAccept(archive);
}

TEST(ZipHostileCalls, AStaleHandleNeverReachesALaterArchive)
{
    // tmpfile streams are removed when closed, so this test leaves nothing on disk.
    FILE* first = std::tmpfile();
    FILE* second = std::tmpfile();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HZIP stale = CreateZipHandle(first, nullptr);
    ASSERT_NE(stale, nullptr);
    // The handle is closed before any later one is made, so its memory is free to be handed out
    // again.
    ASSERT_EQ(CloseZipZ(stale), ZR_OK);
    // Archives opened afterwards, where an allocator would hand out the released memory.
    std::vector<HZIP> later;
    // All eight archives share the stream second. Only the identity of their handles is checked,
    // and none of them gets an entry.
    for (int i = 0; i < 8; ++i) {
        HZIP hz = CreateZipHandle(second, nullptr);
        ASSERT_NE(hz, nullptr);
        EXPECT_NE(hz, stale);
        later.push_back(hz);
    }
    char data[] = "abc";
    // The stale handle is still refused while the later archives are open.
    EXPECT_EQ(ZipAdd(stale, "x.txt", data, 3), ZR_ZMODE);
    EXPECT_EQ(CloseZipZ(stale), ZR_ZMODE);
    for (HZIP hz : later) {
        EXPECT_TRUE(IsZipHandleZ(hz));
        EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    }
    std::fclose(first);
    std::fclose(second);
}

// Names refused with ZR_ARGS before anything is written, beside an archive that already
// holds some; then the accepted names, which every reader lists as they were given.
TEST(ZipHostileCalls, NamesAnExtractorWouldMisplaceAreRefused)
{
    ScratchDir dir;
    const std::string archive = dir / "names.zip";
    // The test opens its own stream so that ftell can show the position unchanged after each
    // refusal.
    FILE* f = std::fopen(archive.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "abc";
    // These names are what the refused cases collide with: dup.txt for the same name, file for
    // names under a file, a/b/c.txt for "a/b" and its backslash spelling, and the folder for
    // folder clashes.
    for (const char* name : {"dup.txt", "file", "a/b/c.txt"})
        ASSERT_EQ(ZipAdd(hz, name, data, 3), ZR_OK) << name;
    ASSERT_EQ(ZipAddFolder(hz, "folder"), ZR_OK);

    struct Case {
        const char* what;
        std::string name;
        bool folder;
    };
    const Case refused[] = {
        {"leading slash", "/etc/passwd", false},
        {"leading backslash", "\\etc\\passwd", false},
        {"parent segment", "../up.txt", false},
        {"parent segment inside", "a/../../up.txt", false},
        {"parent segment with backslashes", "a\\..\\..\\up.txt", false},
        {"parent alone", "..", false},
        {"parent folder", "a/..", true},
        {"current segment", "./a.txt", false},
        {"current segment inside", "a/./c.txt", false},
        {"empty segment", "a//c.txt", false},
        {"empty folder segment", "x//", true},
        {"drive", "C:/Windows/x.txt", false},
        {"drive-relative", "c:x.txt", false},
        {"byte that is no UTF-8", "bad\xFF.txt", false},
        {"lone continuation byte", "bad\x80.txt", false},
        {"overlong slash", "a\xC0\xAF..\xC0\xAFx.txt", false},
        {"surrogate", "s\xED\xA0\x80.txt", false},
        {"past U+10FFFF", "p\xF4\x90\x80\x80.txt", false},
        {"cut character", "cut\xE2\x82", false},
        {"line feed", "line\nfeed.txt", false},
        {"tab", "tab\t.txt", false},
        {"escape", "esc\x1B[31m.txt", false},
        {"delete", "del\x7F.txt", false},
        {"C1 control", "next\xC2\x85line.txt", false},
        {"file named as a folder", "data/", false},
        {"same name", "dup.txt", false},
        {"same name through a backslash", "a\\b\\c.txt", false},
        {"same folder", "folder", true},
        {"same folder with its slash", "folder/", true},
        {"file where a folder is", "folder", false},
        {"file where a longer name has its folder", "a/b", false},
        {"folder where a file is", "file", true},
        {"name under a file", "file/inside.txt", false},
        {"folder under a file", "file/inside", true},
    };
    for (const Case& c : refused) {
        // A refusal must leave the stream position as it was, with no header half written.
        const long before = std::ftell(f);
        const ZRESULT r = c.folder ? ZipAddFolder(hz, c.name.c_str()) : ZipAdd(hz, c.name.c_str(), data, 3);
        EXPECT_EQ(r, ZR_ARGS) << c.what;
        EXPECT_EQ(lasterrorZ, ZR_ARGS) << c.what;
        EXPECT_EQ(std::ftell(f), before) << c.what << ": nothing written";
    }

    // Names that only look alike are kept.
    const char* const accepted[] = {
        "a/b/d.txt", "Dup.txt", ".hidden", "a..b.txt", "...", "win\\path.txt", "caf\xC3\xA9/\xE2\x82\xAC.txt",
    };
    // Accepted names: Dup.txt differs only in case, dots that do not form a whole "." or ".."
    // segment are kept, and win\path.txt becomes win/path.txt because no such entry exists yet.
    for (const char* name : accepted)
        EXPECT_EQ(ZipAdd(hz, name, data, 3), ZR_OK) << name;
    // An explicit folder "a" is accepted even though the file "a/b" was refused; it matches the
    // folder that a/b/c.txt implies.
    EXPECT_EQ(ZipAddFolder(hz, "a"), ZR_OK) << "the folder a longer name passes through";
    ASSERT_EQ(CloseZipZ(hz), ZR_OK);
    std::fclose(f);

    ExpectReadersAccept(archive);
    const ArchiveRecords records = ReadRecords(ReadFile(archive));
    std::vector<std::string> names;
    for (const CentralRecord& entry : records.entries) {
        names.push_back(entry.name);
        // Bit 0x0800 marks a UTF-8 name. It must be set exactly when the name has a byte of 0x80
        // or more, which here is only the café/€ name.
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        EXPECT_EQ((entry.flags & 0x0800) != 0, !ascii) << entry.name << ": UTF-8 marked where it is needed";
        EXPECT_EQ(entry.local.flags & 0x0800, entry.flags & 0x0800) << entry.name;
    }
    const std::vector<std::string> expected = {
        "dup.txt",
        "file",
        "a/b/c.txt",
        "folder/",
        "a/b/d.txt",
        "Dup.txt",
        ".hidden",
        "a..b.txt",
        "...",
        "win/path.txt",
        "caf\xC3\xA9/\xE2\x82\xAC.txt",
        "a/",
    };
    // Entries appear in the order they were added, with backslashes turned into slashes and
    // folders ending in a slash. No refused name left an entry.
    EXPECT_EQ(names, expected);
    // Python reads the marked name as the UTF-8 it is.
    const CommandResult listing = PythonListing(archive);
    // Line puts each name at the start of a line with a tab after it, so the match covers the
    // whole name.
    EXPECT_NE(listing.output.find("\ncaf\xC3\xA9/\xE2\x82\xAC.txt\t"), std::string::npos) << listing.output;
}

TEST(ZipHostileCalls, ARefusedNameKeepsANamedArchiveFromItsTarget)
{
    ScratchDir dir;
    const std::string archive = dir / "kept.zip";
    // Existing content makes it visible whether the archive replaced the target.
    WriteFile(archive, Bytes("before"));
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    char data[] = "abc";
    EXPECT_EQ(ZipAdd(hz, "ok.txt", data, 3), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "../escape.txt", data, 3), ZR_ARGS);
    EXPECT_EQ(CloseZipZ(hz), ZR_ARGS) << "the archive lacks an entry its caller asked for";
    EXPECT_EQ(ReadFile(archive), Bytes("before"));
    // Only the earlier file remains, so no partial output is left beside it.
    EXPECT_EQ(dir.List(), std::set<std::string>{"kept.zip"});
}

}  // namespace
