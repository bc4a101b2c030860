#include "Worksheet.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>

#include "Drawing.h"
#include "PackageNames.h"
#include "PathManager.h"
#include "SharedStrings.h"
#include "XMLWriter.h"
#include "XlsxDef.h"

namespace Xlsx {

namespace {

// Room kept for the dimension's reference, which is known only once the sheet is complete:
// the longest a sheet can have, both corners of three letters and seven digits. An extent
// that starts lower or further right is longer than the whole sheet's "A1:XFD1048576".
constexpr std::string_view kLongestDimension = "XFC1048576:XFD1048576";
constexpr size_t kDimensionWidth = kLongestDimension.size();

// The paper-size code of A4 in a sheet's page set-up; every sheet is printed on A4.
constexpr const char* kPaperSizeA4 = "9";

// A simple cell is assembled in one buffer on the stack: the head `<c r="..." s="..." t="...">`
// with the longest reference, the longest style index and a type of up to three letters, then
// `<v>`, the value (at most XMLWriter::kMaxNumberLength characters; integers are shorter) and
// the closing tags, for which the value writer is told to leave room.
constexpr std::string_view kCellCloseTags = "</v></c>";
constexpr size_t kMaxCellHead = sizeof "<c r=\"\"" - 1 + CellCoord::kMaxColumnLetters + CellCoord::kMaxRowDigits +
                                sizeof " s=\"\"" - 1 + std::numeric_limits<size_t>::digits10 + 1 + sizeof " t=\"\"" -
                                1 + 3 + sizeof "><v>" - 1;
constexpr size_t kCellBufferSize = 160;
static_assert(kCellBufferSize >= kMaxCellHead + XMLWriter::kMaxNumberLength + kCellCloseTags.size());

size_t WriteLetters(uint32_t col, char* out)
{
    char tmp[CellCoord::kMaxColumnLetters];
    size_t n = 0;
    tmp[n++] = static_cast<char>('A' + col % 26);
    for (uint32_t rest = col / 26; rest > 0; rest = (rest - 1) / 26)
        tmp[n++] = static_cast<char>('A' + (rest - 1) % 26);
    for (size_t i = 0; i < n; ++i)
        out[i] = tmp[n - 1 - i];
    return n;
}

const char* FormatCoord(const CellCoord& c, char buffer[CellCoord::kTextBufferSize], bool absolute)
{
    char* p = buffer;
    if (absolute)
        *p++ = '$';
    p += WriteLetters(c.col, p);
    if (absolute)
        *p++ = '$';
    p = std::to_chars(p, buffer + CellCoord::kTextBufferSize - 1, c.row).ptr;
    *p = '\0';
    return buffer;
}

}  // namespace

std::string CellCoord::ColumnLetters(uint32_t col)
{
    char buf[kMaxColumnLetters];
    return std::string(buf, WriteLetters(col, buf));
}

std::string CellCoord::ToString() const
{
    char buf[kTextBufferSize];
    return FormatCoord(*this, buf, false);
}

const char* CellCoord::ToString(char buffer[kTextBufferSize]) const
{
    return FormatCoord(*this, buffer, false);
}

std::string CellCoord::ToStringAbs() const
{
    char buf[kTextBufferSize];
    return FormatCoord(*this, buf, true);
}

const char* CellCoord::ToStringAbs(char buffer[kTextBufferSize]) const
{
    return FormatCoord(*this, buffer, true);
}

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(unsigned y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr double kSecondsPerDay = 86400.0;
// From 1900-01-01 to 1970-01-01: 70 years with 17 leap days.
constexpr double kSeconds1900To1970 = 2208988800.0;
// The 1900 date system counts a 29 February 1900 that never was, as serial 60.
constexpr double kPhantomLeapDay = 60.0;
// Days since 1900-01-01 to serials after that day: 1900-01-01 is serial 1, plus the phantom day.
constexpr double kSerialOffset1900 = 2.0;

}  // namespace

// 64-bit seconds throughout, so times after January 2038 are right.
double CellDataTime::From_time_t(time_t t)
{
    struct tm local {};
    localtime_r(&t, &local);
    const int64_t days =
        DaysFromCivil(int64_t(local.tm_year) + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
    const int64_t seconds = days * 86400 + int64_t(local.tm_hour) * 3600 + int64_t(local.tm_min) * 60 + local.tm_sec;
    return (static_cast<double>(seconds) + kSeconds1900To1970) / kSecondsPerDay + kSerialOffset1900;
}

double CellDataTime::FromGregorian(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                   uint16_t second, uint16_t millisecond)
{
    static const unsigned DM[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year >= 10000 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59 ||
        millisecond > 999)
        return std::nan("");
    const unsigned monthLength = month == 2 && (IsLeap(year) || year == 1900) ? 29 : DM[month - 1];
    if (day < 1 || day > monthLength)
        return std::nan("");
    double serial;
    if (year == 1900 && month == 2 && day == 29) {
        serial = kPhantomLeapDay;
    } else {
        serial = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 31));
        if (serial >= kPhantomLeapDay)
            serial += 1;
    }
    return serial + (hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0) / kSecondsPerDay;
}

