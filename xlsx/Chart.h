// What a drawing needs to know of a chart it anchors: its number in the package and its
// name. The chart part itself is written by the chart writer.
#pragma once

#include <cstddef>

#include "UniString.h"

namespace Xlsx {

enum EChartTypes { CHART_NONE = -1, CHART_LINE = 0, CHART_BAR = 1, CHART_SCATTER = 2, CHART_PIE = 3, CHART_DOUGHNUT = 4 };

class CChart {
public:
    CChart(size_t index, EChartTypes type) : m_Index(index), m_Type(type) {}
    virtual ~CChart() = default;

    size_t GetIndex() const { return m_Index; }
    EChartTypes GetType() const { return m_Type; }
    const UniString& GetName() const { return m_Name; }
    void SetName(const UniString& name) { m_Name = name; }

private:
    size_t m_Index;
    EChartTypes m_Type;
    UniString m_Name = "Diagramm 1";
};

}  // namespace Xlsx
