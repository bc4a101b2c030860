// One chart part of a workbook: a main diagram and an optional second diagram in the same
// plot area, over series whose categories and values are cell ranges of worksheets.
//
// The caller fills the public settings (diagram, axes, name) and adds series between the
// chart's creation and the workbook's save. Every part written is valid DrawingML: values
// a reader would refuse (colours that are not six hexadecimal digits, bounds that are not
// numbers, sizes and angles outside what readers accept) are left out or brought into
// range rather than written; each field below says which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "UniString.h"
#include "Worksheet.h"

namespace Xlsx {

class PathManager;
class XMLWriter;

enum EChartTypes {
    CHART_NONE = -1,
    CHART_LINE = 0,
    CHART_BAR = 1,
    CHART_SCATTER = 2,
    CHART_PIE = 3,
    CHART_DOUGHNUT = 4
};

class CChart {
public:
    // Legend and axis positions; for the legend 1..4 lie over the plot area, 5..8 beside it.
    enum EPosition : uint32_t {
        POS_NONE = 0,
        POS_LEFT = 1,
        POS_RIGHT = 2,
        POS_TOP = 3,
        POS_BOTTOM = 4,
        POS_LEFT_OUTSIDE = 5,
        POS_RIGHT_OUTSIDE = 6,
        POS_TOP_OUTSIDE = 7,
        POS_BOTTOM_OUTSIDE = 8
    };
    enum ETableData : uint32_t { TABLE_NONE = 0, TABLE_DATA = 1, TABLE_DATA_WITH_KEYS = 2 };
    enum EGradientFillDirection : uint32_t {
        GRADIENT_DIR_0 = 0,
        GRADIENT_DIR_1 = 1,
        GRADIENT_CENTER = 2,
        GRADIENT_DIR_3 = 3,
        GRADIENT_DIR_4 = 4
    };
    enum EBarDirection : uint32_t { BAR_COLUMN = 0, BAR_ROW = 1 };
    enum EBarGrouping : uint32_t { BAR_CLUSTERED = 0, BAR_STACKED = 1, BAR_PERCENT_STACKED = 2 };
    enum EScatterStyle : uint32_t { SCATTER_SMOOTH_MARKER = 0, SCATTER_LINE_MARKER = 1 };

    struct Axis {
        uint32_t id = 0;
        UniString name;          // axis title; empty: none
        uint32_t nameSize = 10;  // points; readers take 1 to 4000, a size outside becomes the nearest
        uint32_t pos = POS_LEFT;
        uint32_t gridLines = 0;  // 0 none, 1 major, 2 minor, 3 both
        uint32_t cross = 0;      // 0 autoZero, 1 min, 2 max
        bool sourceLinked = false;
        // Scaling bounds as decimal text with a point, whatever the process locale ("0.25",
        // "-1.5e3"); written, in the shortest form that reads back as the same number, only
        // when they are finite numbers of that form: "0,25", "0x10", "INF" or "" leave the
        // bound to the reader.
        std::string minValue, maxValue;
        int32_t lblSkip = -1, markSkip = -1;  // -1 (or anything below 1): not written
        // Tick label rotation in degrees, taken within one turn (370 as 10); -1: not written.
        // Only the horizontal axes (xAxis, x2Axis) write it: the y axes never carry a label
        // rotation, whatever is set here.
        int32_t lblAngle = -1;
        bool isValue = true;
    };

    struct AreaFill {
        uint32_t fillType = 0;  // 0 none, 1 solid, 2 gradient, 3 pattern
        std::string color = "FFFFFF";
        uint32_t gradientType = 0;  // 0 linear, 1 circle, 2 rectangle, 3 shape
        uint32_t gradientDirection = GRADIENT_CENTER;
        // Direction of a linear gradient in degrees, taken within one turn (370 as 10, -90 as
        // 270) to the nearest 60,000th of a degree; 0 or no finite number: not written.
        double angle = 0;
        bool scaled = true;
        std::map<int, std::string> stops;  // position in percent -> colour
        uint32_t pattern = 0;              // "pct5"
        std::string patternFgColor, patternBgColor;
    };

    struct DataLabels {
        bool showLegendKey = false, showVal = false, showCatName = false, showSerName = false, showPercent = false,
             showBubbleSize = false, showLeaderLines = false;
    };

    struct Diagramm {
        UniString name;          // chart title; empty: none
        uint32_t nameSize = 18;  // points; readers take 1 to 4000, a size outside becomes the nearest
        uint32_t legend_pos = POS_RIGHT;
        uint32_t tableData = TABLE_NONE;
        EChartTypes typeMain = CHART_NONE;
        EChartTypes typeAdditional = CHART_NONE;
        uint32_t barDir = BAR_COLUMN;
        uint32_t barGroup = BAR_CLUSTERED;
        uint32_t scatterStyle = SCATTER_LINE_MARKER;
        uint32_t blanksAs = 0;  // 0 gap, 1 zero, 2 span
        bool plotHidden = false;
        AreaFill areaFill;
        AreaFill chartFill;
        DataLabels dataLabels;
        uint16_t firstSliceAng = 0;  // degrees 0 to 360; beyond, taken within one turn
        uint32_t holeSize = 50;      // percent; readers take 1 to 90, a size outside becomes the nearest
    };

