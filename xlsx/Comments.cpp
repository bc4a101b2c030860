// Cell comments: per sheet, a comments part with the formatted text and a legacy VML
// drawing with the note boxes that spreadsheet applications show.
#include "Comments.h"

#include <algorithm>
#include <string_view>

#include "PackageNames.h"
#include "PathManager.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// The id of the workbook's first note shape ("_x0000_s1001").
constexpr unsigned kFirstShapeId = 1001;

// One number per cell of the workbook: the row takes 21 bits (up to kMaxRows), the column
// 14 (below kMaxColumns), the sheet id the rest.
uint64_t CommentCell(size_t sheetId, CellCoord cell)
{
    static_assert(kMaxRows < (1u << 21) && kMaxColumns <= (1u << 14));
    return (uint64_t(sheetId) << 35) | (uint64_t(cell.row) << 14) | cell.col;
}

}  // namespace

void Comment::Clear()
{
    runs.clear();
    cell = CellCoord(1, 0);
    fillColor = "#FFEFD5";
    isHidden = true;
    box = Box();
}

bool CWorkbook::AddCellComment(CWorksheet& sheet, const Comment& comment)
{
    if (!OwnsSheet(&sheet) || comment.cell.row == 0 || comment.cell.row > kMaxRows || comment.cell.col >= kMaxColumns)
        return false;
    // A cell holds one note; a second one would make readers repair the file.
    const uint64_t cell = CommentCell(sheet.GetSheetId(), comment.cell);
    if (m_CommentCells.count(cell) != 0)
        return false;
    // A run's font goes into the comments part as the stylesheet's fonts do, in the form
    // the schema takes.
    Comment kept = comment;
    for (auto& [font, text] : kept.runs)
        if (!NormalizeFont(font))
            return false;
    kept.sheetIndex = sheet.GetSheetId();
    m_Comments.push_back(std::move(kept));
    m_CommentCells.insert(cell);
    sheet.SetHasComments(true);
    return true;
}

bool CWorkbook::AddCellComment(CWorksheet& sheet, CellCoord cell, const UniString& text)
{
    Comment comment;
    comment.cell = cell;
    Font font;
    font.size = 9;  // the look of a note a spreadsheet application makes itself
    font.name = "Tahoma";
    comment.runs.emplace_back(font, text);
    return AddCellComment(sheet, comment);
}

bool CWorkbook::SaveComments()
{
    if (m_Comments.empty())
        return true;
    // Stable, so that a sheet's comments keep the order in which they were added.
    std::stable_sort(m_Comments.begin(), m_Comments.end(),
                     [](const Comment& a, const Comment& b) { return a.sheetIndex < b.sheetIndex; });
    bool ok = true;
    std::vector<const Comment*> group;
    for (size_t i = 0; i < m_Comments.size(); ++i) {
        group.push_back(&m_Comments[i]);
        if (i + 1 == m_Comments.size() || m_Comments[i + 1].sheetIndex != m_Comments[i].sheetIndex) {
            ok = SaveCommentList(group) && ok;
            group.clear();
        }
    }
    return ok;
}

