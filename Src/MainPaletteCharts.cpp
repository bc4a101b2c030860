// The palette's two charts: the pie of the categories' shares of the total GWP (item 15) and
// the bars of the GWP standards beside the model's actual impact (item 16).
//
// Their figures (pieValues, the sorted barData) are computed with the rows, not while
// drawing: the placed result report objects and the spreadsheet report read them right after
// a recalculation, before the palette had any chance to repaint. Drawing only renders them.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "GEOM.hpp"
#include "ResourceIds.hpp"
#include "Zelvana.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
using ResourceIds::ReportStringList;
constexpr Int32 ActualImpactIndex = 25;

// Slices overlap their predecessor by this angle so that no gap shows between them.
constexpr double SliceOverlap = Pi / 100.0;
constexpr double PieScale = 0.8;
constexpr double PieLabelDistance = 14.0;

constexpr double Cos30 = 0.8660254037844386;
constexpr double LabelTilt = 0.5235987755982989;   // pi/6: the label's offset below its bar
constexpr double LabelAngle = 1.0471975511965976;  // pi/3: the slant of the labels

using AddOnDialog::Text;

Box2DData Corners(double left, double top, double right, double bottom)
{
    return Box2DData{left, top, right, bottom};
}

}  // namespace

TE::Font MainPalette::DialogFont(short fontType)
{
    GS::UniString name;
    double size = 0.0;
    DGFontTypeToNameAndSize(fontType, name, size);
    TE::Font font(name, 12.0);
    size = std::fabs(size);
    if (std::fabs(size - font.GetSize()) > 1e-8)
        font.SetSize(size);
    return font;
}

GS::UniString MainPalette::PercentText(double percent)
{
    // A share that rounds to nothing is "0%", whichever side of zero it lies on.
    if (std::fabs(percent) < 0.5)
        percent = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.0lf%%", percent);
    return GS::UniString(text);
}

void MainPalette::RefreshPieValues()
{
    pieValues.Clear();
    double total = 0.0;
    double positiveTotal = 0.0;
    for (int c = 0; c < LCAElemTypeCount; ++c) {
        total += rowGWP[c];
        positiveTotal += std::max(rowGWP[c], 0.0);
    }
    // Nothing to share out: no positive total, or a value beyond the numbers.
    if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(positiveTotal))
        return;
    for (int c = 0; c < LCAElemTypeCount; ++c)
        pieValues.Push(rowGWP[c] / total * 100.0);
}

void MainPalette::RefreshChartData()
{
    RefreshPieValues();
    RebuildBarData();
    // The actual impact comes last before sorting; its bar is told by where it went, so that a
    // standard that happens to be named like it stays grey.
    actualBar = -1;
    const std::vector<UIndex> order = DescendingBarOrder();
    if (!barData.IsEmpty() && !barData[barData.GetSize() - 1].first.IsEmpty())
        actualBar = static_cast<Int32>(std::find(order.begin(), order.end(), barData.GetSize() - 1) - order.begin());
    SortBars(order);
}

void MainPalette::RedrawPieChart(NewDisplay::NativeContext& context, Box2DData box)
{
    box = Geometry::Normalized(box);
    context.SetForeColor(Gfx::Color::White);
    context.FillRect(box);

    const Geometry::Coord centre{box.xMin + (box.xMax - box.xMin) / 2.0, box.yMin + (box.yMax - box.yMin) / 2.0};
    const double radius = std::trunc(PieScale * std::min((box.xMax - box.xMin) / 2.0, (box.yMax - box.yMin) / 2.0));
    const double labelRadius = radius + PieLabelDistance;

    if (addOn == nullptr || pieValues.GetSize() != static_cast<USize>(LCAElemTypeCount))
        return;
    double positiveTotal = 0.0;
    for (UIndex c = 0; c < pieValues.GetSize(); ++c)
        positiveTotal += std::max(pieValues[c], 0.0);
    if (!(positiveTotal > 0.0))
        return;

    const TE::Font font = DialogFont(DG_FONT_PLAIN);
    const double capHeight = font.GetCapISize();
    const LCAProjectData& data = addOn->projectData;

    // Labels tell each category's share of the total; the slices divide the circle among the
    // positive values only, since a credit (a negative GWP) cannot be a piece of the pie.
    double start = 0.0;
    for (int c = 0; c < LCAElemTypeCount; ++c) {
        const double percent = pieValues[static_cast<UIndex>(c)];
        const double slice = std::max(percent, 0.0) / positiveTotal;

        const double angle = start * 2.0 * Pi - Pi / 2.0;
        const double sweep = slice * 2.0 * Pi;

        Geometry::Polygon2D polygon;
        polygon.AddPoint(centre);
        polygon.AddArc(centre, radius, angle - SliceOverlap, sweep + SliceOverlap);
        context.SetForeColor(data.GetColor(static_cast<LCAElemType>(c)));
        context.FillPolygon(polygon);

        const Geometry::Coord label =
            Geometry::ArcPoint(centre, labelRadius, angle - SliceOverlap + (sweep / 2.0 + SliceOverlap));
        const GS::UniString text = PercentText(percent);
        const double width = TE::MeasureText(text, font);
        context.SetForeColor(Gfx::Color::Black);
        context.DrawUIText(text, font,
                           Corners(label.x - width / 2.0 - 1.0, label.y - capHeight / 2.0 - 1.0,
                                   label.x + width / 2.0 + 1.0, label.y + capHeight / 2.0 + 1.0),
                           0, true);
        start += slice;
    }
}

