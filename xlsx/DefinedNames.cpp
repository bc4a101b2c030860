// Defined names (named constants, cells, ranges and formulas) and sheets inserted after a
// named sheet.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <unordered_map>

#include "SheetNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

bool InSheet(CellCoord c)
{
    return c.row >= 1 && c.row <= kMaxRows && c.col < kMaxColumns;
}

}  // namespace

std::string CWorkbook::DefinedName::GetFormula() const
{
    if (sheet == nullptr)
        return formula;
    const std::string title = sheet->GetTitle().Utf8();
    if (formula.empty())
        return RangeReference(title, from, to);
    // Always quoted; an apostrophe inside the title is doubled, or the reference would end
    // there.
    std::string out = "'";
    for (char c : title) {
        out.push_back(c);
        if (c == '\'')
            out.push_back('\'');
    }
    return out + "'" + formula;
}

bool CWorkbook::InsertDefinedName(const UniString& name, DefinedName entry, const UniString& comment,
                                  const CSheet* scope)
{
    const std::string key = name.Utf8();
    if (!IsValidDefinedName(key) || (scope != nullptr && !OwnsSheet(scope) && m_OwnChartsheets.count(scope) == 0) ||
        (entry.sheet != nullptr && !OwnsSheet(entry.sheet)) || XMLWriter::Utf16Units(entry.formula) > kMaxFormula)
        return false;
    // Readers compare names without regard to case; the name defined first stays.
    if (!m_DefinedNameKeys.try_emplace(SheetNameKey(key), key).second)
        return false;
    entry.comment = comment.Utf8();
    entry.scope = scope;
    m_DefinedNames.emplace(key, std::move(entry));
    return true;
}

bool CWorkbook::AddDefinedName(const UniString& name, double value, const UniString& comment, const CSheet* scope)
{
    // A value a formula cannot hold is refused; the constant keeps all its digits.
    if (!std::isfinite(value))
        return false;
    DefinedName entry;
    entry.formula = XMLWriter::FormatNumber(value);
    return InsertDefinedName(name, std::move(entry), comment, scope);
}

bool CWorkbook::AddDefinedName(const UniString& name, const CSheet* sheet, CellCoord cell, const UniString& comment,
                               const CSheet* scope)
{
    if (sheet == nullptr || !InSheet(cell))
        return false;
    DefinedName entry;
    entry.sheet = sheet;
    entry.formula = "!" + cell.ToStringAbs();
    return InsertDefinedName(name, std::move(entry), comment, scope);
}

bool CWorkbook::AddDefinedName(const UniString& name, const CSheet* sheet, CellCoord from, CellCoord to,
                               const UniString& comment, const CSheet* scope)
{
    if (sheet == nullptr || !InSheet(from) || !InSheet(to))
        return false;
    const auto [topLeft, bottomRight] = OrderedCorners(from, to);
    DefinedName entry;
    entry.sheet = sheet;
    entry.formula = "!" + topLeft.ToStringAbs() + ":" + bottomRight.ToStringAbs();
    return InsertDefinedName(name, std::move(entry), comment, scope);
}

bool CWorkbook::AddDefinedName(const UniString& name, const UniString& formula, const UniString& comment,
                               const CSheet* scope)
{
    std::string text = formula.Utf8();
    if (!text.empty() && text.front() == '=')
        text.erase(0, 1);
    if (text.empty())
        return false;
    DefinedName entry;
    entry.formula = std::move(text);
    return InsertDefinedName(name, std::move(entry), comment, scope);
}

CWorksheet* CWorkbook::AddSheetAfter(const std::string& title, const std::string& afterTitle)
{
    // Titles are distinct when sheets are made, so one sheet carries afterTitle and the tab
    // order need not be made to choose it; only titles changed since (SetTitle) can repeat,
    // and then the first in tab order is taken.
    const CSheet* after = nullptr;
    if (const auto found = m_WorksheetsByTitle.find(afterTitle); found != m_WorksheetsByTitle.end()) {
        const std::vector<const CSheet*>& titled = found->second;
        after = titled.front();
        if (titled.size() > 1)
            for (const CSheet* sheet : TabOrder(WorksheetsById()))
                if (std::find(titled.begin(), titled.end(), sheet) != titled.end()) {
                    after = sheet;
                    break;
                }
    }
    CWorksheet* sheet = CreateSheet(UniString(title));
    // The new sheet is last by id, as an appended sheet is; the placement is applied to the
    // tab order only, so its part keeps its place in the package.
    if (after != nullptr)
        m_PlacedAfter.emplace_back(sheet, after);
    return sheet;
}

std::vector<const CSheet*> CWorkbook::WorksheetsById() const
{
    std::vector<const CSheet*> sheets(m_NextSheetId, nullptr);
    for (const auto& sheet : m_Worksheets)
        sheets[sheet->GetSheetId()] = sheet.get();
    return sheets;
}

std::vector<const CSheet*> CWorkbook::TabOrder(std::vector<const CSheet*> byId) const
{
    byId.erase(std::remove(byId.begin(), byId.end(), nullptr), byId.end());
    if (m_PlacedAfter.empty())
        return byId;
    // Each placement unlinks its sheet and links it in after the other: the same cost for
    // any number of sheets, where finding, erasing and inserting in the vector walked and
    // shifted them all, per placement.
    std::list<const CSheet*> order(byId.begin(), byId.end());
    std::unordered_map<const CSheet*, std::list<const CSheet*>::iterator> where;
    for (auto it = order.begin(); it != order.end(); ++it)
        where.emplace(*it, it);
    for (const auto& [sheet, after] : m_PlacedAfter) {
        const auto moved = where.find(sheet);
        if (moved == where.end())
            continue;
        // A sheet placed after itself, or after one not in the list, goes to the end.
        const auto anchor = sheet == after ? where.end() : where.find(after);
        order.splice(anchor == where.end() ? order.end() : std::next(anchor->second), order, moved->second);
    }
    return std::vector<const CSheet*>(order.begin(), order.end());
}

}  // namespace Xlsx
