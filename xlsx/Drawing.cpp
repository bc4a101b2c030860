/*
 * Collects the charts and pictures of one drawing and writes them as two package parts, a
 * relationships part and the drawing part itself. AddObject checks each object's anchor kind
 * against the pointer it carries, then appends it. Save writes both parts from that list. An
 * object's place in the list fixes its number, so the relationship id (rId1, rId2, ...) and the
 * shape id and r:id in the drawing stay in step. Charts and images are held only as pointers and
 * are dereferenced during Save, so they must still exist then.
 */
#include "Drawing.h"

#include <string>

#include "Chart.h"
#include "Image.h"
#include "PackageNames.h"
#include "PathManager.h"
#include "XMLWriter.h"

namespace Xlsx {

bool CDrawing::AddObject(const DrawingInfo& info)
{
    const bool isChart = info.anchorKind == ChartAbsolute || info.anchorKind == ChartTwoCell;
    const bool isPicture = info.anchorKind == PictureOneCell || info.anchorKind == PictureTwoCell;
    // An object is accepted only when its kind matches the one pointer it sets. A chart kind needs
    // a chart and no image, and a picture kind needs an image and no chart. Any other anchorKind
    // value is refused.
    if ((isChart && (info.chart == nullptr || info.image != nullptr)) ||
        (isPicture && (info.image == nullptr || info.chart != nullptr)) || (!isChart && !isPicture))
        return false;
    m_Objects.push_back(info);
    return true;
}

bool CDrawing::Save()
{
    if (m_Objects.empty())
        return true;
    // Both parts are written before the results are combined, so a failure in the relationships
    // part still leaves the drawing part attempted.
    const bool rels = SaveDrawingRels();
    const bool drawing = SaveDrawing();
    return rels && drawing;
}

bool CDrawing::SaveDrawingRels()
{
    XMLWriter w = m_PathManager.OpenPart("/xl/drawings/_rels/drawing" + std::to_string(m_Index) + ".xml.rels");
    w.Tag("Relationships").Attr("xmlns", ns_relationships);
    // Relationship i + 1 belongs to the object at index i, and SaveDrawing counts id from 1 in the
    // same order. So the third object gets rId3 here, and id 3 with r:id rId3 in the drawing.
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        const DrawingInfo& info = m_Objects[i];
        // AddObject guarantees an image whenever there is no chart, so the other branch can
        // dereference image.
        const bool isChart = info.chart != nullptr;
        w.TagL("Relationship")
            .Attr("Id", "rId" + std::to_string(i + 1))
            .Attr("Type", isChart ? type_chart : type_image)
            .Attr("Target", isChart ? "../charts/chart" + std::to_string(info.chart->GetIndex()) + ".xml"
                                    : "../media/" + info.image->GetMediaName())
            .EndL();
    }
    w.End("Relationships");
    return w.Close();
}

void CDrawing::SaveChartPoint(XMLWriter& w, const char* tag, const DrawingPoint& point)
{
    w.Tag(tag)
        .TagOnlyContent("xdr:col", point.col)
        .TagOnlyContent("xdr:colOff", point.colOff)
        .TagOnlyContent("xdr:row", point.row)
        .TagOnlyContent("xdr:rowOff", point.rowOff)
        .End(tag);
}

void CDrawing::SaveChartSection(XMLWriter& w, const CChart* chart, int id)
{
    // The frame's transform is all zeros; the chart's place on the sheet comes from the enclosing
    // anchor.
    w.Tag("xdr:graphicFrame").Attr("macro", "");
    w.Tag("xdr:nvGraphicFramePr");
    w.TagL("xdr:cNvPr").Attr("id", id).Attr("name", chart->GetName()).EndL();
    w.Tag("xdr:cNvGraphicFramePr").TagL("a:graphicFrameLocks").Attr("noGrp", "1").EndL().End("xdr:cNvGraphicFramePr");
    w.End("xdr:nvGraphicFramePr");
    w.Tag("xdr:xfrm");
    w.TagL("a:off").Attr("x", "0").Attr("y", "0").EndL();
    w.TagL("a:ext").Attr("cx", "0").Attr("cy", "0").EndL();
    w.End("xdr:xfrm");
    w.Tag("a:graphic").Tag("a:graphicData").Attr("uri", ns_c);
    w.TagL("c:chart").Attr("xmlns:c", ns_c).Attr("xmlns:r", ns_book_r).Attr("r:id", "rId" + std::to_string(id)).EndL();
    w.End("a:graphicData").End("a:graphic");
    w.End("xdr:graphicFrame");
    w.TagL("xdr:clientData").EndL();
}