    struct Series {
        struct stMarker {
            uint32_t type = 0;  // 0 none, 1 diamond, 2 circle, 3 square, 4 triangle
            uint64_t size = 7;  // points; readers take 2 to 72, a size outside becomes the nearest
            std::string fillColor, lineColor;
            double lineWidth = 0.5;  // points, as the series' lineWidth
        };

        stMarker marker;
        const CSheet* catSheet = nullptr;
        CellCoord catAxisFrom{1, 0}, catAxisTo{1, 0};
        const CSheet* valSheet = nullptr;
        CellCoord valAxisFrom{1, 0}, valAxisTo{1, 0};
        UniString title;
        uint32_t lineStyle = 0;  // 0 no line, 1 straight, 2 smoothed
        double lineWidth = 1.0;  // points; readers take 0 to 1584, beyond becomes the nearest, no number 0
        std::string color;
        uint32_t dashType = 0;  // 0 solid, 1 sysDot, 2 sysDash, 3 dash
        uint32_t barFill = 2;   // 0 none, 1 solid colour, 2 automatic
        bool invertIfNegative = true;
        std::string invertColor;
        DataLabels dataLabels;
    };

    CChart(size_t index, EChartTypes type, PathManager& pathManager);
    // A chart that is only shown in a drawing, never written itself (its Save fails).
    CChart(size_t index, EChartTypes type);
    virtual ~CChart() = default;

    size_t GetIndex() const { return m_Index; }
    EChartTypes GetType() const { return diagramm.typeMain; }
    const UniString& GetName() const { return m_Name; }
    // The name of a chartsheet's chart is the sheet's title, which the workbook keeps
    // distinct from the other sheets' titles from then on, as it does a worksheet's.
    void SetName(const UniString& name)
    {
        const UniString before = m_Name;
        m_Name = name;
        if (m_Renamed)
            m_Renamed(before);
    }

    // Refuses (false) a series without values, without categories in a scatter diagram, or
    // with a corner of its values or of its categories (when it has them) outside the sheet
    // (row 0, a row past kMaxRows, a column past XFD); the diagram types must be set before
    // the series are added. A chart of a workbook (CWorkbook::AddChart, CreateChartSheet) also
    // refuses values or categories on a sheet that is not one of that workbook's worksheets:
    // a sheet of another workbook is not in the file, and a chartsheet holds no cells.
    bool AddSeries(const Series& series, bool mainDiagram = true);
    const std::vector<Series>& MainSeries() const { return m_Main; }
    const std::vector<Series>& SecondSeries() const { return m_Second; }

    // False, with no part, when the chart has no series, no diagram type or no path manager.
    bool Save();

    // 'Sheet'!$A2:$A5: columns absolute, rows relative; an apostrophe in the title is doubled.
    static std::string CellRangeString(const std::string& sheetTitle, CellCoord from, CellCoord to);
    static bool IsColor(const std::string& color);

    Diagramm diagramm;
    Axis xAxis, yAxis, x2Axis, y2Axis;

private:
    void AddLineChart(XMLWriter& w, Axis& xAxisUsed, uint32_t yAxisId, const std::vector<Series>& list, size_t first);
    void AddBarChart(XMLWriter& w, Axis& xAxisUsed, uint32_t yAxisId, const std::vector<Series>& list, size_t first);
    void AddScatterChart(XMLWriter& w, uint32_t xAxisId, uint32_t yAxisId, const std::vector<Series>& list,
                         size_t first);
    void AddPieChart(XMLWriter& w, Axis& xAxisUsed, const std::vector<Series>& list, size_t first, bool doughnut);
    void AddDiagram(XMLWriter& w, EChartTypes type, Axis& x, uint32_t yAxisId, const std::vector<Series>& list,
                    size_t first);
    void AddSeriesHead(XMLWriter& w, size_t index);
    void AddSeriesTitle(XMLWriter& w, const Series& s);
    void AddSeriesLine(XMLWriter& w, const Series& s);
    void AddReference(XMLWriter& w, const char* tag, const CSheet* sheet, CellCoord from, CellCoord to);
    void AddMarker(XMLWriter& w, const Series& s, const char* symbol);
    void AddDataLabels(XMLWriter& w, const DataLabels& labels, bool withLeaderLines);

    void AddTitle(XMLWriter& w, const UniString& text, uint32_t size, bool vertical);
    void AddXAxis(XMLWriter& w, const Axis& axis, uint32_t crossAxisId, bool valueAxis);
    void AddYAxis(XMLWriter& w, const Axis& axis, uint32_t crossAxisId);
    void AddTableData(XMLWriter& w, uint32_t tableData);
    void AddLegend(XMLWriter& w, uint32_t pos);
    void AddAreaFill(XMLWriter& w, const AreaFill& fill);

    size_t m_Index;
    std::vector<Series> m_Main;
    std::vector<Series> m_Second;
    UniString m_Name = "Diagramm 1";
    // Set by the workbook for a chartsheet's chart: told of the name before by SetName.
    friend class CWorkbook;
    std::function<void(const UniString& before)> m_Renamed;
    // Set by the workbook: the sheets a series may take its cells from (its worksheets).
    const std::unordered_set<const CSheet*>* m_DataSheets = nullptr;
    PathManager* m_PathManager = nullptr;
};

}  // namespace Xlsx
