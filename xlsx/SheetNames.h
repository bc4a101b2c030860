// Sheet titles: what a title may hold, keeping titles apart, and writing them in
// references.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Xlsx {

// Longest title a spreadsheet application accepts, in UTF-16 units.
constexpr size_t kMaxSheetNameLength = 31;

// Each of * / : ? [ \ ] becomes "_", an apostrophe at either end becomes "_" (readers
// refuse such a title), invalid UTF-8 and control characters become U+FFFD and "_", and
// the title is cut on a character boundary to 31 UTF-16 units as written (each _xHHHH_ form
// the title spells is written six units longer, so that it reads back as given).
std::string NormalizeSheetName(const std::string& name);

// True when the titles are equal without regard to case, as readers compare them: each
// character case-folded as Unicode's simple case folding has it ("Ґ" as "ґ", "Σ" and "ς" as
// "σ", "Ａ" as "ａ").
bool SheetNamesEqual(const std::string& a, const std::string& b);

// The name with every character case-folded: two names are SheetNamesEqual exactly when
// their keys are equal, so names can be kept apart in a hash table.
std::string SheetNameKey(const std::string& name);

// name itself when no title in taken equals it, else name with " (2)", " (3)" ... (the
// name shortened to keep 31 units).
std::string UniqueSheetName(const std::string& name, const std::vector<std::string>& taken);

// The titles a workbook's sheets carry, compared as SheetNamesEqual compares them; a title
// two sheets carry (one renamed to the other's) is held twice. A workbook of many sheets asks
// it once per new sheet, so a look-up must not walk all the titles, and a name given many
// times must not try every suffix from " (2)" again.
class SheetNameSet {
public:
    bool Contains(const std::string& name) const;
    void Insert(const std::string& name);
    // Gives back one occurrence of a title held (a sheet renamed away from it).
    void Erase(const std::string& name);
    // What UniqueSheetName gives against the titles held; the result is not inserted.
    std::string Unique(const std::string& name);

private:
    // The key of the titles stem + " (n)" for every n of the given number of digits.
    static std::string SuffixKey(const std::string& stem, size_t digits);

    std::unordered_map<std::string, size_t> m_Keys;  // SheetNameKey of each title: the sheets carrying it
    // Per SuffixKey: the number the last search of those titles ended at; every title of a
    // lower number is held. Names are cut to make room for the suffix, so many names share a
    // stem (all those alike in their first 27 characters): the stem, not the name asked for,
    // keeps the place. A title given back lowers it again (Erase).
    std::unordered_map<std::string, size_t> m_NextSuffix;
};

// The title as it prefixes a reference: quoted with apostrophes (an apostrophe inside
// doubled) unless it consists of letters, digits, "_" and "." only and cannot be read as
// a cell reference.
std::string QuoteSheetName(const std::string& name);

// A name readers accept for a defined name: 1 to 255 bytes of UTF-8 as written (each _xHHHH_
// form counted six bytes longer; no U+FFFE or U+FFFF,
// which XML cannot carry); a letter, "_" or a backslash first, then letters, digits, "_", "."
// and backslashes (every other non-ASCII character counts as a letter); and nothing a reader
// would take for a cell reference ("A1", "XFD1048576", "R", "C", "R1C1"). A name that spells
// the _xHHHH_ form ("Rate_x0041_") is taken: it is written so that it reads back as given.
bool IsValidDefinedName(const std::string& name);

// "'Sheet name'!$A$1:$B$2" (or "...!$A$1" when from and to are the same cell).
struct CellCoord;
std::string RangeReference(const std::string& sheetName, const CellCoord& from, const CellCoord& to);

}  // namespace Xlsx
