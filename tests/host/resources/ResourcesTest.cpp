/*
 * Loads the resources folder as a resource module through the host driver and checks the
 * string-list lookups against it. It checks that every list the add-on needs is present, that
 * texts come back with their escapes and non-ASCII characters, and that missing lists, items, gaps
 * and dropped modules all fail. It also checks that char-buffer lookups respect the stated size
 * without splitting a UTF-8 sequence. A scratch folder drives the parser through faulty lines to
 * check its problem reports, and the last test compares the module embedded in the build with the
 * folder on disk, byte for byte. Each test unregisters the modules it loaded from a folder.
 */
#include "ACAPinc.h"
#include "ACAPI/Resources.hpp"
#include "ResourceLoader.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Built from the source-directory macro given to the build, so the tests read the resource files
// on disk.
const std::string ResourcesFolder = std::string(ZELVANA_SOURCE_DIR) + "/resources";

// A failed lookup adds a non-fatal failure naming the list and item but still returns, with the
// text left empty as MissingListsAndItemsAreErrors shows.
GS::UniString Item(GSResModule module, Int32 list, Int32 index)
{
    GS::UniString text;
    EXPECT_TRUE(RSGetIndString(&text, list, index, module)) << list << "/" << index;
    return text;
}

TEST(Resources, ShippedStringListsReadWithoutFaults)
{
    // A folder that cannot be read gives InvalidResModule, as the end of
    // ParserReportsFaultsAndKeepsGoodLines shows.
    GSResModule module = HostDriver::LoadResourceFolder(ResourcesFolder, "Zelvana");
    ASSERT_NE(module, InvalidResModule);
    // Each problem the parser recorded becomes its own failure, so the shipped files must parse
    // with none at all.
    for (const std::string& problem : HostDriver::GetResourceProblems(module))
        ADD_FAILURE() << problem;
    // Every list the add-on uses is there.
    for (Int32 id : {32500, 32501, 32502, 32503, 32504, 32510, 32511, 32512, 32513, 32514, 32540, 32542,
                     32550, 32555, 32556, 32557, 32600, 32601, 32602, 32606, 32607, 32608, 32609, 32610}) {
        // A count above zero means the list exists; a missing list such as 32599 counts as zero.
        EXPECT_GT(RSGetIndStringCount(id, module), 0) << id;
    }
    ACAPI_Resource_UnregisterModule(module);
}

TEST(Resources, TextsKeepEscapesTyposAndNonAscii)
{
    GSResModule module = HostDriver::LoadResourceFolder(ResourcesFolder, "Zelvana");
    // The expected text holds a real newline, so the file's backslash escape must have been turned
    // into a line break; the next check does the same for a carriage return.
    EXPECT_EQ(Item(module, 32607, 8), GS::UniString("Reserved by \n%s"));
    EXPECT_EQ(Item(module, 32606, 3), GS::UniString("Embodied Carbon\r[kg CO2e]"));
    EXPECT_EQ(Item(module, 32557, 19), "The Save faild!");
    EXPECT_EQ(Item(module, 32601, 24), "Service life canot be less than 1!");
    // Compared as UTF-16 units, so the three UTF-8 bytes of the subscript two must arrive as the
    // single unit U+2082.
    EXPECT_EQ(Item(module, 32556, 19).GetUnits(), u"Operational CO\u2082 Emission");
    // An item of one space is kept as it is, not trimmed to empty.
    EXPECT_EQ(Item(module, 32550, 6), " ");
    EXPECT_EQ(Item(module, 32609, 6), "Total: ");
    // The first sentence is 47 characters, and the 48th unit is the line break that follows it.
    EXPECT_EQ(Item(module, 32550, 5).GetSubstring(0, 48), "Error! Unable to place the Material CO2 Report.\n");
    // Escaped double quotes inside an item come back as plain quotes.
    EXPECT_TRUE(Item(module, 32550, 5).Contains("The \"Zelvana Material CO2 Report.gsm\" file"));
    EXPECT_EQ(Item(module, 32606, 1), "");  // an empty item exists and is not an error

    GS::Array<GS::UniString> header;
    // Reads the whole list at once; its ten items include the empty first item, and the last is
    // "30".
    ASSERT_TRUE(RSGetStringList(32606, module, &header));
    EXPECT_EQ(header.GetSize(), 10u);
    EXPECT_EQ(header.GetLast(), "30");
    ACAPI_Resource_UnregisterModule(module);
}

