// The package's content types.
#include <string>

#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

bool CWorkbook::SaveContentType()
{
    XMLWriter w = m_PathManager->OpenPart("/[Content_Types].xml");
    w.Tag("Types").Attr("xmlns", ns_content_types);
    // A Default entry covers every part with that extension. An Override entry names a single part
    // and its type.
    auto byDefault = [&w](const char* extension, const char* type) {
        w.TagL("Default").Attr("Extension", extension).Attr("ContentType", type).EndL();
    };
    auto override = [&w](const std::string& part, const char* type) {
        w.TagL("Override").Attr("PartName", part).Attr("ContentType", type).EndL();
    };
    byDefault("rels", content_rels);
    byDefault("xml", content_xml);
    AddImagesExtensions(w);
    override("/xl/workbook.xml", content_book);
    // Part names are built from each sheet's id, the same number the sheet parts are saved under.
    for (const auto& sheet : m_Worksheets)
        override("/xl/worksheets/sheet" + std::to_string(sheet->GetSheetId()) + ".xml", content_sheet);
    bool ok = true;
    // The chain part is written from here, so its result is folded into ok. It is listed only when
    // formulas exist.
    if (HasFormulas()) {
        override("/xl/calcChain.xml", content_chain);
        ok = SaveChain();
    }
    for (const auto& sheet : m_Chartsheets)
        override("/xl/chartsheets/sheet" + std::to_string(sheet->GetSheetId()) + ".xml", content_chartsheet);
    override("/xl/theme/theme1.xml", content_theme);
    override("/xl/styles.xml", content_styles);
    if (!m_SharedStrings.Empty())
        override("/xl/sharedStrings.xml", content_sharedStr);
    // Empty drawings get no entry.
    for (const auto& drawing : m_Drawings)
        if (!drawing->Empty())
            override("/xl/drawings/drawing" + std::to_string(drawing->GetIndex()) + ".xml", content_drawing);
    for (const auto& chart : m_Charts)
        override("/xl/charts/chart" + std::to_string(chart->GetIndex()) + ".xml", content_chart);
    // The vml Default and the comments overrides appear only when there are comments. Each
    // comments part is named by sheet id, as SaveCommentList names them.
    if (!m_Comments.empty()) {
        byDefault("vml", content_vml);
        for (const auto& sheet : m_Worksheets)
            if (sheet->HasComments())
                override("/xl/comments" + std::to_string(sheet->GetSheetId()) + ".xml", content_comment);
    }
    override("/docProps/core.xml", content_core);
    override("/docProps/app.xml", content_app);
    w.End("Types");
    // Returns false if either this part or the chain failed.
    return w.Close() && ok;
}

// The cells holding formulas, so that a reader recalculates them.
bool CWorkbook::SaveChain()
{
    XMLWriter w = m_PathManager->OpenPart("/xl/calcChain.xml");
    w.Tag("calcChain").Attr("xmlns", ns_book);
    for (const auto& sheet : m_Worksheets) {
        bool first = true;
        for (const std::string& ref : sheet->FormulaReferences()) {
            w.TagL("c").Attr("r", ref);
            // A sheet's id is written only on its first cell. Later entries without "i" stay in
            // the same sheet. For example, cells A1 and B3 on sheet 2 become c r="A1" i="2", then
            // c r="B3".
            if (first)
                w.Attr("i", sheet->GetSheetId());
            w.EndL();
            first = false;
        }
    }
    w.End("calcChain");
    return w.Close();
}

}  // namespace Xlsx