void CDrawing::SaveImageSection(XMLWriter& w, const CImage* image, int id)
{
    w.Tag("xdr:pic");
    w.Tag("xdr:nvPicPr");
    w.TagL("xdr:cNvPr").Attr("id", id).Attr("name", image->GetMediaName()).EndL();
    w.Tag("xdr:cNvPicPr").TagL("a:picLocks").Attr("noChangeAspect", "1").EndL().End("xdr:cNvPicPr");
    w.End("xdr:nvPicPr");
    w.Tag("xdr:blipFill");
    // The picture is found through relationship rId<id>, the image entry written at the same
    // position in the rels part.
    w.TagL("a:blip").Attr("xmlns:r", ns_relationships_chart).Attr("r:embed", "rId" + std::to_string(id)).EndL();
    w.Tag("a:stretch").TagL("a:fillRect").EndL().End("a:stretch");
    w.End("xdr:blipFill");
    w.Tag("xdr:spPr").Tag("a:prstGeom").Attr("prst", "rect").TagL("a:avLst").EndL().End("a:prstGeom").End("xdr:spPr");
    w.End("xdr:pic");
    w.TagL("xdr:clientData").EndL();
}

bool CDrawing::SaveDrawing()
{
    XMLWriter w = m_PathManager.OpenPart("/xl/drawings/drawing" + std::to_string(m_Index) + ".xml");
    w.Tag("xdr:wsDr").Attr("xmlns:xdr", ns_xdr).Attr("xmlns:a", ns_a);
    int id = 0;
    for (const DrawingInfo& info : m_Objects) {
        ++id;
        switch (info.anchorKind) {
            case ChartAbsolute:
                // An absolute anchor ignores from and to: every such chart is placed at the origin
                // with the same fixed extent.
                w.Tag("xdr:absoluteAnchor");
                w.TagL("xdr:pos").Attr("x", "0").Attr("y", "0").EndL();
                w.TagL("xdr:ext").Attr("cx", "9312088").Attr("cy", "6084794").EndL();
                SaveChartSection(w, info.chart, id);
                w.End("xdr:absoluteAnchor");
                break;
            case ChartTwoCell:
                w.Tag("xdr:twoCellAnchor");
                SaveChartPoint(w, "xdr:from", info.from);
                SaveChartPoint(w, "xdr:to", info.to);
                SaveChartSection(w, info.chart, id);
                w.End("xdr:twoCellAnchor");
                break;
            case PictureOneCell:
                // Only a two-cell anchor may say how it moves with the cells; readers that
                // check the schema refuse the attribute here.
                w.Tag("xdr:oneCellAnchor");
                SaveChartPoint(w, "xdr:from", info.from);
                w.TagL("xdr:ext").Attr("cx", info.to.col).Attr("cy", info.to.row).EndL();
                SaveImageSection(w, info.image, id);
                w.End("xdr:oneCellAnchor");
                break;
            case PictureTwoCell:
                w.Tag("xdr:twoCellAnchor");
                SaveChartPoint(w, "xdr:from", info.from);
                SaveChartPoint(w, "xdr:to", info.to);
                SaveImageSection(w, info.image, id);
                w.End("xdr:twoCellAnchor");
                break;
            // AddObject refuses any other kind and is the only way objects reach the list, so no
            // stored object lands here.
            default: break;
        }
    }
    w.End("xdr:wsDr");
    return w.Close();
}

}  // namespace Xlsx