TEST(Resources, MissingListsAndItemsAreErrors)
{
    GSResModule module = HostDriver::LoadResourceFolder(ResourcesFolder, "Zelvana");
    GS::UniString text("stale");
    // Items are numbered from 1, so index 0 fails, and the failed call also clears the text that
    // held "stale".
    EXPECT_FALSE(RSGetIndString(&text, 32556, 0, module));
    EXPECT_TRUE(text.IsEmpty());
    // Index 25 lies past the last item of this list.
    EXPECT_FALSE(RSGetIndString(&text, 32556, 25, module));
    EXPECT_FALSE(RSGetIndString(&text, 32599, 1, module));
    EXPECT_FALSE(RSGetIndString(&text, 32607, 5, module));  // a gap in the list
    // A handle that was never registered finds nothing, even for a list the real module has.
    EXPECT_FALSE(RSGetIndString(&text, 32556, 1, module + 1000));
    EXPECT_EQ(RSGetIndStringCount(32599, module), 0);

    GS::Array<GS::UniString> items;
    EXPECT_FALSE(RSGetStringList(32607, module, &items));  // gaps cannot be read as a whole
    // A refused whole-list read leaves the output array empty.
    EXPECT_TRUE(items.IsEmpty());

    char buffer[8];
    // Filling the buffer with 'x' first shows that the failed call still wrote a terminator at the
    // start.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(ACAPI_Resource_GetFixStr(buffer, 32599, 1, module, sizeof buffer));
    EXPECT_STREQ(buffer, "");

    ACAPI_Resource_UnregisterModule(module);
    EXPECT_FALSE(RSGetIndString(&text, 32556, 1, module));  // gone with its module
}

TEST(Resources, CharBufferLookupsNeverOverflowOrSplitCharacters)
{
    GSResModule module = HostDriver::LoadResourceFolder(ResourcesFolder, "Zelvana");
    char big[1024];
    EXPECT_TRUE(ACAPI_Resource_GetLocStr(big, 32555, 1, module, sizeof big));
    EXPECT_STREQ(big, "Export to Zelvana");

    // One byte more than the size given to the call, preset to '#' so that any write past the
    // stated size would show.
    char small[8 + 1];
    std::memset(small, '#', sizeof small);
    // Eight bytes hold seven bytes of text and the terminator, which is exactly "Export ".
    EXPECT_TRUE(ACAPI_Resource_GetLocStr(small, 32555, 1, module, 8));
    EXPECT_STREQ(small, "Export ");
    EXPECT_EQ(small[8], '#');  // nothing written past the stated size

    // "Operational CO₂ Emission": the subscript two takes bytes 14..16; a 17-byte buffer holds
    // 16 bytes of text, which would split it, so the text stops before it.
    char cut[17];
    EXPECT_TRUE(ACAPI_Resource_GetLocStr(cut, 32556, 19, module, sizeof cut));
    EXPECT_STREQ(cut, "Operational CO");
    ACAPI_Resource_UnregisterModule(module);
}

