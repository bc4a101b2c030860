// The building blocks of a chart's plot area: titles, axes, data table, legend and fills.
// Figures are in DrawingML units: font sizes in 100ths of a point, angles in 60000ths of a
// degree, positions and rectangles in 1000ths of a percent.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "Chart.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

const char* const kPatternNames[] = {
    "pct5",       "pct10",      "pct20",    "pct25",    "pct30",      "pct40",      "pct50",    "pct60",
    "pct70",      "pct75",      "pct80",    "pct90",    "ltDnDiag",   "dkDnDiag",   "wdDnDiag", "ltUpDiag",
    "dkUpDiag",   "wdUpDiag",   "ltVert",   "narVert",  "dkVert",     "ltHorz",     "narHorz",  "dkHorz",
    "dashDnDiag", "dashUpDiag", "dashHorz", "dashVert", "smConfetti", "lgConfetti", "zigZag",   "wave",
    "diagBrick",  "horzBrick",  "weave",    "plaid",    "divot",      "dotGrid",    "dotDmnd",  "shingle",
    "trellis",    "sphere",     "smGrid",   "lgGrid",   "smCheck",    "lgCheck",    "openDmnd", "solidDmnd"};
constexpr uint32_t kPatternCount = sizeof kPatternNames / sizeof kPatternNames[0];

template <typename T>
void Val(XMLWriter& w, const char* tag, T value)
{
    w.TagL(tag).Attr("val", value).EndL();
}

// Font sizes readers accept, in hundredths of a point: 1 to 4000 points.
constexpr uint64_t kMinFontSize = 100;
constexpr uint64_t kMaxFontSize = 400000;
constexpr int64_t kAngleUnitsPerDegree = 60000;
constexpr int64_t kFullTurn = 360 * kAngleUnitsPerDegree;

// The bound as the schema's double reads it: an optional sign, digits with an optional
// decimal point (at least one digit), an optional exponent; XML white space around it is
// allowed. from_chars reads that grammar but for the plus sign, and whatever the process
// locale: "0,25" under a decimal-comma locale is no number here, as it is none to a reader,
// and hexadecimal ("0x1p-2") is none to either. INF and NaN are doubles too, but no bound a
// reader can scale an axis to, and nor is a value a double cannot hold ("1e999", "1e-400");
// all of these are refused.
bool ParseBound(const std::string& text, double& value)
{
    std::string_view s = text;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // One sign only: "+-1" is no number.
        if (!s.empty() && s.front() == '-')
            return false;
    }
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

void SolidColor(XMLWriter& w, const char* wrapper, const std::string& color)
{
    w.Tag(wrapper).TagL("a:srgbClr").Attr("val", color).EndL().End(wrapper);
}

void AddScaling(XMLWriter& w, const CChart::Axis& axis)
{
    w.Tag("c:scaling");
    w.TagL("c:orientation").Attr("val", "minMax").EndL();
    // Readers take the bounds in this order, and only as numbers; each is written in the
    // number form every part uses, whatever form the caller gave it in ("+.5" as "0.5").
    double bound = 0;
    if (ParseBound(axis.maxValue, bound))
        w.TagL("c:max").Attr("val", bound).EndL();
    if (ParseBound(axis.minValue, bound))
        w.TagL("c:min").Attr("val", bound).EndL();
    w.End("c:scaling");
}

void AddGridLines(XMLWriter& w, uint32_t gridLines)
{
    if (gridLines == 1 || gridLines == 3)
        w.TagL("c:majorGridlines").EndL();
    if (gridLines == 2 || gridLines == 3)
        w.TagL("c:minorGridlines").EndL();
}

void AddCrossing(XMLWriter& w, const CChart::Axis& axis, uint32_t crossAxisId)
{
    // The crossing axis is required by readers; the chart always gives one.
    Val(w, "c:crossAx", crossAxisId);
    Val(w, "c:crosses", axis.cross == 1 ? "min" : axis.cross == 2 ? "max" : "autoZero");
}

}  // namespace

void CChart::AddTitle(XMLWriter& w, const UniString& text, uint32_t size, bool vertical)
{
    // A size readers refuse is brought to the nearest they accept (0 to 1 point).
    const uint64_t hundredths = std::clamp<uint64_t>(uint64_t{size} * 100, kMinFontSize, kMaxFontSize);
    w.Tag("c:title").Tag("c:tx").Tag("c:rich");
    w.TagL("a:bodyPr");
    if (vertical)
        w.Attr("rot", "-5400000").Attr("vert", "horz");
    w.EndL();
    w.TagL("a:lstStyle").EndL();
    w.Tag("a:p");
    w.Tag("a:pPr").TagL("a:defRPr").Attr("lang", "en-US").Attr("sz", hundredths).EndL().End("a:pPr");
    w.Tag("a:r");
    w.TagL("a:rPr").Attr("lang", "en-US").Attr("sz", hundredths).EndL();
    w.TagOnlyContent("a:t", text);
    w.End("a:r");
    w.TagL("a:endParaRPr").Attr("lang", "en-US").EndL();
    w.End("a:p");
    w.End("c:rich").End("c:tx");
    w.TagL("c:layout").EndL();
    Val(w, "c:overlay", "0");
    w.End("c:title");
}

