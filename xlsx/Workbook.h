// The root of the spreadsheet writer: one workbook, its sheets, styles and shared strings,
// saved once as an .xlsx package.
//
// Every package part is written as a file into the workbook's private temporary folder
// and packed by Save, in registration order, with the ZIP writer. The temporary folder
// is gone when Save returns, whatever the outcome.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Chart.h"
#include "Chartsheet.h"
#include "Drawing.h"
#include "PathManager.h"
#include "SharedStrings.h"
#include "SheetNames.h"
#include "UniString.h"
#include "Worksheet.h"
#include "XlsxDef.h"

namespace Xlsx {

class XMLWriter;

class CWorkbook {
public:
    // An empty author falls back to USERNAME, then the login name, then "Unknown".
    explicit CWorkbook(const UniString& author = UniString());
    virtual ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // The title is made acceptable (NormalizeSheetName) and distinct from the other
    // sheets' titles; an empty title gives "Sheet " + the sheet's number.
    CWorksheet* AddSheet(const std::string& title, const std::vector<ColumnWidth>& widths, bool hideGrid);
    CWorksheet* CreateSheet(const UniString& title);
    CWorksheet* CreateSheet(const UniString& title, const std::vector<ColumnWidth>& widths, bool hideGrid);
    CWorksheet* CreateSheet(const UniString& title, uint32_t frozenColumns, uint32_t frozenRows);
    CWorksheet* CreateSheet(const UniString& title, uint32_t frozenColumns, uint32_t frozenRows,
                            const std::vector<ColumnWidth>& widths);

    // A chart anchored between two cells of one of this workbook's worksheets; the caller
    // then sets its diagram, axes and name and adds its series. Null for CHART_NONE or a
    // sheet of another workbook.
    CChart* AddChart(CWorksheet& sheet, DrawingPoint from, DrawingPoint to, EChartTypes type);
    // A sheet holding only a chart of the given type. Its name is the title made acceptable
    // as a sheet name and distinct from the other sheets' names ("Diagramm 1" when empty).
    // Null for CHART_NONE.
    CChartsheet* CreateChartSheet(const UniString& title, EChartTypes type);
    const std::vector<std::unique_ptr<CChart>>& Charts() const { return m_Charts; }
    const std::vector<std::unique_ptr<CChartsheet>>& Chartsheets() const { return m_Chartsheets; }

    StyleList& GetStyleList() { return m_Styles; }
    size_t AddStyle(Style& style) { return m_Styles.Add(style); }

    // A workbook-wide name for a range of one of this workbook's sheets; localSheet, when
    // given, limits the name to that sheet. False for a name readers refuse
    // (IsValidDefinedName), a foreign sheet or a range outside the sheet.
    bool DefineName(const std::string& name, const CWorksheet& sheet, CellCoord from, CellCoord to,
                    const std::string& comment = std::string(), const CWorksheet* localSheet = nullptr);

    // Writes the package to path (UTF-8). The file appears only complete: it is written
    // beside the target and renamed over it, so a failed save leaves no file and an
    // earlier file at the target untouched; a file that is replaced keeps its permissions.
    // A workbook is saved once.
    bool Save(const std::string& path);
    bool Save(const std::wstring& path);

    std::string GetFormatCodeString(const NumFormat& nf) const;
    static std::string CurrencySymbol();
    static const char* GetFormatCodeColor(ENumericStyleColor color);

    const UniString& GetAuthor() const { return m_Author; }
    const std::vector<std::unique_ptr<CWorksheet>>& Worksheets() const { return m_Worksheets; }
    const SharedStrings& GetSharedStrings() const { return m_SharedStrings; }
    PathManager& GetPathManager() { return *m_PathManager; }
    // The time written into the document properties; the time of Save when not set.
    void SetDocumentTime(time_t t) { m_DocumentTime = t; }

    // The part writers; each registers its part and returns false when it was not
    // written completely.
    bool SaveCore();
    bool SaveApp();
    bool SaveContentType();
    bool SaveChain();
    bool SaveTheme();
    bool SaveSharedStrings();
    bool SaveStyles();
    bool SaveWorkbook();

private:
    struct DefinedName {
        std::string comment;
        size_t localSheetId = 0;  // 0: workbook-wide
        const CWorksheet* sheet = nullptr;  // the range's sheet; its title is read at save time
        CellCoord from, to;
    };

    CWorksheet* InitWorkSheet(std::unique_ptr<CWorksheet> sheet, const UniString& title);
    CDrawing& CreateDrawing();
    bool HasFormulas() const;
    bool Pack(const std::string& path);

    void AddFontInfo(XMLWriter& w, const Font& font, const char* nameTag, int charset) const;
    void AddBorder(XMLWriter& w, const char* side, Border::BorderItem item) const;
    void AddNumberFormats(XMLWriter& w) const;
    void AddFonts(XMLWriter& w) const;
    void AddFills(XMLWriter& w) const;
    void AddBorders(XMLWriter& w) const;
    void AddCellStyleXfs(XMLWriter& w) const;
    void AddCellXfs(XMLWriter& w) const;

    std::vector<std::unique_ptr<CWorksheet>> m_Worksheets;
    std::vector<std::unique_ptr<CDrawing>> m_Drawings;
    std::vector<std::unique_ptr<CChart>> m_Charts;
    std::vector<std::unique_ptr<CChartsheet>> m_Chartsheets;
    std::vector<std::string> SheetTitles() const;
    SharedStrings m_SharedStrings;
    UniString m_Author;
    size_t m_NextSheetId = 1;
    size_t m_ActiveSheet = 0;
    StyleList m_Styles;
    mutable std::string m_CurrencySymbol;
    mutable bool m_CurrencyKnown = false;
    std::unique_ptr<PathManager> m_PathManager;
    std::map<std::string, DefinedName> m_DefinedNames;
    time_t m_DocumentTime = static_cast<time_t>(-1);
    bool m_Saved = false;
};

}  // namespace Xlsx
