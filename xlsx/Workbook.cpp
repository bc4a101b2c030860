/*
 * Sets up the workbook's bookkeeping: the constructor registers the two starting cell styles, and
 * every CreateSheet variant takes the next sheet id and a fresh drawing before InitWorkSheet
 * finishes the sheet. InitWorkSheet makes the title acceptable and distinct, records it in
 * m_SheetNames and m_WorksheetsByTitle, and hooks the sheet's rename callback to Retitled so both
 * stay current. It also gives the sheet the workbook's shared strings and style list. DefineName
 * checks its range and stores it under a key that ignores letter case.
 */
#include "Workbook.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unistd.h>

namespace Xlsx {

namespace {

// "gray125" in the pattern names (PatternName).
constexpr uint32_t kGray125Pattern = 17;

UniString ResolveAuthor(const UniString& author)
{
    if (!author.empty())
        return author;
    // A variable set to an empty string counts as unset, so the login name is tried next.
    if (const char* user = std::getenv("USERNAME"); user != nullptr && *user != '\0')
        return UniString(user);
    if (const char* login = ::getlogin(); login != nullptr && *login != '\0')
        return UniString(login);
    return UniString("Unknown");
}

}  // namespace

CWorkbook::CWorkbook(const UniString& author)
    : m_Author(ResolveAuthor(author)), m_PathManager(std::make_unique<PathManager>())
{
    // The two cell formats every workbook starts with: the default, and the gray125 fill
    // that readers expect as the second fill.
    Style builtIn;
    builtIn.numFormat.id = 0;
    m_Styles.Add(builtIn);
    // builtIn is reused, so the second style differs from the first only in its number format id
    // and its fill.
    builtIn.numFormat.id = 1;
    builtIn.fill.patternType = kGray125Pattern;
    m_Styles.Add(builtIn);
}

CWorkbook::~CWorkbook()
{
    // Worksheets hold a reference to their drawing, so they are destroyed before the drawings.
    m_Worksheets.clear();
    m_Drawings.clear();
    if (m_PathManager)
        m_PathManager->ClearTemp();
}

CDrawing& CWorkbook::CreateDrawing()
{
    // Drawing numbers start at 1, so the third drawing made gets 3.
    m_Drawings.push_back(std::make_unique<CDrawing>(m_Drawings.size() + 1, *m_PathManager));
    return *m_Drawings.back();
}

CWorksheet* CWorkbook::AddSheet(const std::string& title, const std::vector<ColumnWidth>& widths, bool hideGrid)
{
    return CreateSheet(UniString(title), widths, hideGrid);
}

CWorksheet* CWorkbook::CreateSheet(const UniString& title)
{
    // Worksheets and chartsheets draw ids from this one counter, starting at 1.
    const size_t id = m_NextSheetId++;
    CDrawing& drawing = CreateDrawing();
    return InitWorkSheet(std::make_unique<CWorksheet>(id, drawing, *m_PathManager), title);
}

CWorksheet* CWorkbook::CreateSheet(const UniString& title, const std::vector<ColumnWidth>& widths, bool hideGrid)
{
    const size_t id = m_NextSheetId++;
    CDrawing& drawing = CreateDrawing();
    return InitWorkSheet(std::make_unique<CWorksheet>(id, widths, hideGrid, drawing, *m_PathManager), title);
}

CWorksheet* CWorkbook::CreateSheet(const UniString& title, uint32_t frozenColumns, uint32_t frozenRows)
{
    const size_t id = m_NextSheetId++;
    CDrawing& drawing = CreateDrawing();
    return InitWorkSheet(std::make_unique<CWorksheet>(id, frozenColumns, frozenRows, drawing, *m_PathManager), title);
}

CWorksheet* CWorkbook::CreateSheet(const UniString& title, uint32_t frozenColumns, uint32_t frozenRows,
                                   const std::vector<ColumnWidth>& widths)
{
    const size_t id = m_NextSheetId++;
    CDrawing& drawing = CreateDrawing();
    return InitWorkSheet(std::make_unique<CWorksheet>(id, frozenColumns, frozenRows, widths, drawing, *m_PathManager),
                         title);
}

CWorksheet* CWorkbook::InitWorkSheet(std::unique_ptr<CWorksheet> sheet, const UniString& title)
{
    std::string name = NormalizeSheetName(title.Utf8());
    if (name.empty())
        name = sheet->GetTitle().Utf8();
    // Unique gives a name no recorded title carries; Insert then reserves it, so the next sheet
    // cannot get it.
    name = m_SheetNames.Unique(name);
    m_SheetNames.Insert(name);
    sheet->SetTitle(UniString(name));
    m_WorksheetsByTitle[name].push_back(sheet.get());
    // The callback holds the workbook and the sheet by pointer, which stays valid while
    // m_Worksheets owns the sheet.
    sheet->m_Retitled = [this, made = sheet.get()](const UniString& before) {
        Retitled(made, before.Utf8(), made->GetTitle().Utf8());
    };
    // The sheet keeps pointers to workbook members, so it must not outlive the workbook.
    sheet->SetSharedStrings(&m_SharedStrings);
    sheet->SetStyleList(&m_Styles);
    // Charts read this set (m_DataSheets) to accept only this workbook's worksheets.
    m_OwnWorksheets.insert(sheet.get());
    m_Worksheets.push_back(std::move(sheet));
    return m_Worksheets.back().get();
}

void CWorkbook::Retitled(const CSheet* worksheet, const std::string& before, const std::string& after)
{
    // The title given up may be handed out again, and the one taken may not.
    m_SheetNames.Erase(before);
    // Erasing before inserting keeps a rename to the same title from dropping it.
    m_SheetNames.Insert(after);
    // Chartsheets are not in m_WorksheetsByTitle, so only the name set changes for them.
    if (worksheet == nullptr)
        return;
    if (const auto titled = m_WorksheetsByTitle.find(before); titled != m_WorksheetsByTitle.end()) {
        // A title set with SetTitle can collide, so one title may list several sheets until Save
        // reports it.
        std::vector<const CSheet*>& sheets = titled->second;
        sheets.erase(std::remove(sheets.begin(), sheets.end(), worksheet), sheets.end());
        if (sheets.empty())
            m_WorksheetsByTitle.erase(titled);
    }
    m_WorksheetsByTitle[after].push_back(worksheet);
}

bool CWorkbook::DefineName(const std::string& name, const CWorksheet& sheet, CellCoord from, CellCoord to,
                           const std::string& comment, const CWorksheet* localSheet)
{
    auto ours = [this](const CWorksheet* s) { return OwnsSheet(s); };
    // Rows run from 1 to kMaxRows inclusive; columns run from 0 to below kMaxColumns.
    if (!IsValidDefinedName(name) || !ours(&sheet) || (localSheet != nullptr && !ours(localSheet)) || from.row == 0 ||
        to.row == 0 || from.row > kMaxRows || to.row > kMaxRows || from.col >= kMaxColumns || to.col >= kMaxColumns)
        return false;
    // Readers compare names without regard to case: a name given again in other letters
    // replaces the earlier one instead of making the workbook hold it twice.
    const auto [known, added] = m_DefinedNameKeys.try_emplace(SheetNameKey(name), name);
    if (!added) {
        // The earlier spelling leaves m_DefinedNames, so "Total" then "TOTAL" keeps only "TOTAL".
        m_DefinedNames.erase(known->second);
        known->second = name;
    }
    DefinedName entry;
    entry.comment = comment;
    entry.scope = localSheet;
    entry.sheet = &sheet;
    std::tie(entry.from, entry.to) = OrderedCorners(from, to);
    m_DefinedNames[name] = entry;
    return true;
}

bool CWorkbook::HasFormulas() const
{
    // SaveWorkbook uses this to decide whether to add the calcChain relationship.
    for (const auto& sheet : m_Worksheets)
        if (sheet->HasFormulas())
            return true;
    return false;
}

}  // namespace Xlsx