CWorksheet::CWorksheet(size_t sheetId, CDrawing& drawing, PathManager& pathManager)
    : CSheet(sheetId), m_PathManager(pathManager), m_Drawing(drawing)
{
    Init(0, 0, {}, false);
}

CWorksheet::CWorksheet(size_t sheetId, uint32_t frozenColumns, uint32_t frozenRows, CDrawing& drawing,
                       PathManager& pathManager)
    : CSheet(sheetId), m_PathManager(pathManager), m_Drawing(drawing)
{
    Init(frozenColumns, frozenRows, {}, false);
}

CWorksheet::CWorksheet(size_t sheetId, const std::vector<ColumnWidth>& widths, bool hide, CDrawing& drawing,
                       PathManager& pathManager)
    : CSheet(sheetId), m_PathManager(pathManager), m_Drawing(drawing)
{
    Init(0, 0, widths, hide);
}

CWorksheet::CWorksheet(size_t sheetId, uint32_t frozenColumns, uint32_t frozenRows,
                       const std::vector<ColumnWidth>& widths, CDrawing& drawing, PathManager& pathManager)
    : CSheet(sheetId), m_PathManager(pathManager), m_Drawing(drawing)
{
    Init(frozenColumns, frozenRows, widths, false);
}

CWorksheet::~CWorksheet()
{
    if (m_Writer)
        m_PathManager.StreamingEnded(*m_Writer);
}

XMLWriter& CWorksheet::Writer()
{
    m_PathManager.Streaming(*m_Writer);
    return *m_Writer;
}

void CWorksheet::Init(uint32_t x, uint32_t y, const std::vector<ColumnWidth>& widths, bool hide)
{
    m_Title = UniString("Sheet " + std::to_string(m_SheetId));
    m_HideGrid = hide;
    m_Writer = std::make_unique<XMLWriter>(
        m_PathManager.RegisterFile("/xl/worksheets/sheet" + std::to_string(m_SheetId) + ".xml"),
        m_PathManager.ErrorNote());
    XMLWriter& w = Writer();
    w.Tag("worksheet")
        .Attr("xmlns", ns_book)
        .Attr("xmlns:r", ns_book_r)
        .Attr("xmlns:mc", ns_mc)
        .Attr("mc:Ignorable", "x14ac")
        .Attr("xmlns:x14ac", ns_x14ac);
    // The extent is known only at the end; its place is kept and filled in by Save.
    w.Tag("dimension");
    m_DimensionPos = w.AttrReserved("ref", "A1", kDimensionWidth);
    w.End("dimension");
    // A pane that would start past the last row or column makes the part invalid; the
    // sheet is written without it and the save reports the loss.
    if (x >= kMaxColumns || y >= kMaxRows) {
        m_Refused = true;
        x = y = 0;
    }
    WriteSheetViews(x, y);
    WriteSheetFormatPr();
    WriteCols(widths);
    w.Tag("sheetData");
}

void CWorksheet::WriteSheetViews(uint32_t x, uint32_t y)
{
    XMLWriter& w = Writer();
    w.Tag("sheetViews");
    w.Tag("sheetView")
        .Attr("tabSelected", "0")
        .Attr("showGridLines", m_HideGrid ? "0" : "1")
        .Attr("workbookViewId", "0");
    if (x != 0 || y != 0)
        WritePane(x, y);
    w.End("sheetView");
    w.End("sheetViews");
}

