// A worksheet part written while the caller fills it: rows and cells go to the part file
// as they are added; only what the tail of the part needs is kept (formula references,
// merged ranges, page breaks, the extent of the cells).
//
// Because the sheet is streamed, it is filled in reading order: rows one after the other,
// and in each row cells from left to right. A call that would make the part invalid (a
// cell out of that order or past the sheet's limits, a text too long for a cell, a width,
// height or margin that is no number) is refused: nothing of it is written, the rest of the
// sheet still is, and Save reports the refusal with false, which makes the workbook's Save
// fail too. The fill calls return the sheet, so that a row reads as one chain:
//
// @code
//     Xlsx::CWorksheet* sheet = workbook.CreateSheet("Results");
//     sheet->BeginRow().AddCell("Concrete").AddCell(12850.5, amountStyle).EndRow();
//     sheet->BeginRow().AddCell("Steel").AddCell(4120.25, amountStyle).EndRow();
//     sheet->BeginRow().AddCell("Total").AddFormula("SUM(B1:B2)", amountStyle).EndRow();
// @endcode
//
// Sheets are made by CWorkbook (CreateSheet and its siblings), which gives them their part
// file, their drawing and the workbook's shared strings; the workbook saves them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MergedRanges.h"
#include "UniString.h"

namespace Xlsx {

class CDrawing;
class PathManager;
class SharedStrings;
class StyleList;
class XMLWriter;

constexpr uint32_t kMaxRows = 1048576;   // rows 1 .. 1,048,576
constexpr uint32_t kMaxColumns = 16384;  // columns A .. XFD
constexpr size_t kMaxCellText = 32767;   // UTF-16 units a reader keeps in one cell
constexpr size_t kMaxFormula = 8192;     // characters of a formula a reader accepts
constexpr double kMaxRowHeight = 409;    // points

struct CellCoord {
    uint32_t row = 0;  // 1-based
    uint32_t col = 0;  // 0-based: 0 is column A

    // Letters of the highest column a 32-bit index names: 26^7 exceeds 2^32.
    static constexpr size_t kMaxColumnLetters = 7;
    // Decimal digits of the highest 32-bit row number.
    static constexpr size_t kMaxRowDigits = 10;
    // What a caller's buffer for the two buffer forms below must hold: the $A$1 form of any
    // coordinate and the terminator. Callers declare buffers of this size; keep it.
    static constexpr size_t kTextBufferSize = 24;
    static_assert(kTextBufferSize >= 1 + kMaxColumnLetters + 1 + kMaxRowDigits + 1);

    CellCoord() = default;
    CellCoord(uint32_t r, uint32_t c) : row(r), col(c) {}

    std::string ToString() const;
    const char* ToString(char buffer[kTextBufferSize]) const;
    std::string ToStringAbs() const;
    const char* ToStringAbs(char buffer[kTextBufferSize]) const;
    // Bijective base 26: 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
    static std::string ColumnLetters(uint32_t col);
};

// The top left and the bottom right corner of the range between the corners a and b.
inline std::pair<CellCoord, CellCoord> OrderedCorners(CellCoord a, CellCoord b)
{
    return {CellCoord(std::min(a.row, b.row), std::min(a.col, b.col)),
            CellCoord(std::max(a.row, b.row), std::max(a.col, b.col))};
}

struct ColumnWidth {
    uint32_t first = 0;  // 0-based
    uint32_t last = 0;   // 0-based, inclusive
    float width = 0;
};

struct Margin {
    double left = 0.7, right = 0.7, top = 0.75, bottom = 0.75, header = 0.3, footer = 0.3;
};

struct RowBreak {
    uint32_t id = 0, max = 0, man = 0;
};
struct ColumnBreak {
    uint32_t id = 0, max = 0, man = 0;
};

struct CellDataTime {
    size_t style = 0;
    double value = 0;

    // Serial date-time of the 1900 date system, from a calendar time seen in local time.
    static double From_time_t(time_t t);
    // Serial date-time of the given moment; NaN when a component is out of range (the cell
    // then holds an error value rather than a wrong date).
    static double FromGregorian(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0, uint16_t minute = 0,
                                uint16_t second = 0, uint16_t millisecond = 0);
};

class CSheet {
public:
    explicit CSheet(size_t sheetId) : m_SheetId(sheetId) {}
    virtual ~CSheet() = default;
    virtual const UniString& GetTitle() const = 0;
    size_t GetSheetId() const { return m_SheetId; }

protected:
    size_t m_SheetId;
};

class CWorksheet : public CSheet {
public:
    // Opens the part file and writes the head of the part: the sheet view with the frozen
    // panes (columns left of and rows above the first scrolling cell; 0 for none) and the
    // column widths. A pane at or past the last column or row is left out, and so is a width
    // entry whose range runs backwards or past column XFD or whose width is negative or not
    // a finite number; Save then reports the refusal.
    CWorksheet(size_t sheetId, CDrawing& drawing, PathManager& pathManager);
    CWorksheet(size_t sheetId, uint32_t frozenColumns, uint32_t frozenRows, CDrawing& drawing,
               PathManager& pathManager);
    CWorksheet(size_t sheetId, const std::vector<ColumnWidth>& widths, bool hideGrid, CDrawing& drawing,
               PathManager& pathManager);
    CWorksheet(size_t sheetId, uint32_t frozenColumns, uint32_t frozenRows, const std::vector<ColumnWidth>& widths,
               CDrawing& drawing, PathManager& pathManager);
    ~CWorksheet() override;