// The horizontal axis: a value axis under a scatter diagram, a category axis under lines
// and bars, whose x values are categories.
void CChart::AddXAxis(XMLWriter& w, const Axis& axis, uint32_t crossAxisId, bool valueAxis)
{
    const char* tag = valueAxis ? "c:valAx" : "c:catAx";
    w.Tag(tag);
    Val(w, "c:axId", axis.id);
    AddScaling(w, axis);
    Val(w, "c:delete", axis.pos == POS_NONE ? "1" : "0");
    const char* letter = axis.pos == POS_LEFT ? "l" : axis.pos == POS_RIGHT ? "r" : axis.pos == POS_TOP ? "t" : "b";
    Val(w, "c:axPos", letter);
    AddGridLines(w, axis.gridLines);
    if (!axis.name.empty())
        AddTitle(w, axis.name, axis.nameSize, false);
    Val(w, "c:majorTickMark", "none");
    Val(w, "c:minorTickMark", "none");
    Val(w, "c:tickLblPos", "nextTo");
    if (axis.lblAngle != -1) {
        w.Tag("c:txPr");
        // Turns beyond a full one are the same direction, and past them the angle in
        // 60000ths of a degree would not fit the 32-bit number readers take.
        w.TagL("a:bodyPr").Attr("rot", static_cast<int64_t>(axis.lblAngle % 360) * kAngleUnitsPerDegree).EndL();
        w.TagL("a:lstStyle").EndL();
        w.Tag("a:p");
        w.Tag("a:pPr").TagL("a:defRPr").EndL().End("a:pPr");
        w.TagL("a:endParaRPr").Attr("lang", "en-US").EndL();
        w.End("a:p");
        w.End("c:txPr");
    }
    AddCrossing(w, axis, crossAxisId);
    if (!valueAxis) {
        Val(w, "c:auto", "1");
        Val(w, "c:lblAlgn", "ctr");
        Val(w, "c:lblOffset", "100");
        // Readers skip at least one label or mark at a time.
        if (axis.lblSkip >= 1)
            Val(w, "c:tickLblSkip", axis.lblSkip);
        if (axis.markSkip >= 1)
            Val(w, "c:tickMarkSkip", axis.markSkip);
        Val(w, "c:noMultiLvlLbl", "0");
    }
    w.End(tag);
}

void CChart::AddYAxis(XMLWriter& w, const Axis& axis, uint32_t crossAxisId)
{
    w.Tag("c:valAx");
    Val(w, "c:axId", axis.id);
    AddScaling(w, axis);
    Val(w, "c:delete", axis.pos == POS_NONE ? "1" : "0");
    const char* letter = axis.pos == POS_RIGHT ? "r" : axis.pos == POS_TOP ? "t" : axis.pos == POS_BOTTOM ? "b" : "l";
    Val(w, "c:axPos", letter);
    AddGridLines(w, axis.gridLines);
    if (!axis.name.empty())
        AddTitle(w, axis.name, axis.nameSize, true);
    if (axis.sourceLinked)
        w.TagL("c:numFmt").Attr("formatCode", "General").Attr("sourceLinked", "1").EndL();
    Val(w, "c:majorTickMark", "none");
    Val(w, "c:minorTickMark", "none");
    Val(w, "c:tickLblPos", "nextTo");
    AddCrossing(w, axis, crossAxisId);
    Val(w, "c:crossBetween", "between");
    w.End("c:valAx");
}

void CChart::AddTableData(XMLWriter& w, uint32_t tableData)
{
    if (tableData != TABLE_DATA && tableData != TABLE_DATA_WITH_KEYS)
        return;
    w.Tag("c:dTable");
    Val(w, "c:showHorzBorder", "1");
    Val(w, "c:showVertBorder", "1");
    Val(w, "c:showOutline", "1");
    if (tableData == TABLE_DATA_WITH_KEYS)
        Val(w, "c:showKeys", "1");
    w.End("c:dTable");
}