TEST(Resources, ParserReportsFaultsAndKeepsGoodLines)
{
    // Files written here form a resource folder of their own, so each faulty line can be tied to
    // one expected report.
    const zelvana_test::ScratchFolder folder("resources-parser");
    folder.Write("strings/a.txt", "# comment\n"
                                  "list 100  # note\n"
                                  "  1 \"one\"  # trailing note\n"
                                  "  2 \"tab\\there \\\"q\\\" \\u00E9\"\n"
                                  "  2 \"again\"\n"
                                  "  3 \"unterminated\n"
                                  "  4 \"bad \\q escape\"\n"
                                  "  5 no quotes\n"
                                  "  6 \"ok\" junk\n"
                                  "list 100\n"
                                  "list x\n"
                                  "  1 \"orphan\"\n"
                                  "list 200\r\n"
                                  "  1 \"crlf\"\r\n");
    // A list number counts across files: list 200 from a.txt already exists, so b.txt's list is
    // refused and its item is reported as orphaned.
    folder.Write("strings/b.txt", "list 200\n  1 \"dup list\"\n");
    // A file outside strings/ is not parsed but is served as raw bytes.
    folder.Write("layouts/9.json", "{}");
    GSResModule module = HostDriver::LoadResourceFolder(folder.folder.string(), "Test");
    ASSERT_NE(module, InvalidResModule);
    // Each report reads "path:line: message" with lines counted from 1, and the order follows the
    // files and lines as read.
    std::vector<std::string> problems = HostDriver::GetResourceProblems(module);
    // A repeated item keeps its first text, a repeated or invalid list leaves the items after it
    // without a list, and the CRLF lines raise nothing.
    std::vector<std::string> expected = {
        "strings/a.txt:5: item 2 is defined twice",
        "strings/a.txt:6: the text has no closing double quote",
        "strings/a.txt:7: unknown escape \\q",
        "strings/a.txt:8: expected a text in double quotes",
        "strings/a.txt:9: unexpected text after the closing quote",
        "strings/a.txt:10: list 100 is defined twice",
        "strings/a.txt:11: a list needs a positive number: \"x\"",
        "strings/a.txt:12: an item outside a valid list",
        "strings/b.txt:1: list 200 is defined twice",
        "strings/b.txt:2: an item outside a valid list",
    };
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(Item(module, 100, 1), "one");
    EXPECT_EQ(Item(module, 100, 2).GetUnits(), u"tab\there \"q\" \u00E9");
    EXPECT_EQ(Item(module, 200, 1), "crlf");
    // Only items 1 and 2 count, because items 3 to 6 were each refused.
    EXPECT_EQ(RSGetIndStringCount(100, module), 2);

    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // The call hands back a pointer to the file's bytes and their size; the bytes are not
    // terminated, so the size bounds the string.
    ASSERT_TRUE(RSGetResourceFile(module, "layouts/9.json", &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "{}");
    // For an unknown name the outputs are reset to null and zero.
    EXPECT_FALSE(RSGetResourceFile(module, "layouts/10.json", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    ACAPI_Resource_UnregisterModule(module);

    // A folder that does not exist gives no module, so there is nothing to unregister.
    EXPECT_EQ(HostDriver::LoadResourceFolder(folder.Path("missing"), "Test"), InvalidResModule);
}

// The build embeds the same files that are on disk, byte for byte, and the add-on's own module
// serves its string lists.
TEST(Resources, EmbeddedModuleMatchesTheFolder)
{
    GSResModule own = ACAPI_GetOwnResModule();
    ASSERT_NE(own, InvalidResModule);
    EXPECT_EQ(ACAPI_GetOwnResModule(), own);  // registered once
    EXPECT_EQ(Item(own, 32542, 1), "Zelvana");
    EXPECT_EQ(Item(own, 32556, 3), "LCA Project");

    GSResModule disk = HostDriver::LoadResourceFolder(ResourcesFolder, "Zelvana");
    // An empty prefix lists every file; the disk listing must equal it in the same order once the
    // build-only files are left out.
    GS::Array<GS::UniString> embeddedNames = RSGetResourceFileNames(own, "");
    GS::Array<GS::UniString> diskNames;
    for (const GS::UniString& name : RSGetResourceFileNames(disk, ""))
        if (!name.BeginsWith("cmake/") && !name.BeginsWith("glue/") && name != "CMakeLists.txt" &&
            name != "ResourceIds.hpp")
            diskNames.Push(name);
    EXPECT_EQ(embeddedNames, diskNames);
    // The prefix "strings/" picks out the string-list files alone.
    EXPECT_FALSE(RSGetResourceFileNames(own, "strings/").IsEmpty());
    for (const GS::UniString& name : embeddedNames) {
        const unsigned char* a = nullptr;
        const unsigned char* b = nullptr;
        std::size_t na = 0, nb = 0;
        ASSERT_TRUE(RSGetResourceFile(own, name.ToUtf8().c_str(), &a, &na));
        ASSERT_TRUE(RSGetResourceFile(disk, name.ToUtf8().c_str(), &b, &nb));
        // Sizes are compared first, so memcmp never reads past either buffer.
        ASSERT_EQ(na, nb) << name.ToUtf8();
        EXPECT_EQ(std::memcmp(a, b, na), 0) << name.ToUtf8();
    }
    // Only the folder module is unregistered; the own module stays registered for later use.
    ACAPI_Resource_UnregisterModule(disk);
}

}  // namespace