bool CWorkbook::SaveCommentList(const std::vector<const Comment*>& group)
{
    if (group.empty())
        return true;
    const std::string n = std::to_string(group.front()->sheetIndex);
    bool ok;
    {
        XMLWriter w = m_PathManager->OpenPart("/xl/comments" + n + ".xml");
        w.Tag("comments").Attr("xmlns", ns_book);
        w.Tag("authors").Tag("author").CellText(m_Author.Utf8()).End("author").End("authors");
        w.Tag("commentList");
        for (const Comment* comment : group)
            AddComment(w, *comment);
        w.End("commentList");
        w.End("comments");
        ok = w.Close();
    }

    XMLWriter w = m_PathManager->OpenPart("/xl/drawings/vmlDrawing" + n + ".vml");
    w.Tag("xml")
        .Attr("xmlns:v", "urn:schemas-microsoft-com:vml")
        .Attr("xmlns:o", "urn:schemas-microsoft-com:office:office")
        .Attr("xmlns:x", "urn:schemas-microsoft-com:office:excel");
    w.Tag("o:shapelayout").Attr("v:ext", "edit");
    w.TagL("o:idmap").Attr("v:ext", "edit").Attr("data", 1).EndL();
    w.End("o:shapelayout");
    w.Tag("v:shapetype")
        .Attr("id", "_x0000_t202")
        .Attr("coordsize", "21600,21600")
        .Attr("o:spt", 202)
        .Attr("path", "m,l,21600r21600,l21600,xe");
    w.TagL("v:stroke").Attr("joinstyle", "miter").EndL();
    w.TagL("v:path").Attr("gradientshapeok", "t").Attr("o:connecttype", "rect").EndL();
    w.End("v:shapetype");
    for (const Comment* comment : group)
        AddCommentDrawing(w, *comment);
    w.End("xml");
    return w.Close() && ok;
}

void CWorkbook::AddComment(XMLWriter& w, const Comment& comment) const
{
    w.Tag("comment").Attr("ref", comment.cell.ToString()).Attr("authorId", 0);
    w.Tag("text");
    // Readers may join the runs before they decode the note's text.
    std::string joined;
    for (const auto& run : comment.runs)
        joined += run.second.Utf8();
    size_t end = 0;
    for (const auto& [font, text] : comment.runs) {
        end += text.Utf8().size();
        w.Tag("r");
        w.Tag("rPr");
        AddFontInfo(w, font, "rFont", 1);
        w.End("rPr");
        w.Tag("t").CellText(text.Utf8(), std::string_view(joined).substr(end)).End("t");
        w.End("r");
    }
    w.End("text");
    w.End("comment");
}

void CWorkbook::AddCommentDrawing(XMLWriter& w, const Comment& comment)
{
    // Note shapes are numbered from 1001 up across the workbook, so no two share an id.
    const std::string id = "_x0000_s" + std::to_string(++m_CommentShapeCounter + kFirstShapeId - 1);
    std::string style;
    const Comment::Box& box = comment.box;
    if (box.x >= 0 && box.y >= 0 && box.width >= 1 && box.height >= 1)
        style = "position:absolute; margin-left:" + std::to_string(box.x) + "pt;margin-top:" + std::to_string(box.y) +
                "pt;width:" + std::to_string(box.width) + "pt;height:" + std::to_string(box.height) + "pt; z-index:2";
    if (comment.isHidden)
        style += ";visibility:hidden";
    const bool lineFeed = std::any_of(comment.runs.begin(), comment.runs.end(), [](const auto& run) {
        return run.second.Utf8().find('\n') != std::string::npos;
    });
    if (lineFeed)
        style += ";mso-wrap-style:tight";

    w.Tag("v:shape")
        .Attr("id", id)
        .Attr("type", "#_x0000_t202")
        .Attr("style", style)
        .Attr("fillcolor", comment.fillColor)
        .Attr("o:insetmode", "auto");
    w.TagL("v:fill").Attr("color2", comment.fillColor).EndL();
    w.TagL("v:shadow").Attr("on", "t").Attr("color", "black").Attr("obscured", "t").EndL();
    w.TagL("v:path").Attr("o:connecttype", "none").EndL();
    w.Tag("v:textbox").Attr("style", "mso-direction-alt:auto");
    w.TagL("div").Attr("style", "text-align:left").EndL();
    w.End("v:textbox");
    w.Tag("x:ClientData").Attr("ObjectType", "Note");
    w.TagL("x:MoveWithCells").EndL();
    w.TagL("x:SizeWithCells").EndL();
    w.TagOnlyContent("x:AutoFill", "False");
    w.TagOnlyContent("x:Row", comment.cell.row - 1);
    w.TagOnlyContent("x:Column", comment.cell.col);
    w.End("x:ClientData");
    w.End("v:shape");
}

}  // namespace Xlsx