void CWorksheet::WritePane(uint32_t x, uint32_t y)
{
    XMLWriter& w = Writer();
    const std::string topLeft = CellCoord(y + 1, x).ToString();
    const char* active = x && y ? "bottomRight" : y ? "bottomLeft" : "topRight";
    w.TagL("pane");
    if (x)
        w.Attr("xSplit", x);
    if (y)
        w.Attr("ySplit", y);
    w.Attr("topLeftCell", topLeft).Attr("activePane", active).Attr("state", "frozen").EndL();
    auto selection = [&w](const char* pane, const std::string& cell) {
        w.TagL("selection").Attr("pane", pane).Attr("activeCell", cell).Attr("sqref", cell).EndL();
    };
    if (x && y) {
        selection("topRight", CellCoord(y, x).ToString());
        selection("bottomLeft", CellCoord(y + 1, x - 1).ToString());
        selection("bottomRight", topLeft);
    } else {
        selection(active, topLeft);
    }
}

void CWorksheet::WriteSheetFormatPr()
{
    Writer().TagL("sheetFormatPr").Attr("defaultRowHeight", "15").Attr("x14ac:dyDescent", "0.25").EndL();
}

void CWorksheet::WriteCols(const std::vector<ColumnWidth>& widths)
{
    // Readers refuse a column range past XFD, running backwards or with a width that is no
    // number; such an entry is left out and the save reports it.
    std::vector<ColumnWidth> valid;
    for (const ColumnWidth& c : widths) {
        if (c.first <= c.last && c.last < kMaxColumns && std::isfinite(c.width) && c.width >= 0)
            valid.push_back(c);
        else
            m_Refused = true;
    }
    if (valid.empty())
        return;
    XMLWriter& w = Writer();
    w.Tag("cols");
    for (const ColumnWidth& c : valid)
        w.TagL("col").Attr("min", c.first + 1).Attr("max", c.last + 1).Attr("width", c.width).EndL();
    w.End("cols");
}

void CWorksheet::CloseRow()
{
    if (m_RowOpen) {
        Writer().End("row");
        m_RowOpen = false;
    }
}

CWorksheet& CWorksheet::BeginRow(double height)
{
    if (!m_Writer) {
        m_Refused = true;
        return *this;
    }
    CloseRow();
    ++m_CurrentRow;
    currentColumn = 0;
    m_LastColumnInRow = -1;
    if (m_CurrentRow > kMaxRows) {
        m_CurrentRow = kMaxRows + 1;  // stays past the limit; its cells are refused
        return *this;
    }
    m_RowDigitsLen = static_cast<size_t>(
        std::to_chars(m_RowDigits, m_RowDigits + sizeof m_RowDigits, m_CurrentRow).ptr - m_RowDigits);
    XMLWriter& w = Writer();
    w.Tag("row").Attr("r", m_CurrentRow).Attr("x14ac:dyDescent", "0.25");
    m_RowOpen = true;
    WriteRowHeight(height);
    return *this;
}

// Readers take row heights up to 409 points; a taller or non-numeric height would make
// them refuse the part, so the row keeps the default height and the save reports it.
void CWorksheet::WriteRowHeight(double height)
{
    if (height > 0 && height <= kMaxRowHeight)
        Writer().Attr("ht", height).Attr("customHeight", "1");
    else if (!(height <= 0))
        m_Refused = true;
}

CWorksheet& CWorksheet::AddRowHeader(size_t lastColumn, double height)
{
    BeginRow(0);
    if (m_RowOpen) {
        if (lastColumn < kMaxColumns)
            Writer().Attr("spans", "1:" + std::to_string(lastColumn + 1));
        else
            m_Refused = true;
        WriteRowHeight(height);
    }
    return *this;
}

CWorksheet& CWorksheet::EndRow()
{
    if (m_Writer)
        CloseRow();
    return *this;
}

