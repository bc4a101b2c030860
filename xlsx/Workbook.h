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
#include "Comments.h"
#include "Drawing.h"
#include "Image.h"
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

    // Pictures, kept once per path and copied into the package. A two-cell picture covers
    // from..to; a one-cell picture has its pixel size times the scales (percent). False,
    // with nothing kept, for a file that is missing, of a type other than GIF, JPEG, PNG
    // or TIFF, damaged or of no size, or that cannot be copied; for an anchor outside the
    // sheet or a to before from; for a zero scale or an extent that does not fit.
    bool AddImage(CWorksheet& sheet, const std::string& path, DrawingPoint from, DrawingPoint to);
    bool AddImage(CWorksheet& sheet, const std::string& path, DrawingPoint topLeft, uint16_t xScale,
                  uint16_t yScale);
    bool AddImage(CWorksheet& sheet, const std::wstring& path, DrawingPoint from, DrawingPoint to);
    bool AddImage(CWorksheet& sheet, const std::wstring& path, DrawingPoint topLeft, uint16_t xScale,
                  uint16_t yScale);
    CImage* CreateImage(const std::string& path);
    const std::vector<std::unique_ptr<CImage>>& Images() const { return m_Images; }

    // A note on a cell of one of this workbook's sheets. False for a foreign sheet, a cell
    // outside the sheet or a cell that has a note already.
    bool AddCellComment(CWorksheet& sheet, const Comment& comment);
    bool AddCellComment(CWorksheet& sheet, CellCoord cell, const UniString& text);
    const std::vector<Comment>& Comments() const { return m_Comments; }

    // Defined names: a constant, a cell, a range or a formula (a leading "=" is dropped).
    // scope, when given, limits the name to that sheet. False, with nothing added, for a
    // name readers refuse (IsValidDefinedName), a name already defined (in any letter
    // case; the first stays), a foreign sheet, a cell outside the sheet, a value that is
    // not finite, or an empty or overlong formula.
    bool AddDefinedName(const UniString& name, double value, const UniString& comment = UniString(),
                        const CSheet* scope = nullptr);
    bool AddDefinedName(const UniString& name, const CSheet* sheet, CellCoord cell,
                        const UniString& comment = UniString(), const CSheet* scope = nullptr);
    bool AddDefinedName(const UniString& name, const CSheet* sheet, CellCoord from, CellCoord to,
                        const UniString& comment = UniString(), const CSheet* scope = nullptr);
    bool AddDefinedName(const UniString& name, const UniString& formula, const UniString& comment = UniString(),
                        const CSheet* scope = nullptr);

    // A new sheet placed in the sheet list right after the first sheet titled afterTitle,
    // or at the end when there is none.
    CWorksheet* AddSheetAfter(const std::string& title, const std::string& afterTitle);

    struct DefinedName {
        const CSheet* sheet = nullptr;  // prefixes the formula with its title at save time
        const CSheet* scope = nullptr;  // null: the whole workbook
        std::string comment;
        std::string formula;  // without sheet and "="; empty for a DefineName range
        CellCoord from, to;   // the DefineName range
        std::string GetFormula() const;
    };
    const std::map<std::string, DefinedName>& DefinedNames() const { return m_DefinedNames; }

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
    bool SaveComments();
    bool SaveCommentList(const std::vector<const Comment*>& group);
    void AddComment(XMLWriter& w, const Comment& comment) const;
    void AddCommentDrawing(XMLWriter& w, const Comment& comment);
    void AddImagesExtensions(XMLWriter& w) const;

private:
    bool OwnsSheet(const CSheet* sheet) const;
    struct ImageProbe {
        std::string extension;  // lower case, with the dot
        uint32_t type = 0;
        uint16_t width = 0, height = 0;
    };
    CImage* FindImage(const std::string& path) const;
    bool ProbeImage(const std::string& path, ImageProbe& probe) const;
    CImage* RegisterProbedImage(const std::string& path, const ImageProbe& probe);
    // The sheets in id order (nulls dropped) with the AddSheetAfter placements applied.
    std::vector<const CSheet*> WorksheetsById() const;
    std::vector<const CSheet*> TabOrder(std::vector<const CSheet*> byId) const;
    bool InsertDefinedName(const UniString& name, DefinedName entry, const UniString& comment, const CSheet* scope);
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
    SheetNameSet m_SheetNames;  // the titles of the worksheets and chartsheets
    SharedStrings m_SharedStrings;
    UniString m_Author;
    size_t m_NextSheetId = 1;
    size_t m_ActiveSheet = 0;
    StyleList m_Styles;
    mutable std::string m_CurrencySymbol;
    mutable bool m_CurrencyKnown = false;
    std::unique_ptr<PathManager> m_PathManager;
    std::map<std::string, DefinedName> m_DefinedNames;
    std::vector<std::unique_ptr<CImage>> m_Images;
    size_t m_ImageNumber = 0;
    std::vector<std::pair<const CSheet*, const CSheet*>> m_PlacedAfter;  // sheet, the sheet it follows
    std::vector<Comment> m_Comments;
    unsigned m_CommentShapeCounter = 0;
    time_t m_DocumentTime = static_cast<time_t>(-1);
    bool m_Saved = false;
};

}  // namespace Xlsx
