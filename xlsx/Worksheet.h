// A worksheet part written while the caller fills it: rows and cells go to the part file
// as they are added; only what the tail of the part needs is kept (formula references,
// merged ranges, page breaks, the extent of the cells).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UniString.h"

namespace Xlsx {

class CDrawing;
class PathManager;
class SharedStrings;
class XMLWriter;

constexpr uint32_t kMaxRows = 1048576;   // rows 1 .. 1,048,576
constexpr uint32_t kMaxColumns = 16384;  // columns A .. XFD
constexpr size_t kMaxCellText = 32767;   // UTF-16 units a reader keeps in one cell
constexpr size_t kMaxFormula = 8192;     // characters of a formula a reader accepts
constexpr double kMaxRowHeight = 409;    // points

struct CellCoord {
    uint32_t row = 0;  // 1-based
    uint32_t col = 0;  // 0-based: 0 is column A

    CellCoord() = default;
    CellCoord(uint32_t r, uint32_t c) : row(r), col(c) {}

    std::string ToString() const;
    const char* ToString(char buffer[24]) const;
    std::string ToStringAbs() const;
    const char* ToStringAbs(char buffer[24]) const;
    // Bijective base 26: 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
    static std::string ColumnLetters(uint32_t col);
};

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
    static double FromGregorian(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0,
                                uint16_t minute = 0, uint16_t second = 0, uint16_t millisecond = 0);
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
    CWorksheet(size_t sheetId, CDrawing& drawing, PathManager& pathManager);
    CWorksheet(size_t sheetId, uint32_t frozenColumns, uint32_t frozenRows, CDrawing& drawing,
               PathManager& pathManager);
    CWorksheet(size_t sheetId, const std::vector<ColumnWidth>& widths, bool hideGrid, CDrawing& drawing,
               PathManager& pathManager);
    CWorksheet(size_t sheetId, uint32_t frozenColumns, uint32_t frozenRows, const std::vector<ColumnWidth>& widths,
               CDrawing& drawing, PathManager& pathManager);
    ~CWorksheet() override;

    const UniString& GetTitle() const override { return m_Title; }
    void SetTitle(const UniString& title) { m_Title = title; }
    void SetSharedStrings(SharedStrings* table) { m_SharedStrings = table; }

    // height <= 0: default height; past kMaxRowHeight or no number: default height, and
    // the save reports it.
    CWorksheet& BeginRow(double height = 0);
    CWorksheet& EndRow();

    // A text cell is always text, whatever it starts with; formulas go through AddFormula.
    // A text longer than readers accept in a cell (kMaxCellText) is refused, not cut.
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
    CWorksheet& AddCell(unsigned long value, size_t style = 0) { return AddCell(static_cast<unsigned long long>(value), style); }
    CWorksheet& AddCell(const CellDataTime& value);
    // formula without the leading "="; one longer than kMaxFormula is refused.
    CWorksheet& AddFormula(const char* formula, size_t style = 0);

    CWorksheet& MergeCells(CellCoord from, CellCoord to);
    CWorksheet& AddRowBreak(int id, int man, int max);
    CWorksheet& AddColumnBreak(int id, int man, int max);
    CWorksheet& ClearRowBreaks();
    CWorksheet& ClearColumBreaks();
    CWorksheet& SetMargin(const Margin& margin);
    CWorksheet& SetMargin(double left, double right, double top, double bottom, double header, double footer);
    void SetLandscape(bool landscape) { pageOrientation = landscape ? 1 : 0; }

    // A row with a spans hint (lastColumn is the 0-based index of its last cell); it
    // starts a row like BeginRow, and AddRowFooter ends it like EndRow.
    CWorksheet& AddRowHeader(size_t lastColumn, double height);
    CWorksheet& AddRowFooter() { return EndRow(); }

    void GetCurrentCellCoord(CellCoord& coord) const { coord = CellCoord(currentRow, currentColumn); }

    // Writes the tail and closes the part; false when a cell was refused (outside the
    // sheet's limits, out of order, or outside a row), when a column width, frozen pane,
    // row height or margin was refused, or when the part could not be written.
    bool Save();

    bool HasFormulas() const { return hasFormulas; }
    // The sheet has cell notes: it refers to their drawing and parts. Set by the workbook.
    bool HasComments() const { return hasComments; }
    void SetHasComments(bool value) { hasComments = value; }
    const std::vector<std::string>& FormulaReferences() const { return formulaReferences; }
    CDrawing& GetDrawing() { return m_Drawing; }
    // The cells' extent as written in the dimension element: "A1" for an empty sheet.
    std::string DimensionRef() const;
    bool HasRefusedCells() const { return m_Refused; }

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
    void WriteBreaks(const char* tag, const std::vector<RowBreak>& breaks);
    bool SaveSheetRels();

    // Checks the cell at the current position and takes it into the extent; false when
    // the cell is refused.
    bool AcceptCell();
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
    std::vector<std::string> formulaReferences;
    SharedStrings* m_SharedStrings = nullptr;
    std::list<std::string> mergedRanges;
    UniString m_Title;
    bool hasFormulas = false;
    bool hasComments = false;
    uint32_t currentRow = 0;
    bool rowOpen = false;
    std::vector<RowBreak> rowBreaks;
    std::vector<RowBreak> columnBreaks;
    Margin margins;
    bool hideGrid = false;
    uint32_t pageOrientation = 0;
    PathManager& m_PathManager;
    CDrawing& m_Drawing;

    uint64_t m_DimensionPos = 0;
    bool m_Refused = false;
    bool m_Saved = false;
    int64_t m_LastColumnInRow = -1;
    uint32_t m_MinRow = 0, m_MaxRow = 0, m_MinCol = 0, m_MaxCol = 0;
    bool m_HasCells = false;
    char m_RowDigits[12] = {};
    size_t m_RowDigitsLen = 0;
};

}  // namespace Xlsx