bool CWorksheet::AcceptCell(size_t style)
{
    // A cell outside a row, past the sheet's limits or left of a cell already written
    // would make the part invalid, and so would a style the stylesheet does not hold; it
    // is refused and the save reports the loss.
    if (!m_Writer || !m_RowOpen || currentColumn >= kMaxColumns ||
        static_cast<int64_t>(currentColumn) <= m_LastColumnInRow || (m_Styles != nullptr && !m_Styles->Has(style))) {
        m_Refused = true;
        ++currentColumn;
        return false;
    }
    if (!m_HasCells) {
        m_MinRow = m_MaxRow = m_CurrentRow;
        m_MinCol = m_MaxCol = currentColumn;
        m_HasCells = true;
    } else {
        m_MaxRow = m_CurrentRow;  // rows only go forward
        if (currentColumn < m_MinCol)
            m_MinCol = currentColumn;
        if (currentColumn > m_MaxCol)
            m_MaxCol = currentColumn;
    }
    m_LastColumnInRow = currentColumn;
    return true;
}

size_t CWorksheet::CellReference(char* out) const
{
    const size_t n = WriteLetters(currentColumn, out);
    std::memcpy(out + n, m_RowDigits, m_RowDigitsLen);
    return n + m_RowDigitsLen;
}

bool CWorksheet::BeginCell(size_t style, const char* type)
{
    if (!AcceptCell(style))
        return false;
    char ref[CellCoord::kTextBufferSize];
    ref[CellReference(ref)] = '\0';
    XMLWriter& w = Writer();
    w.Tag("c").Attr("r", static_cast<const char*>(ref));
    if (style != 0)
        w.Attr("s", style);
    if (type != nullptr)
        w.Attr("t", type);
    return true;
}

void CWorksheet::EndCell()
{
    Writer().End("c");
    ++currentColumn;
}

// The whole element of a cell whose value needs no escaping, assembled in one piece and
// handed to the writer at once: nearly every cell of a large sheet takes this path, and
// it gives the same bytes as the element-by-element calls. value is null for an empty
// styled cell.
template <typename Format>
void CWorksheet::WriteSimpleCell(size_t style, const char* type, Format value)
{
    if (!AcceptCell(style))
        return;
    char buf[kCellBufferSize];
    char* p = buf;
    auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    put("<c r=\"");
    p += CellReference(p);
    *p++ = '"';
    if (style != 0) {
        put(" s=\"");
        p = std::to_chars(p, buf + sizeof buf, style).ptr;
        *p++ = '"';
    }
    if (type != nullptr) {
        put(" t=\"");
        put(type);
        *p++ = '"';
    }
    if constexpr (std::is_same_v<Format, std::nullptr_t>) {
        put("/>");
    } else {
        put("><v>");
        p = value(p, buf + sizeof buf - kCellCloseTags.size());
        put(kCellCloseTags);
    }
    Writer().Markup(std::string_view(buf, static_cast<size_t>(p - buf)));
    ++currentColumn;
}

CWorksheet& CWorksheet::AddCell(const char* text, size_t style)
{
    return AddText(text != nullptr ? std::string_view(text) : std::string_view(), style);
}

// The whole text, a NUL character included: it is written in the escaped form of any other
// control character rather than ending the text there.
CWorksheet& CWorksheet::AddText(std::string_view text, size_t style)
{
    if (text.empty()) {
        if (style != 0)
            WriteSimpleCell(style, nullptr, nullptr);
        else
            ++currentColumn;
        return *this;
    }
    assert(m_SharedStrings != nullptr && "m_sharedStrings != NULL");
    // Every byte is written as at most one unit, so only long texts need counting.
    if (m_SharedStrings == nullptr || (text.size() > kMaxCellText && XMLWriter::Utf16Units(text) > kMaxCellText)) {
        m_Refused = true;
        ++currentColumn;
        return *this;
    }
    // The text joins the table only once the cell is accepted.
    WriteSimpleCell(style, "s",
                    [this, text](char* p, char* end) { return std::to_chars(p, end, m_SharedStrings->Add(text)).ptr; });
    return *this;
}

CWorksheet& CWorksheet::AddCell(double value, size_t style)
{
    if (!std::isfinite(value)) {
        WriteSimpleCell(style, "e", [](char* p, char*) {
            std::memcpy(p, "#NUM!", 5);
            return p + 5;
        });
        return *this;
    }
    WriteSimpleCell(style, nullptr, [value](char* p, char* end) { return XMLWriter::WriteNumber(p, end, value); });
    return *this;
}

