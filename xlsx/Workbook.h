// The root of the spreadsheet writer: one workbook, its sheets, styles and shared strings,
// saved once as an .xlsx package.
//
// Every package part is written as a file into the workbook's private temporary folder
// and packed by Save, in registration order, with the ZIP writer. The temporary folder
// is gone when Save returns, whatever the outcome.
//
// A workbook lives for one file: make it, register the styles, add sheets and fill them in
// reading order, add charts, pictures, notes and names, then Save once. Texts read back as
// given: sheet titles, defined names, font names, number-format codes and the author of
// notes are written in the protected form readers decode, as cell text is ("_x0051_" stays
// "_x0051_"), while formulas, which readers take as they stand, are written as given. Calls that can be
// refused return false or null; what a sheet refuses is reported by Save. The smallest complete use (xlsx/examples/hello.cpp is a longer one):
//
// @code
//     Xlsx::CWorkbook workbook;
//     Xlsx::Style bold;
//     bold.font.attributes = Xlsx::Font::Bold;
//     const size_t boldStyle = workbook.AddStyle(bold);
//     Xlsx::CWorksheet* sheet = workbook.CreateSheet("Results");
//     sheet->BeginRow().AddCell("Total", boldStyle).AddCell(12850.5).EndRow();
//     if (!workbook.Save("results.xlsx"))
//         ...  // nothing was written at results.xlsx
// @endcode
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // An empty author falls back to USERNAME, then the login name, then "Unknown". The two
    // cell formats every workbook starts with take style indexes 0 (the default) and 1.
    // The temporary folder is made with the first part (see PathManager).
    explicit CWorkbook(const UniString& author = UniString());
    virtual ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // A new worksheet at the end of the sheet list, its part file opened at once; never
    // null. The title is made acceptable (NormalizeSheetName) and distinct from the titles
    // the other sheets carry at the call (one a rename gave up may be given again, one a
    // rename took is not); an empty title gives "Sheet " + the sheet's number. The variants
    // set column widths (0-based column ranges, in characters), hidden grid lines and frozen
    // panes (the columns left of and rows above the first scrolling cell); the sheet
    // refuses settings that would make its part invalid, and Save reports it (see
    // CWorksheet's constructor).
    //
    // @code
    //     // Column A 24 characters wide, the header row always in view.
    //     Xlsx::CWorksheet* sheet = workbook.CreateSheet("Materials", 0, 1, {{0, 0, 24.0f}});
    // @endcode
    CWorksheet* AddSheet(const std::string& title, const std::vector<ColumnWidth>& widths, bool hideGrid);
    CWorksheet* CreateSheet(const UniString& title);
    CWorksheet* CreateSheet(const UniString& title, const std::vector<ColumnWidth>& widths, bool hideGrid);
    CWorksheet* CreateSheet(const UniString& title, uint32_t frozenColumns, uint32_t frozenRows);
    CWorksheet* CreateSheet(const UniString& title, uint32_t frozenColumns, uint32_t frozenRows,
                            const std::vector<ColumnWidth>& widths);

    // A chart anchored between two cells of one of this workbook's worksheets; the caller
    // then sets its diagram, axes and name and adds its series. Null for CHART_NONE, a
    // sheet of another workbook, an anchor outside the sheet, or a to before from. A chart
    // that still has no series on its main diagram at Save, or whose main diagram type was
    // set to none, makes Save fail.
    CChart* AddChart(CWorksheet& sheet, DrawingPoint from, DrawingPoint to, EChartTypes type);
    // A sheet holding only a chart of the given type. Its name is the title made acceptable
    // as a sheet name and distinct from the other sheets' names, as CreateSheet's ("Diagramm
    // 1" when empty); renaming its chart renames the sheet. Null for CHART_NONE. Its chart
    // makes Save fail as AddChart's does.
    CChartsheet* CreateChartSheet(const UniString& title, EChartTypes type);
    const std::vector<std::unique_ptr<CChart>>& Charts() const { return m_Charts; }
    const std::vector<std::unique_ptr<CChartsheet>>& Chartsheets() const { return m_Chartsheets; }

    StyleList& GetStyleList() { return m_Styles; }
    // Registers a cell style and returns the index cells are written with; a style equal to
    // a registered one gets its index, and equal fonts, fills, borders and number formats
    // are kept once. A new custom number format gets the next free id, written back into
    // style.numFormat.id. A style readers would refuse (a colour that is neither six nor
    // eight hexadecimal digits, a font size readers do not take, too many decimals, a text
    // rotation readers do not show; see StyleList::Add) is not registered: the result is
    // StyleList::kRefused, which every cell refuses, so that Save reports it.
    size_t AddStyle(Style& style) { return m_Styles.Add(style); }

    // A workbook-wide name for a range of one of this workbook's sheets, its corners given
    // in any order (written top left to bottom right); localSheet, when given, limits the
    // name to that sheet. A name equal to a defined one in any letter case replaces it
    // (unlike AddDefinedName, which keeps the first). False, with nothing changed, for a
    // name readers refuse (IsValidDefinedName), a sheet or localSheet of another workbook,
    // or a range with row 0 or outside the sheet.
    bool DefineName(const std::string& name, const CWorksheet& sheet, CellCoord from, CellCoord to,
                    const std::string& comment = std::string(), const CWorksheet* localSheet = nullptr);

    // Pictures, kept once per path and copied into the package. A two-cell picture covers
    // from..to; a one-cell picture has its pixel size times the scales (percent). False,
    // with nothing kept, for:
    //   - a sheet of another workbook, an anchor outside the sheet, or a to before from;
    //   - a zero scale, or an extent (pixels x scale, in EMU) past 32 bits;
    //   - a file that cannot be opened or is not a regular file (a FIFO or a device is
    //     refused without being waited on), whose extension is not one of .gif, .jpg,
    //     .jpeg, .png, .tif, .tiff (in any case), whose header is damaged or does not match
    //     the extension, or whose width or height is 0 or above 65535 pixels;
    //   - a file that cannot be copied into the temporary folder. A copy that fails while
    //     it is written (a full disk) leaves its entry registered, and Save fails too.
    // The file is read when it is added; a path added before is not read again.
    //
    // @code
    //     // The chart image at its own size, its top left corner in cell B2.
    //     if (!workbook.AddImage(*sheet, "pie.png", Xlsx::DrawingPoint{1, 0, 1, 0}, 100, 100))
    //         ...  // not a picture the workbook can hold
    // @endcode
    bool AddImage(CWorksheet& sheet, const std::string& path, DrawingPoint from, DrawingPoint to);
    bool AddImage(CWorksheet& sheet, const std::string& path, DrawingPoint topLeft, uint16_t xScale, uint16_t yScale);
    bool AddImage(CWorksheet& sheet, const std::wstring& path, DrawingPoint from, DrawingPoint to);
    bool AddImage(CWorksheet& sheet, const std::wstring& path, DrawingPoint topLeft, uint16_t xScale, uint16_t yScale);
    // The picture kept for path, read and copied on first use; null for the file reasons
    // of AddImage.
    CImage* CreateImage(const std::string& path);
    const std::vector<std::unique_ptr<CImage>>& Images() const { return m_Images; }

    // A note on a cell of one of this workbook's sheets; the short form writes text in
    // 9-point Tahoma. False, with nothing added, for a sheet of another workbook, a cell with
    // row 0 or outside the sheet, a cell that has a note already, a run whose font size is
    // outside what readers take (Font::kMinSize to Font::kMaxSize), or a run whose font colour
    // is written (useTheme false) and is neither six nor eight hexadecimal digits (six are
    // kept as eight, opaque, as AddStyle keeps them).
    bool AddCellComment(CWorksheet& sheet, const Comment& comment);
    bool AddCellComment(CWorksheet& sheet, CellCoord cell, const UniString& text);
    const std::vector<Comment>& Comments() const { return m_Comments; }

    // Defined names: a constant, a cell, a range (its corners in any order, written top left
    // to bottom right) or a formula (a leading "=" is dropped). scope, when given, limits the
    // name to that sheet, a worksheet or a chartsheet of this workbook. False, with nothing
    // added, for:
    //   - a name readers refuse (IsValidDefinedName), or one already defined in any letter
    //     case (the first stays);
    //   - a scope of another workbook; a sheet of another workbook, a chartsheet (it holds no
    //     cells) or a null sheet; a cell or range end with row 0 or outside the sheet;
    //   - a value that is not finite;
    //   - a formula that is empty once its "=" is dropped, or longer than kMaxFormula UTF-16
    //     units as written (as a cell's formula).
    // The formula is not parsed.
    //
    // @code
    //     workbook.AddDefinedName("Period", 50.0);                       // a constant
    //     workbook.AddDefinedName("Totals", sheet, {2, 1}, {8, 1});      // B2:B8
    //     workbook.AddDefinedName("Total", "=SUM(Totals)");
    // @endcode
    bool AddDefinedName(const UniString& name, double value, const UniString& comment = UniString(),
                        const CSheet* scope = nullptr);
    bool AddDefinedName(const UniString& name, const CSheet* sheet, CellCoord cell,
                        const UniString& comment = UniString(), const CSheet* scope = nullptr);
    bool AddDefinedName(const UniString& name, const CSheet* sheet, CellCoord from, CellCoord to,
                        const UniString& comment = UniString(), const CSheet* scope = nullptr);
    bool AddDefinedName(const UniString& name, const UniString& formula, const UniString& comment = UniString(),
                        const CSheet* scope = nullptr);

    // A new sheet placed in the sheet list right after the first sheet titled afterTitle
    // (compared exactly), or at the end when there is none; never null. Only the tab order
    // changes: its part is numbered after the sheets made before it.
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
    // A symbolic link stays a link: the file it leads to is replaced, or made when nothing
    // is there and its folder exists. A device or pipe is written in place. A workbook is
    // saved once. False when:
    //   - the workbook was saved before (nothing is written again);
    //   - it has no sheet at all;
    //   - a worksheet refused something or could not be written (CWorksheet::Save);
    //   - a chart has no series on its main diagram or no diagram type (AddChart);
    //   - a sheet's title, changed after the sheet was made (CWorksheet::SetTitle, or the
    //     name of a chartsheet's chart), is empty, is not one NormalizeSheetName leaves as
    //     it is, or equals another sheet's title in any letter case;
    //   - any other part could not be written completely, or the temporary folder could not
    //     be made (see PathManager), or a picture's copy failed (AddImage);
    //   - path is empty; the target is a file the user may not write, or a folder; the
    //     folder of the target does not exist or takes no new file; the target is a link
    //     that leads nowhere a file can be made (a missing folder, a loop, the link of a
    //     closed descriptor in /proc); the archive could not
    //     be written (the ZIP writer's error); the finished file could not be renamed over
    //     the target.
    // On false the target is as it was before the call (a device or pipe may have received
    // part of the archive).
    bool Save(const std::string& path);
    bool Save(const std::wstring& path);
    // Why Save failed in the system's terms: the errno of the first file operation that
    // failed (ENOSPC for a full disk or temporary folder, EFBIG past the file size limit,
    // ENAMETOOLONG, EACCES, ...), taken when it failed. 0 when none did: Save succeeded, or
    // was refused for what the workbook holds (see Save).
    int SaveError() const { return m_PathManager->FirstError(); }
    // Whether that failure was in the temporary folder the parts are written to (see
    // PathManager) rather than at the target.
    bool SaveErrorInTemporaryFolder() const { return SaveError() != 0 && !m_PathManager->ErrorAtTarget(); }

    // The format code written for nf: its custom code, or the code its style, decimals,
    // thousands separator and colours make.
    std::string GetFormatCodeString(const NumFormat& nf) const;
    // The currency symbol of the environment's locale; "?" when that locale cannot be built.
    static std::string CurrencySymbol();
    // The colour tag of a format section ("[Red]"); "" for none or an unknown colour.
    static const char* GetFormatCodeColor(ENumericStyleColor color);

    const UniString& GetAuthor() const { return m_Author; }
    const std::vector<std::unique_ptr<CWorksheet>>& Worksheets() const { return m_Worksheets; }
    const SharedStrings& GetSharedStrings() const { return m_SharedStrings; }
    PathManager& GetPathManager() { return *m_PathManager; }
    // The time written into the document properties; the time of Save when not set. The
    // properties hold years 1 to 9999 (UTC): a time before or after is written as the first
    // or the last second of that span.
    void SetDocumentTime(time_t t)
    {
        m_DocumentTime = t;
        m_DocumentTimeSet = true;
    }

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
    bool OwnsSheet(const CSheet* sheet) const;  // one of this workbook's worksheets
    // A chart of this workbook, whose series take cells from its worksheets only.
    CChart& NewChart(EChartTypes type);
    // Whether from and to make a two-cell anchor readers keep: both inside the sheet, to
    // neither left of nor above from. Readers repair any other and drop its picture or chart.
    static bool IsAnchorInSheet(const DrawingPoint& from, const DrawingPoint& to);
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
    // A sheet's title changed from before to after (SetTitle, or a chartsheet's chart
    // renamed); worksheet is null for a chartsheet. Each rename costs the same however many
    // sheets there are.
    void Retitled(const CSheet* worksheet, const std::string& before, const std::string& after);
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
    // The look-ups below spare a call a walk over everything added before it; a workbook of
    // many names, notes, pictures or sheets made each such call cost as much as all before.
    // Each defined name under its SheetNameKey, as readers compare names.
    std::unordered_map<std::string, std::string> m_DefinedNameKeys;
    std::vector<std::unique_ptr<CImage>> m_Images;
    std::unordered_map<std::string, CImage*> m_ImagesByPath;  // by the path they were read from
    std::unordered_set<const CSheet*> m_OwnWorksheets;
    std::unordered_set<const CSheet*> m_OwnChartsheets;
    // The worksheets by title, for AddSheetAfter; kept with m_SheetNames by Retitled.
    std::unordered_map<std::string, std::vector<const CSheet*>> m_WorksheetsByTitle;
    // The cells that hold a note: CommentCell(sheet id, cell).
    std::unordered_set<uint64_t> m_CommentCells;
    size_t m_ImageNumber = 0;
    std::vector<std::pair<const CSheet*, const CSheet*>> m_PlacedAfter;  // sheet, the sheet it follows
    std::vector<Comment> m_Comments;
    unsigned m_CommentShapeCounter = 0;
    time_t m_DocumentTime = 0;
    bool m_DocumentTimeSet = false;
    bool m_Saved = false;
};

}  // namespace Xlsx
