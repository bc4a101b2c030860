#include <gtest/gtest.h>

#include "SheetNames.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

TEST(SheetNamesTest, Normalize)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a*b/c:d?e[f\\g]h", "a_b_c_d_e_f_g_h"},
        {std::string(40, 'x'), std::string(31, 'x')},
        {std::string(31, 'y'), std::string(31, 'y')},
        // 30 ASCII letters then a two-byte letter fits; a third byte would not be cut in two.
        {std::string(30, 'a') + "\xC3\xA9\xC3\xA9", std::string(30, 'a') + "\xC3\xA9"},
        {std::string(30, 'a') + "\xE2\x82\xAC", std::string(30, 'a') + "\xE2\x82\xAC"},
        // A character outside the basic plane counts two units, as the reader counts.
        {std::string(30, 'a') + "\xF0\x9F\x98\x80", std::string(30, 'a')},
        {"'quoted'", "_quoted_"},
        {"O'Brien", "O'Brien"},
        {"tab\there", "tab_here"},
        {"bad\xFFz", "bad\xEF\xBF\xBDz"},
        {"", ""},
        // A spelt _xHHHH_ form is written six units longer; the limit is on what is written.
        {"_x0041_" + std::string(30, 'o'), "_x0041_" + std::string(18, 'o')},
        {std::string(24, 'a') + "_x0041_", std::string(24, 'a') + "_x0041"},
        // An end apostrophe made "_" completes a form; a leading one too.
        {std::string(24, 'a') + "_x0041'", std::string(24, 'a') + "_x0041"},
        {"'x0041_" + std::string(25, 'b'), "_x0041_" + std::string(18, 'b')},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeSheetName(in), out) << in;
}

TEST(SheetNamesTest, UniqueWithoutRegardToCase)
{
    EXPECT_TRUE(SheetNamesEqual("Report", "REPORT"));
    EXPECT_TRUE(SheetNamesEqual("\xC3\x84pfel", "\xC3\xA4PFEL"));          // Äpfel
    EXPECT_TRUE(SheetNamesEqual("\xD0\x94\xD0\xB0", "\xD0\xB4\xD0\x90"));  // Cyrillic
    // Beyond Latin-1 and basic Cyrillic, as readers fold: Ґ and ґ, Ά and ά, Ș and ș, Σ and ς,
    // fullwidth Ａ and ａ; but "ß" stays apart from "ss".
    EXPECT_TRUE(SheetNamesEqual("\xD2\x90", "\xD2\x91"));
    EXPECT_TRUE(SheetNamesEqual("\xCE\x86", "\xCE\xAC"));
    EXPECT_TRUE(SheetNamesEqual("\xC8\x98", "\xC8\x99"));
    EXPECT_TRUE(SheetNamesEqual("O\xCE\xA3", "o\xCF\x82"));
    EXPECT_TRUE(SheetNamesEqual("\xEF\xBC\xA1", "\xEF\xBD\x81"));
    EXPECT_FALSE(SheetNamesEqual("Stra\xC3\x9F"
                                 "e",
                                 "STRASSE"));
    EXPECT_FALSE(SheetNamesEqual("Report", "Report 2"));
    EXPECT_EQ(UniqueSheetName("Data", {"data"}), "Data (2)");
    EXPECT_EQ(UniqueSheetName("Data", {"data", "DATA (2)"}), "Data (3)");
    EXPECT_EQ(UniqueSheetName(std::string(31, 'z'), {std::string(31, 'Z')}), std::string(27, 'z') + " (2)");
    const std::string spelt = "_x0041_" + std::string(18, 'o');
    EXPECT_EQ(UniqueSheetName(spelt, {spelt}), "_x0041_" + std::string(14, 'o') + " (2)");
}