void CChart::AddLegend(XMLWriter& w, uint32_t pos)
{
    // Positions past 8 are not positions; such a chart has no legend, as with 0.
    if (pos == POS_NONE || pos > POS_BOTTOM_OUTSIDE)
        return;
    static const char* const kLetters[] = {"l", "r", "t", "b"};
    w.Tag("c:legend");
    Val(w, "c:legendPos", kLetters[(pos - 1) % 4]);
    w.TagL("c:layout").EndL();
    Val(w, "c:overlay", pos <= POS_BOTTOM ? "1" : "0");
    w.End("c:legend");
}

namespace {

void AddFillPath(XMLWriter& w, const char* path, uint32_t direction)
{
    w.Tag("a:path").Attr("path", path);
    w.TagL("a:fillToRect");
    switch (direction) {
        case 0: w.Attr("l", "100000").Attr("t", "100000"); break;
        case 1: w.Attr("t", "100000").Attr("r", "100000"); break;
        case 3: w.Attr("l", "100000").Attr("b", "100000"); break;
        case 4: w.Attr("r", "100000").Attr("b", "100000"); break;
        default: w.Attr("l", "50000").Attr("t", "50000").Attr("r", "50000").Attr("b", "50000"); break;
    }
    w.EndL();
    w.End("a:path");
    w.TagL("a:tileRect");
    switch (direction) {
        case 0: w.Attr("r", "-100000").Attr("b", "-100000"); break;
        case 1: w.Attr("l", "-100000").Attr("b", "-100000"); break;
        case 3: w.Attr("t", "-100000").Attr("r", "-100000"); break;
        case 4: w.Attr("l", "-100000").Attr("t", "-100000"); break;
        default: break;  // the centre
    }
    w.EndL();
}

}  // namespace

void CChart::AddAreaFill(XMLWriter& w, const AreaFill& fill)
{
    switch (fill.fillType) {
        case 1:
            if (IsColor(fill.color))
                w.Tag("c:spPr")
                    .Tag("a:solidFill")
                    .TagL("a:srgbClr")
                    .Attr("val", fill.color)
                    .EndL()
                    .End("a:solidFill")
                    .End("c:spPr");
            break;
        case 2: {
            // A gradient runs between at least two valid stops at 0 to 100 percent; anything less
            // is not a gradient readers can draw, and the area keeps its default fill.
            int valid = 0;
            for (const auto& [position, color] : fill.stops)
                if (position >= 0 && position <= 100 && IsColor(color))
                    ++valid;
            if (valid < 2)
                break;
            w.Tag("c:spPr");
            w.Tag("a:gradFill").Attr("flip", "none").Attr("rotWithShape", "1");
            w.Tag("a:gsLst");
            for (const auto& [position, color] : fill.stops) {
                if (position < 0 || position > 100 || !IsColor(color))
                    continue;
                w.Tag("a:gs").Attr("pos", position * 1000);
                w.TagL("a:srgbClr").Attr("val", color).EndL();
                w.End("a:gs");
            }
            w.End("a:gsLst");
            switch (fill.gradientType) {
                case 0:
                    if (fill.angle != 0 && std::isfinite(fill.angle)) {
                        // Angles beyond a full turn are the same direction; readers take 0 up to,
                        // not including, a full turn. The angle is reduced again once rounded to
                        // the unit, as one a hair below 0 or below a full turn rounds to a turn.
                        const double turn = std::fmod(fill.angle, 360.0);  // exact, within one turn
                        int64_t ang = std::llround(turn * kAngleUnitsPerDegree) % kFullTurn;
                        if (ang < 0)
                            ang += kFullTurn;
                        w.TagL("a:lin").Attr("ang", ang).Attr("scaled", fill.scaled ? "1" : "0").EndL();
                    }
                    break;
                case 1: AddFillPath(w, "circle", fill.gradientDirection); break;
                case 2: AddFillPath(w, "rect", fill.gradientDirection); break;
                case 3: AddFillPath(w, "shape", GRADIENT_CENTER); break;
                default: break;
            }
            w.End("a:gradFill");
            w.End("c:spPr");
            break;
        }
        case 3:
            w.Tag("c:spPr");
            w.Tag("a:pattFill");
            if (fill.pattern < kPatternCount)
                w.Attr("prst", kPatternNames[fill.pattern]);
            if (IsColor(fill.patternFgColor))
                SolidColor(w, "a:fgClr", fill.patternFgColor);
            if (IsColor(fill.patternBgColor))
                SolidColor(w, "a:bgClr", fill.patternBgColor);
            w.End("a:pattFill");
            w.End("c:spPr");
            break;
        default: break;
    }
}

}  // namespace Xlsx