template <typename T>
CWorksheet& CWorksheet::AddInteger(T value, size_t style)
{
    WriteSimpleCell(style, nullptr, [value](char* p, char* end) { return std::to_chars(p, end, value).ptr; });
    return *this;
}

CWorksheet& CWorksheet::AddCell(int value, size_t style)
{
    return AddInteger(value, style);
}
CWorksheet& CWorksheet::AddCell(unsigned int value, size_t style)
{
    return AddInteger(value, style);
}
CWorksheet& CWorksheet::AddCell(long long value, size_t style)
{
    return AddInteger(value, style);
}
CWorksheet& CWorksheet::AddCell(unsigned long long value, size_t style)
{
    return AddInteger(value, style);
}

CWorksheet& CWorksheet::AddCell(const CellDataTime& value)
{
    return AddCell(value.value, value.style);
}

CWorksheet& CWorksheet::AddFormula(const char* formula, size_t style)
{
    if (formula != nullptr && *formula == '=')
        ++formula;
    if (formula == nullptr || *formula == '\0' || XMLWriter::Utf16Units(formula) > kMaxFormula) {
        m_Refused = true;
        ++currentColumn;
        return *this;
    }
    const uint32_t column = currentColumn;
    if (BeginCell(style, nullptr)) {
        Writer().TagOnlyContent("f", formula);
        EndCell();
        m_HasFormulas = true;
        m_FormulaReferences.push_back(CellCoord(m_CurrentRow, column).ToString());
    }
    return *this;
}

CWorksheet& CWorksheet::MergeCells(CellCoord from, CellCoord to)
{
    if (from.row == 0 || to.row == 0)
        return *this;
    const auto [topLeft, bottomRight] = OrderedCorners(from, to);
    const MergedRanges::Range range{topLeft.row, topLeft.col, bottomRight.row, bottomRight.col};
    if (range.bottom > kMaxRows || range.right >= kMaxColumns ||
        (range.top == range.bottom && range.left == range.right)) {
        m_Refused = true;
        return *this;
    }
    m_Merges.Add(range);
    return *this;
}

// The break's numbers are unsigned in the part and man is a flag; anything else would
// make readers refuse the part, so it is left out and the save reports it.
void CWorksheet::AddBreak(std::vector<RowBreak>& breaks, int id, int man, int max)
{
    if (id < 0 || max < 0 || (man != 0 && man != 1)) {
        m_Refused = true;
        return;
    }
    breaks.push_back(RowBreak{static_cast<uint32_t>(id), static_cast<uint32_t>(max), static_cast<uint32_t>(man)});
}

CWorksheet& CWorksheet::AddRowBreak(int id, int man, int max)
{
    AddBreak(m_RowBreaks, id, man, max);
    return *this;
}

CWorksheet& CWorksheet::AddColumnBreak(int id, int man, int max)
{
    AddBreak(m_ColumnBreaks, id, man, max);
    return *this;
}

CWorksheet& CWorksheet::ClearRowBreaks()
{
    m_RowBreaks.clear();
    return *this;
}

CWorksheet& CWorksheet::ClearColumBreaks()
{
    m_ColumnBreaks.clear();
    return *this;
}

// A margin that is negative or no number would make the part invalid; the earlier
// margins stay and the save reports it.
CWorksheet& CWorksheet::SetMargin(const Margin& margin)
{
    for (double m : {margin.left, margin.right, margin.top, margin.bottom, margin.header, margin.footer}) {
        if (!std::isfinite(m) || m < 0) {
            m_Refused = true;
            return *this;
        }
    }
    m_Margins = margin;
    return *this;
}

CWorksheet& CWorksheet::SetMargin(double left, double right, double top, double bottom, double header, double footer)
{
    return SetMargin(Margin{left, right, top, bottom, header, footer});
}

std::string CWorksheet::DimensionRef() const
{
    if (!m_HasCells)
        return "A1";
    const std::string first = CellCoord(m_MinRow, m_MinCol).ToString();
    if (m_MinRow == m_MaxRow && m_MinCol == m_MaxCol)
        return first;
    return first + ":" + CellCoord(m_MaxRow, m_MaxCol).ToString();
}