void MainPalette::RebuildBarData()
{
    barData.Clear();
    if (addOn == nullptr)
        return;
    const LCAProjectData& data = addOn->projectData;
    for (const auto& standard : data.gwpStandards)
        barData.Push(standard);
    GS::UniString actualLabel;
    double actual = 0.0;
    if (data.standardsUnit >= LCAProjectData::StandardsTotal &&
        data.standardsUnit <= LCAProjectData::StandardsPerAreaPerYear) {
        actualLabel = Text(ReportStringList, ActualImpactIndex);
        actual = columnSums[data.standardsUnit];
    }
    barData.Push(GS::Pair<GS::UniString, double>(actualLabel, actual));
}

std::vector<UIndex> MainPalette::DescendingBarOrder() const
{
    const UIndex count = barData.GetSize();
    std::vector<UIndex> order(count);
    for (UIndex i = 0; i < count; ++i)
        order[i] = i;
    // Each pair moves left past every pair whose value is not greater than its own.
    for (UIndex i = 1; i < count; ++i) {
        const UIndex moved = order[i];
        UIndex j = i;
        while (j > 0 && barData[order[j - 1]].second <= barData[moved].second) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = moved;
    }
    return order;
}

void MainPalette::SortStandardsInOrderDescValues()
{
    SortBars(DescendingBarOrder());
}

void MainPalette::SortBars(const std::vector<UIndex>& order)
{
    GS::Array<GS::Pair<GS::UniString, double>> sorted;
    for (UIndex index : order)
        sorted.Push(barData[index]);
    barData = sorted;
}

void MainPalette::RedrawBarChart(NewDisplay::NativeContext& context, Box2DData box)
{
    box = Geometry::Normalized(box);
    context.SetForeColor(Gfx::Color::White);
    context.FillRect(box);
    const int width = static_cast<int>(box.xMax - box.xMin);
    const int height = static_cast<int>(box.yMax - box.yMin);

    // barData is sorted already (RefreshChartData).
    const int count = static_cast<int>(barData.GetSize());
    if (count < 2)
        return;

    const TE::Font font = DialogFont(DG_FONT_PLAIN);
    const double capHeight = font.GetCapISize();

    const int maxBarHeight = height / 3;
    const int margin = width / 15;
    const int usable = width - 2 * margin;
    const double step = static_cast<double>(usable) / count;
    const double barWidth = step / 2.0;
    const double firstLeft = box.xMin + margin / 4.0 + barWidth / 2.0 + (width / 2 - usable / 2.0);
    const double baseline = box.yMax - height / 2;
    const double labelTop = baseline + 5.0;

    // The largest value is the full height. When it is not a positive number (no threshold
    // above zero), the largest magnitude is, so that bars below the baseline still compare;
    // values that are not finite draw no bar.
    double reference = barData[0].second;
    if (!(reference > 0.0) || !std::isfinite(reference)) {
        reference = 0.0;
        for (const auto& bar : barData)
            if (std::isfinite(bar.second))
                reference = std::max(reference, std::fabs(bar.second));
    }

    double widestLabel = 0.0;
    for (const auto& bar : barData)
        widestLabel = std::max(widestLabel, TE::MeasureText(bar.first, font));
    // A chart too low for labels below its baseline draws none.
    const double labelLimit = std::max(0.0, std::min(widestLabel, ((box.yMax - baseline) - 10.0) / Cos30));

    DGUnitData unit{};
    unit.realDecimals = 1;
    for (int i = 0; i < count; ++i) {
        const GS::UniString& label = barData[i].first;
        const double value = barData[i].second;
        const double left = firstLeft + i * step;
        const double right = left + barWidth;
        const double centre = (left + right) / 2.0;
        double top = baseline;
        if (std::isfinite(value) && reference > 0.0) {
            top = baseline - (value / reference) * maxBarHeight;
            const bool actualImpact = i == actualBar;
            context.SetForeColor(actualImpact ? Gfx::Color::Blue : Gfx::Color::LightGray);
            context.FillRect(Corners(left, top, right, baseline));
        }

        const GS::UniString valueText = DGDoubleToStringUnit(&unit, value, DG_ET_REAL);
        const double valueWidth = TE::MeasureText(valueText, font);
        context.SetForeColor(Gfx::Color::Black);
        context.DrawUIText(valueText, font, Corners(centre - valueWidth / 2.0, top - 20.0, right, top - 5.0), 0, true);

        const double length = std::min(TE::MeasureText(label, font), labelLimit);
        GEOM::Vector2D anchor;
        anchor.Set(centre - 3.0 * capHeight * 0.5000000000000001, labelTop);
        GEOM::Vector2D offset(0.0, 1.0);
        offset.Rotate(LabelTilt);
        offset *= length;
        const GEOM::Vector2D start = anchor + offset;
        context.DrawPlainMLText(label, font, Geometry::Coord{start.x, start.y}, -1, length, step, LabelAngle);
    }
}