    const UniString& GetTitle() const override { return m_Title; }
    // The workbook gives the title when it makes the sheet; a title set later is taken as
    // it is, and the workbook's Save fails for one readers refuse (see CWorkbook::Save).
    void SetTitle(const UniString& title)
    {
        const UniString before = m_Title;
        m_Title = title;
        if (m_Retitled)
            m_Retitled(before);
    }
    void SetSharedStrings(SharedStrings* table) { m_SharedStrings = table; }
    // The workbook's styles, whose indexes alone cells take; a sheet without them (not made
    // by a workbook) takes any index.
    void SetStyleList(const StyleList* styles) { m_Styles = styles; }

    // Ends the open row, if any, and starts the next one (the first call starts row 1), its
    // first cell in column A. height in points; <= 0: the default height; above
    // kMaxRowHeight or no number: the default height, and Save reports the refusal. A row
    // past kMaxRows is not started: its cells are refused. After Save, rows and cells are
    // refused.
    CWorksheet& BeginRow(double height = 0);
    // Ends the open row; without one it does nothing.
    CWorksheet& EndRow();

    // The AddCell and AddFormula calls write one cell at currentColumn of the open row, then
    // move currentColumn one to the right; style is an index AddStyle returned (0: the
    // default). A cell is refused, with the column still moving on, when no row is open, when
    // its column is past XFD or not right of the row's last written cell, when its style is
    // not one the workbook handed out (StyleList::kRefused included), or once the sheet is
    // saved.
    //
    // A text cell is always text, whatever it starts with; formulas go through AddFormula.
    // The text (UTF-8) joins the workbook's shared strings. Also refused: a text longer than
    // readers accept in a cell (kMaxCellText UTF-16 units as written, each byte that is not
    // UTF-8 written as U+FFFD, one unit), which is never cut. A sheet not
    // made by a workbook has no shared strings: a text there stops a debug build and is
    // refused otherwise. A null or empty text writes an empty cell when a style is given and
    // only moves the column otherwise.
    CWorksheet& AddCell(const char* text, size_t style = 0);
    CWorksheet& AddCell(const std::string& text, size_t style = 0) { return AddText(text, style); }
    // A number that is not finite cannot be stored as a number; it becomes the error
    // value #NUM!.
    CWorksheet& AddCell(double value, size_t style = 0);
    CWorksheet& AddCell(float value, size_t style = 0) { return AddCell(static_cast<double>(value), style); }
    CWorksheet& AddCell(int value, size_t style = 0);
    CWorksheet& AddCell(unsigned int value, size_t style = 0);
    CWorksheet& AddCell(long long value, size_t style = 0);
    CWorksheet& AddCell(unsigned long long value, size_t style = 0);
    CWorksheet& AddCell(long value, size_t style = 0) { return AddCell(static_cast<long long>(value), style); }
    CWorksheet& AddCell(unsigned long value, size_t style = 0)
    {
        return AddCell(static_cast<unsigned long long>(value), style);
    }
    CWorksheet& AddCell(const CellDataTime& value);
    // A cell holding a formula, with or without its leading "=" (no cached value: readers
    // compute it, and the workbook gets a calculation chain). Also refused: a null or empty
    // formula and one longer than kMaxFormula UTF-16 units. The formula is not parsed.
    CWorksheet& AddFormula(const char* formula, size_t style = 0);

    // Merges the range between the corners from and to, given in any order (it is written
    // top left to bottom right); its cells may be written before or after. A range with row
    // 0 in it is ignored. Refused: a range past the sheet's limits, a single cell, and a
    // range that overlaps one merged before (readers drop such merges when they repair the
    // file).
    CWorksheet& MergeCells(CellCoord from, CellCoord to);
    // Page breaks, written as given into the part's break elements (id, man, max). A break
    // with a negative id or max, or with man other than 0 or 1 (a flag), is refused.
    CWorksheet& AddRowBreak(int id, int man, int max);
    CWorksheet& AddColumnBreak(int id, int man, int max);
    CWorksheet& ClearRowBreaks();
    CWorksheet& ClearColumBreaks();
    // Page margins in inches. A set with a negative margin or one that is no number is
    // refused whole: the earlier margins stay.
    CWorksheet& SetMargin(const Margin& margin);
    CWorksheet& SetMargin(double left, double right, double top, double bottom, double header, double footer);
    void SetLandscape(bool landscape) { m_PageOrientation = landscape ? 1 : 0; }