void CWorksheet::WriteMergeCells()
{
    const std::vector<MergedRanges::Range>& ranges = m_Merges.All();
    if (ranges.empty())
        return;
    XMLWriter& w = Writer();
    w.Tag("mergeCells").Attr("count", ranges.size());
    for (const MergedRanges::Range& range : ranges) {
        const std::string ref =
            CellCoord(range.top, range.left).ToString() + ":" + CellCoord(range.bottom, range.right).ToString();
        w.TagL("mergeCell").Attr("ref", ref).EndL();
    }
    w.End("mergeCells");
}

void CWorksheet::WritePageMargins()
{
    Writer()
        .TagL("pageMargins")
        .Attr("left", m_Margins.left)
        .Attr("right", m_Margins.right)
        .Attr("top", m_Margins.top)
        .Attr("bottom", m_Margins.bottom)
        .Attr("header", m_Margins.header)
        .Attr("footer", m_Margins.footer)
        .EndL();
}

void CWorksheet::WritePageSetup()
{
    Writer()
        .TagL("pageSetup")
        .Attr("paperSize", kPaperSizeA4)
        .Attr("orientation", m_PageOrientation == 1 ? "landscape" : "portrait")
        .EndL();
}

void CWorksheet::WriteBreaks(const char* tag, const std::vector<RowBreak>& breaks)
{
    if (breaks.empty())
        return;
    size_t manual = 0;
    for (const RowBreak& b : breaks)
        manual += b.man == 1;
    XMLWriter& w = Writer();
    w.Tag(tag).Attr("count", breaks.size()).Attr("manualBreakCount", manual);
    for (const RowBreak& b : breaks)
        w.TagL("brk").Attr("id", b.id).Attr("max", b.max).Attr("man", b.man).EndL();
    w.End(tag);
}

bool CWorksheet::Save()
{
    if (!m_Writer)
        return false;
    XMLWriter& w = Writer();
    CloseRow();
    w.End("sheetData");
    if (m_Merges.Overlap())
        m_Refused = true;
    WriteMergeCells();
    WritePageMargins();
    WritePageSetup();
    WriteBreaks("rowBreaks", m_RowBreaks);
    WriteBreaks("colBreaks", m_ColumnBreaks);
    const bool hasDrawing = !m_Drawing.Empty();
    if (hasDrawing)
        w.TagL("drawing").Attr("r:id", "rId1").EndL();
    if (m_HasComments)
        w.TagL("legacyDrawing").Attr("r:id", hasDrawing ? "rId2" : "rId1").EndL();
    w.End("worksheet");
    w.PatchReserved(m_DimensionPos, DimensionRef(), kDimensionWidth);
    bool ok = w.Close();
    m_PathManager.StreamingEnded(w);
    m_Writer.reset();
    if (hasDrawing || m_HasComments)
        ok = SaveSheetRels() && ok;
    return ok && !m_Refused;
}

bool CWorksheet::SaveSheetRels()
{
    XMLWriter w = m_PathManager.OpenPart("/xl/worksheets/_rels/sheet" + std::to_string(m_SheetId) + ".xml.rels");
    w.Tag("Relationships").Attr("xmlns", ns_relationships);
    size_t number = 1;
    if (!m_Drawing.Empty()) {
        w.TagL("Relationship")
            .Attr("Id", "rId1")
            .Attr("Type", type_drawing)
            .Attr("Target", "../drawings/drawing" + std::to_string(m_Drawing.GetIndex()) + ".xml")
            .EndL();
        number = 2;
    }
    if (m_HasComments) {
        const std::string id = std::to_string(m_SheetId);
        w.TagL("Relationship")
            .Attr("Id", "rId" + std::to_string(number))
            .Attr("Type", type_vml)
            .Attr("Target", "../drawings/vmlDrawing" + id + ".vml")
            .EndL();
        w.TagL("Relationship")
            .Attr("Id", "rId" + std::to_string(number + 1))
            .Attr("Type", type_comments)
            .Attr("Target", "../comments" + id + ".xml")
            .EndL();
    }
    w.End("Relationships");
    return w.Close();
}

}  // namespace Xlsx
