/*
 * Writes a chartsheet's two package parts. First comes a relationships part that points to the
 * sheet's drawing, found by the drawing's index. Then comes the chartsheet part, which reaches
 * that drawing through relationship id rId1. The sheet's title is the chart's name. The chart,
 * drawing and path manager are held as references, so each must outlive the chartsheet.
 */
#include "Chartsheet.h"

#include <string>

#include "Chart.h"
#include "Drawing.h"
#include "PackageNames.h"
#include "PathManager.h"
#include "XMLWriter.h"

namespace Xlsx {

CChartsheet::CChartsheet(size_t sheetId, CChart& chart, CDrawing& drawing, PathManager& pathManager)
    : CSheet(sheetId), m_Chart(chart), m_Drawing(drawing), m_PathManager(pathManager)
{}

const UniString& CChartsheet::GetTitle() const
{
    return m_Chart.GetName();
}

bool CChartsheet::Save()
{
    const std::string id = std::to_string(m_SheetId);
    // The relationships writer is closed in its own scope before the sheet part is opened. Its
    // result is kept here so that a failure in either part makes Save return false.
    bool relsOk;
    {
        XMLWriter w = m_PathManager.OpenPart("/xl/chartsheets/_rels/sheet" + id + ".xml.rels");
        w.Tag("Relationships").Attr("xmlns", ns_relationships);
        w.TagL("Relationship")
            .Attr("Id", "rId1")
            .Attr("Type", type_drawing)
            .Attr("Target", "../drawings/drawing" + std::to_string(m_Drawing.GetIndex()) + ".xml")
            .EndL();
        w.End("Relationships");
        relsOk = w.Close();
    }
    XMLWriter w = m_PathManager.OpenPart("/xl/chartsheets/sheet" + id + ".xml");
    w.Tag("chartsheet").Attr("xmlns", ns_book).Attr("xmlns:r", ns_book_r);
    w.TagL("sheetPr").EndL();
    w.Tag("sheetViews");
    w.TagL("sheetView").Attr("zoomScale", "85").Attr("workbookViewId", "0").Attr("zoomToFit", "1").EndL();
    w.End("sheetViews");
    w.TagL("pageMargins")
        .Attr("left", "0.7")
        .Attr("right", "0.7")
        .Attr("top", "0.75")
        .Attr("bottom", "0.75")
        .Attr("header", "0.3")
        .Attr("footer", "0.3")
        .EndL();
    // "rId1" must match the Id written in the relationships part above. If one changes without the
    // other, the drawing is no longer linked.
    w.TagL("drawing").Attr("r:id", "rId1").EndL();
    w.End("chartsheet");
    return w.Close() && relsOk;
}

}  // namespace Xlsx
