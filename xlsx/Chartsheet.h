// A sheet that holds nothing but one chart, filling the sheet.
#pragma once

#include <cstddef>

#include "Worksheet.h"

namespace Xlsx {

class CChart;
class CDrawing;
class PathManager;

class CChartsheet : public CSheet {
public:
    // The workbook owns the chart, the drawing and the chartsheet.
    CChartsheet(size_t sheetId, CChart& chart, CDrawing& drawing, PathManager& pathManager);
    ~CChartsheet() override = default;

    // The chart's name is the sheet's name.
    const UniString& GetTitle() const override;
    CChart& GetChart() { return m_Chart; }

    // Writes the relationship part, then the chartsheet part; false when either was not
    // written completely.
    bool Save();

private:
    CChart& m_Chart;
    CDrawing& m_Drawing;
    PathManager& m_PathManager;
};

}  // namespace Xlsx
