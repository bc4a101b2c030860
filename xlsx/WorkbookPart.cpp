// The workbook part and its relationships.
#include <map>
#include <string>

#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

bool CWorkbook::SaveWorkbook()
{
    bool relsOk;
    {
        XMLWriter w = m_PathManager->OpenPart("/xl/_rels/workbook.xml.rels");
        w.Tag("Relationships").Attr("xmlns", ns_relationships);
        auto relationship = [&w](size_t id, const char* type, const std::string& target) {
            w.TagL("Relationship")
                .Attr("Id", "rId" + std::to_string(id))
                .Attr("Type", type)
                .Attr("Target", target)
                .EndL();
        };
        for (const auto& sheet : m_Worksheets)
            relationship(sheet->GetSheetId(), type_sheet,
                         "worksheets/sheet" + std::to_string(sheet->GetSheetId()) + ".xml");
        for (const auto& sheet : m_Chartsheets)
            relationship(sheet->GetSheetId(), type_chartsheet,
                         "chartsheets/sheet" + std::to_string(sheet->GetSheetId()) + ".xml");
        size_t n = m_NextSheetId;
        if (HasFormulas())
            relationship(n++, type_chain, "calcChain.xml");
        if (!m_SharedStrings.Empty())
            relationship(n++, type_sharedStr, "sharedStrings.xml");
        relationship(n, type_style, "styles.xml");
        relationship(n + 1, type_theme, "theme/theme1.xml");
        w.End("Relationships");
        relsOk = w.Close();
    }

    XMLWriter w = m_PathManager->OpenPart("/xl/workbook.xml");
    w.Tag("workbook").Attr("xmlns", ns_book).Attr("xmlns:r", ns_book_r);
    // The version stamps and window of the spreadsheet application whose files these parts
    // follow; readers only take them as hints.
    w.TagL("fileVersion")
        .Attr("appName", "xl")
        .Attr("lastEdited", 5)
        .Attr("lowestEdited", 5)
        .Attr("rupBuild", 9303)
        .EndL();
    w.TagL("workbookPr").Attr("codeName", "ThisWorkbook").Attr("defaultThemeVersion", 124226).EndL();
    w.Tag("bookViews");
    w.TagL("workbookView")
        .Attr("xWindow", 270)
        .Attr("yWindow", 630)
        .Attr("windowWidth", 24615)
        .Attr("windowHeight", 11445)
        .Attr("activeTab", m_ActiveSheet < m_NextSheetId - 1 ? m_ActiveSheet : 0)
        .EndL();
    w.End("bookViews");
    if (m_Worksheets.empty() && m_Chartsheets.empty())
        return false;

    // Worksheets and chartsheets share one numbering; the tabs follow it.
    std::vector<const CSheet*> sheets(m_NextSheetId, nullptr);
    for (const auto& sheet : m_Worksheets)
        sheets[sheet->GetSheetId()] = sheet.get();
    for (const auto& sheet : m_Chartsheets)
        if (sheets[sheet->GetSheetId()] == nullptr)
            sheets[sheet->GetSheetId()] = sheet.get();
    sheets = TabOrder(std::move(sheets));
    // A local name refers to its sheet by the sheet's place in this list.
    std::map<const CSheet*, size_t> position;
    for (const CSheet* sheet : sheets)
        position.emplace(sheet, position.size());
    // A title changed after its sheet was made (SetTitle, or a chartsheet's chart renamed)
    // has not been made acceptable and distinct: readers refuse a workbook with a title
    // they do not take or one that two sheets carry.
    bool titlesOk = true;
    SheetNameSet titles;
    for (const CSheet* sheet : sheets) {
        if (sheet == nullptr)
            continue;
        const std::string title = sheet->GetTitle().Utf8();
        if (title.empty() || NormalizeSheetName(title) != title || titles.Contains(title))
            titlesOk = false;
        titles.Insert(title);
    }
    // Titles and names are protected as cell text is: a reader decodes the _xHHHH_ form in
    // them, and "_x0051_" would read as "Q", another sheet's title.
    w.Tag("sheets");
    for (const CSheet* sheet : sheets) {
        if (sheet == nullptr)
            continue;
        w.TagL("sheet")
            .TextAttr("name", sheet->GetTitle())
            .Attr("sheetId", sheet->GetSheetId())
            .Attr("r:id", "rId" + std::to_string(sheet->GetSheetId()))
            .EndL();
    }
    w.End("sheets");

    if (!m_DefinedNames.empty()) {
        w.Tag("definedNames");
        for (const auto& [name, entry] : m_DefinedNames) {
            w.Tag("definedName").TextAttr("name", name);
            if (!entry.comment.empty())
                w.TextAttr("comment", entry.comment);
            if (entry.scope != nullptr && position.count(entry.scope) != 0)
                w.Attr("localSheetId", position[entry.scope]);
            // The formula as it stands: readers take a formula's text as written, so that
            // '_x0051_'!A1 names the sheet whose title (protected above) reads "_x0051_".
            w.Content(entry.GetFormula());
            w.End("definedName");
        }
        w.End("definedNames");
    }
    w.TagL("calcPr").Attr("calcId", 124519).EndL();  // that application's calculation engine
    w.End("workbook");
    return w.Close() && relsOk && titlesOk;
}

}  // namespace Xlsx