// The titles a workbook holds while sheets are renamed: a title given back is handed out
// again, the lowest free suffix first, and names alike once cut share one run of suffixes.
TEST(SheetNamesTest, TitlesGivenBackAndSharedStems)
{
    SheetNameSet set;
    for (const char* title : {"Data", "Data (2)", "Data (3)"})
        set.Insert(title);
    EXPECT_EQ(set.Unique("data"), "data (4)");
    set.Erase("DATA (2)");
    EXPECT_FALSE(set.Contains("Data (2)"));
    EXPECT_EQ(set.Unique("Data"), "Data (2)");
    set.Insert("Data (2)");
    EXPECT_EQ(set.Unique("Data"), "Data (4)");
    // A title two sheets carry stays held until both gave it up.
    set.Insert("Twice");
    set.Insert("TWICE");
    set.Erase("twice");
    EXPECT_TRUE(set.Contains("Twice"));
    set.Erase("Twice");
    EXPECT_FALSE(set.Contains("twice"));
    // Titles of 31 characters alike in their first 27 are cut to one stem for " (2)" to
    // " (9)", and one character shorter from " (10)" on.
    const std::string stem(27, 'x');
    for (int i = 0; i < 9; ++i) {
        const std::string title = stem + "000" + std::to_string(i);
        set.Insert(title);
        const std::string given = set.Unique(title);
        EXPECT_EQ(given, i < 8 ? stem + " (" + std::to_string(i + 2) + ")" : stem.substr(1) + " (10)") << i;
        set.Insert(given);
    }
}

TEST(SheetNamesTest, QuotingInReferences)
{
    EXPECT_EQ(QuoteSheetName("Data"), "Data");
    EXPECT_EQ(QuoteSheetName("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteSheetName("Zelvana report"), "'Zelvana report'");
    EXPECT_EQ(QuoteSheetName("AB12"), "'AB12'");
    EXPECT_EQ(QuoteSheetName("R1C1"), "'R1C1'");
    EXPECT_EQ(QuoteSheetName("2024"), "'2024'");
    EXPECT_EQ(RangeReference("it's", CellCoord(1, 0), CellCoord(3, 2)), "'it''s'!$A$1:$C$3");
    EXPECT_EQ(RangeReference("Data", CellCoord(2, 1), CellCoord(2, 1)), "Data!$B$2");
}

TEST(SheetNamesTest, DefinedNamesReadersAccept)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Totals", true},
        {"_x", true},
        {"\\path", true},
        {"a.b_c1", true},
        {"\xC3\x84pfel", true},
        {"ABCD1", true},
        {"RC1x", true},
        {std::string(255, 'n'), true},
        {"", false},
        {std::string(256, 'n'), false},
        {"1st", false},
        {".x", false},
        {"two words", false},
        {"a-b", false},
        {"A1", false},
        {"xfd1048576", false},
        {"R", false},
        {"c", false},
        {"R2C3", false},
        {"rc", false},
        {"C12", false},
        // What XML cannot carry is written as U+FFFD, which would make two names one.
        {"Rate\xEF\xBF\xBE", false},
        {"Rate\xEF\xBF\xBF", false},
        {"Rate\x80", false},
        // 255 bytes as written, the protection of a spelt form included.
        {"_x0041_" + std::string(242, 'n'), true},
        {"_x0041_" + std::string(248, 'n'), false},
        {"Rate\xC3", false},
        {"Rate\xEF\xBF\xBD", true},
        {"Rate_x0041_", true},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidDefinedName(name), valid) << name;
}

TEST(SheetNamesTest, WorkbookTitles)
{
    XlsxTest::ScratchFolder scratch("titles");
    CWorkbook book;
    EXPECT_EQ(book.AddSheet("", {}, false)->GetTitle().Utf8(), "Sheet 1");
    EXPECT_EQ(book.AddSheet("sheet 1", {}, false)->GetTitle().Utf8(), "sheet 1 (2)");
    EXPECT_EQ(book.CreateSheet(UniString(""))->GetTitle().Utf8(), "Sheet 3");
    EXPECT_EQ(book.AddSheet("Sheet 4", {}, false)->GetTitle().Utf8(), "Sheet 4");
    EXPECT_EQ(book.CreateSheet(UniString(""), 1u, 1u)->GetTitle().Utf8(), "Sheet 5");
    EXPECT_EQ(book.AddSheet("A[1]", {}, false)->GetTitle().Utf8(), "A_1_");
}