    // A row with a spans hint (lastColumn is the 0-based index of its last cell); it
    // starts a row like BeginRow, and AddRowFooter ends it like EndRow. A lastColumn past
    // XFD is refused; the row is started without the hint.
    CWorksheet& AddRowHeader(size_t lastColumn, double height);
    CWorksheet& AddRowFooter() { return EndRow(); }

    void GetCurrentCellCoord(CellCoord& coord) const { coord = CellCoord(m_CurrentRow, currentColumn); }

    // Ends the open row, writes the tail of the part (merged ranges, margins, page setup,
    // breaks, the references to the drawing and the notes) and the cells' extent, closes the
    // part and writes its relationships when it has a drawing or notes. Called by the
    // workbook's Save. False when:
    //   - the sheet was saved before;
    //   - anything was refused since the sheet was made: a cell (see AddCell), a frozen pane
    //     or column width (see the constructor), a row height or spans hint, a merged range
    //     (see MergeCells), a page break or a set of margins;
    //   - the part or its relationships could not be written completely (no temporary
    //     folder, a full disk, a failed close).
    // Everything that was accepted is written either way.
    bool Save();

    bool HasFormulas() const { return m_HasFormulas; }
    // The sheet has cell notes: it refers to their drawing and parts. Set by the workbook.
    bool HasComments() const { return m_HasComments; }
    void SetHasComments(bool value) { m_HasComments = value; }
    const std::vector<std::string>& FormulaReferences() const { return m_FormulaReferences; }
    CDrawing& GetDrawing() { return m_Drawing; }
    // The cells' extent as written in the dimension element: "A1" for an empty sheet.
    std::string DimensionRef() const;
    // Something was refused so far (any of the refusals Save reports, not only cells).
    bool HasRefusedCells() const { return m_Refused || m_Merges.Overlap(); }

    // 0-based column of the next cell; a caller may advance it to leave cells empty.
    uint32_t currentColumn = 0;

private:
    CWorksheet& AddText(std::string_view text, size_t style);
    // The part's writer, holding its file: every write goes through here (see
    // PathManager::Streaming).
    XMLWriter& Writer();
    void Init(uint32_t frozenColumns, uint32_t frozenRows, const std::vector<ColumnWidth>& widths, bool hideGrid);
    void WriteSheetViews(uint32_t x, uint32_t y);
    void WritePane(uint32_t x, uint32_t y);
    void WriteSheetFormatPr();
    void WriteCols(const std::vector<ColumnWidth>& widths);
    void WriteMergeCells();
    void WritePageMargins();
    void WritePageSetup();
    void AddBreak(std::vector<RowBreak>& breaks, int id, int man, int max);
    void WriteBreaks(const char* tag, const std::vector<RowBreak>& breaks);
    bool SaveSheetRels();

    // Checks the cell at the current position and its style and takes it into the extent;
    // false when the cell is refused.
    bool AcceptCell(size_t style);
    void WriteRowHeight(double height);
    // The A1 reference of the current position, not terminated; returns its length.
    size_t CellReference(char* out) const;
    // Checks the cell and starts its element; false when the cell is refused.
    bool BeginCell(size_t style, const char* type);
    void EndCell();
    template <typename Format>
    void WriteSimpleCell(size_t style, const char* type, Format value);
    template <typename T>
    CWorksheet& AddInteger(T value, size_t style);
    void CloseRow();

    std::unique_ptr<XMLWriter> m_Writer;
    std::vector<std::string> m_FormulaReferences;
    SharedStrings* m_SharedStrings = nullptr;
    const StyleList* m_Styles = nullptr;
    MergedRanges m_Merges;
    UniString m_Title;
    // Told by SetTitle of the title before, once the workbook has made the sheet, so that the
    // titles the workbook hands out and finds sheets by stay those the sheets carry.
    friend class CWorkbook;
    std::function<void(const UniString& before)> m_Retitled;
    bool m_HasFormulas = false;
    bool m_HasComments = false;
    uint32_t m_CurrentRow = 0;
    bool m_RowOpen = false;
    std::vector<RowBreak> m_RowBreaks;
    std::vector<RowBreak> m_ColumnBreaks;
    Margin m_Margins;
    bool m_HideGrid = false;
    uint32_t m_PageOrientation = 0;
    PathManager& m_PathManager;
    CDrawing& m_Drawing;

    uint64_t m_DimensionPos = 0;
    bool m_Refused = false;
    bool m_Saved = false;
    int64_t m_LastColumnInRow = -1;
    uint32_t m_MinRow = 0, m_MaxRow = 0, m_MinCol = 0, m_MaxCol = 0;
    bool m_HasCells = false;
    char m_RowDigits[CellCoord::kMaxRowDigits] = {};  // the open row's number, written once per row
    size_t m_RowDigitsLen = 0;
};

}  // namespace Xlsx
