// The palette's pie and bar charts as the palette draws them into its user items: slice
// angles by share, bar heights against the GWP standards, the texts, and the cases without
// anything to show.
#include "ChartSupport.hpp"

#include <cmath>

using namespace DialogDriver;
using namespace charts;

namespace {

class PaletteCharts : public PaletteTest {
protected:
    // Opens the palette on a project prepared by `change` and draws it.
    short OpenAndPaint(const std::function<void(LCAProjectData&)>& change)
    {
        StoreProjectData(change);
        const short id = OpenPalette();
        EXPECT_GT(id, 0);
        Paint(id);
        return id;
    }

    MainPalette& Palette() { return addOn->palette; }
};

// Where the pie of an item of that size puts a point at `degrees` (clockwise on the screen
// from 3 o'clock) and `fraction` of the radius.
struct PieGeometry {
    double cx, cy, radius;
    PieGeometry(const ItemImage& image)
        : cx(image.Width() / 2.0), cy(image.Height() / 2.0),
          radius(std::trunc(0.8 * std::min(image.Width() / 2.0, image.Height() / 2.0)))
    {}
    double X(double degrees, double distance) const { return cx + distance * std::cos(degrees * Pi / 180.0); }
    double Y(double degrees, double distance) const { return cy + distance * std::sin(degrees * Pi / 180.0); }
    Gfx::Color At(const ItemImage& image, double degrees, double fraction) const
    {
        return image.At(X(degrees, fraction * radius), Y(degrees, fraction * radius));
    }
    // Dark (text) pixels around the label spot of a slice whose middle is at `degrees`.
    int LabelInk(const ItemImage& image, double degrees) const
    {
        const int x = static_cast<int>(X(degrees, radius + 14.0));
        const int y = static_cast<int>(Y(degrees, radius + 14.0));
        return image.CountDark(x - 14, y - 8, x + 14, y + 8);
    }
};

}  // namespace

TEST_F(PaletteCharts, PieSlicesFollowTheSharesFromTwelveOClockWithTheirPercentages)
{
    const short id = OpenAndPaint([](LCAProjectData& data) { SetRows(data, 30.0, 70.0, 0.0, 0.0); });
    ASSERT_DOUBLE_EQ(Palette().rowGWP[OperatingEmission], 30.0);
    ASSERT_DOUBLE_EQ(Palette().rowGWP[Inventory], 70.0);

    const std::vector<double> expected = {30, 0, 0, 0, 70, 0, 0};
    ASSERT_EQ(Palette().pieValues.GetSize(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(Palette().pieValues[static_cast<UIndex>(i)], expected[i]) << i;

    const ItemImage image(id, PieItem);
    const PieGeometry pie(image);
    EXPECT_EQ(pie.radius, 92.0);
    // 30 %: from 12 o'clock (-90 degrees) clockwise to 18 degrees; 70 %: from there round to
    // 12 o'clock again. The empty categories leave only their overlap slivers at the seams.
    struct {
        double degrees, fraction;
        LCAElemType category;
    } const spots[] = {
        {-85.0, 0.5, OperatingEmission}, {-36.0, 0.9, OperatingEmission}, {14.0, 0.8, OperatingEmission},
        {22.0, 0.8, Inventory},          {144.0, 0.5, Inventory},         {260.0, 0.9, Inventory},
        {17.0, 0.9, Inventory},
    };
    for (const auto& spot : spots)
        EXPECT_EQ(pie.At(image, spot.degrees, spot.fraction), CategoryColours[spot.category])
            << spot.degrees << " degrees";
    // The last empty category's sliver shows at the 12 o'clock seam.
    EXPECT_GT(image.Count(0, 0, image.Width() - 1, image.Height() - 1,
                          [](Gfx::Color c) { return c == CategoryColours[BuildingProcess]; }),
              20);
    // Outside the circle and away from the labels the item stays white.
    EXPECT_EQ(pie.At(image, -135.0, 1.08), Gfx::Color::White);
    EXPECT_EQ(image.At(3, 3), Gfx::Color::White);

    // Labels in the middle of each slice, just outside the circle: "30%" at -36 degrees, "70%"
    // at 144 degrees, the "0%" labels at the seams; nothing in the quiet lower right.
    EXPECT_GT(pie.LabelInk(image, -36.0), 10);
    EXPECT_GT(pie.LabelInk(image, 144.0), 10);
    EXPECT_GT(pie.LabelInk(image, 18.0), 5);
    EXPECT_GT(pie.LabelInk(image, 270.0), 5);
    EXPECT_EQ(pie.LabelInk(image, 80.0), 0);
}

TEST_F(PaletteCharts, APieWithoutAPositiveTotalStaysWhiteAndEmpty)
{
    struct Case {
        const char* name;
        double operational, inventory, installations;
    } const cases[] = {
        {"all zero", 0.0, 0.0, 0.0},
        {"credits only", 0.0, -40.0, 0.0},
        {"credits outweigh", 10.0, -40.0, 5.0},
    };
    for (const Case& c : cases) {
        const short id = OpenAndPaint(
            [&](LCAProjectData& data) { SetRows(data, c.operational, c.inventory, c.installations, 0.0); });
        EXPECT_EQ(Palette().pieValues.GetSize(), 0u) << c.name;
        EXPECT_TRUE(ItemImage(id, PieItem).AllWhite()) << c.name;
        Menu(Zelvana::PaletteMenu);  // closes it for the next case
    }
}

TEST_F(PaletteCharts, ASingleCategoryFillsTheWholePie)
{
    const short id = OpenAndPaint([](LCAProjectData& data) { SetRows(data, 0.0, 0.0, 55.0, 0.0); });
    ASSERT_EQ(Palette().pieValues.GetSize(), 7u);
    EXPECT_DOUBLE_EQ(Palette().pieValues[Installations], 100.0);
    const ItemImage image(id, PieItem);
    const PieGeometry pie(image);
    for (double degrees : {0.0, 90.0, 180.0, 250.0})
        EXPECT_EQ(pie.At(image, degrees, 0.7), CategoryColours[Installations]) << degrees;
    EXPECT_GT(pie.LabelInk(image, 90.0), 10);  // "100%" opposite the seam
}

TEST_F(PaletteCharts, ACreditGetsNoSliceAndTheOthersStillShareTheCircle)
{
    // Total 100 = 30 + 90 - 20: the labels tell the shares of that total; the slices divide
    // the circle between the two positive values, 1 : 3.
    const short id = OpenAndPaint([](LCAProjectData& data) { SetRows(data, 30.0, 90.0, -20.0, 0.0); });
    ASSERT_EQ(Palette().pieValues.GetSize(), 7u);
    EXPECT_DOUBLE_EQ(Palette().pieValues[OperatingEmission], 30.0);
    EXPECT_DOUBLE_EQ(Palette().pieValues[Inventory], 90.0);
    EXPECT_DOUBLE_EQ(Palette().pieValues[Installations], -20.0);

    const ItemImage image(id, PieItem);
    const PieGeometry pie(image);
    EXPECT_EQ(pie.At(image, -45.0, 0.6), CategoryColours[OperatingEmission]);
    EXPECT_EQ(pie.At(image, -5.0, 0.8), CategoryColours[OperatingEmission]);
    EXPECT_EQ(pie.At(image, 5.0, 0.8), CategoryColours[Inventory]);
    EXPECT_EQ(pie.At(image, 200.0, 0.6), CategoryColours[Inventory]);
    // The credit's slice would otherwise sweep backwards over its neighbours.
    EXPECT_EQ(image.Count(0, 0, image.Width() - 1, image.Height() - 1,
                          [](Gfx::Color c) { return c == CategoryColours[Installations]; }),
              0);
    EXPECT_GT(pie.LabelInk(image, 270.0), 10);  // "-20%" and the other empty labels at the seam
}

namespace {

// The bar layout for an item of width w and height h with n bars.
struct BarGeometry {
    double maxHeight, step, barWidth, firstLeft, baseline;
    BarGeometry(const ItemImage& image, int n)
    {
        const int w = image.Width(), h = image.Height();
        const int m = w / 15, u = w - 2 * m;
        maxHeight = h / 3;
        step = static_cast<double>(u) / n;
        barWidth = step / 2.0;
        firstLeft = m / 4.0 + barWidth / 2.0 + (w / 2 - u / 2.0);
        baseline = h - h / 2;
    }
    double Left(int i) const { return firstLeft + i * step; }
    double Centre(int i) const { return Left(i) + barWidth / 2.0; }
    double Top(double value, double reference) const { return baseline - value / reference * maxHeight; }
};

const Gfx::Color Grey = Gfx::Color::LightGray;
const Gfx::Color Blue = Gfx::Color::Blue;

}  // namespace

TEST_F(PaletteCharts, BarsStandBesideTheActualImpactScaledToTheLargest)
{
    // Actual impact 80 = 30 + 50, between the standards 100 and 50.
    const short id = OpenAndPaint([](LCAProjectData& data) {
        SetRows(data, 30.0, 50.0, 0.0, 0.0);
        data.standardsUnit = LCAProjectData::StandardsTotal;
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Low"), 50.0});
        data.gwpStandards.Push({GS::UniString("High"), 100.0});
    });
    const auto& bars = Palette().barData;
    ASSERT_EQ(bars.GetSize(), 3u);
    EXPECT_EQ(bars[0].first, GS::UniString("High"));
    EXPECT_EQ(bars[1].first, GS::UniString("Actual impact"));
    EXPECT_DOUBLE_EQ(bars[1].second, 80.0);
    EXPECT_EQ(bars[2].first, GS::UniString("Low"));

    const ItemImage image(id, BarItem);
    const BarGeometry g(image, 3);
    EXPECT_EQ(g.maxHeight, 76.0);
    const struct {
        double value;
        Gfx::Color colour;
    } expected[] = {{100.0, Grey}, {80.0, Blue}, {50.0, Grey}};
    for (int i = 0; i < 3; ++i) {
        const double x = g.Centre(i);
        const double top = g.Top(expected[i].value, 100.0);
        EXPECT_EQ(image.At(x, top + 2.0), expected[i].colour) << i;
        EXPECT_EQ(image.At(x, g.baseline - 1.0), expected[i].colour) << i;
        EXPECT_EQ(image.At(x, top - 2.0), Gfx::Color::White) << i;
        EXPECT_EQ(image.At(x, g.baseline + 2.0), Gfx::Color::White) << i;  // nothing below its middle
        EXPECT_EQ(image.At(g.Left(i) - 2.0, top + 5.0), Gfx::Color::White) << i;
        EXPECT_EQ(image.At(g.Left(i) + g.barWidth + 2.0, g.baseline - 3.0), Gfx::Color::White) << i;
        // The value above the bar, the slanted label under it to its left.
        EXPECT_GT(image.CountDark(static_cast<int>(x) - 20, static_cast<int>(top) - 20, static_cast<int>(x) + 20,
                                  static_cast<int>(top) - 5),
                  10)
            << i;
        EXPECT_GT(image.CountDark(static_cast<int>(x) - 70, static_cast<int>(g.baseline) + 5, static_cast<int>(x),
                                  image.Height() - 1),
                  10)
            << i;
    }
    // The 100 bar is a third of the item high.
    EXPECT_EQ(image.At(g.Centre(0), g.baseline - 75.0), Grey);
    EXPECT_EQ(image.At(g.Centre(0), g.baseline - 78.0), Gfx::Color::White);
}

TEST_F(PaletteCharts, WithoutStandardsTheBarItemStaysWhite)
{
    const short id = OpenAndPaint([](LCAProjectData& data) {
        SetRows(data, 30.0, 50.0, 0.0, 0.0);
        data.gwpStandards.Clear();
    });
    ASSERT_EQ(Palette().barData.GetSize(), 1u);
    EXPECT_EQ(Palette().barData[0].first, GS::UniString("Actual impact"));
    EXPECT_TRUE(ItemImage(id, BarItem).AllWhite());
}

TEST_F(PaletteCharts, AStandardEqualToTheActualImpactComesAfterIt)
{
    const short id = OpenAndPaint([](LCAProjectData& data) {
        SetRows(data, 30.0, 50.0, 0.0, 0.0);
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Same"), 80.0});
    });
    const auto& bars = Palette().barData;
    ASSERT_EQ(bars.GetSize(), 2u);
    EXPECT_EQ(bars[0].first, GS::UniString("Actual impact"));
    EXPECT_EQ(bars[1].first, GS::UniString("Same"));
    const ItemImage image(id, BarItem);
    const BarGeometry g(image, 2);
    EXPECT_EQ(image.At(g.Centre(0), g.baseline - 40.0), Blue);
    EXPECT_EQ(image.At(g.Centre(1), g.baseline - 40.0), Grey);
}

TEST_F(PaletteCharts, OnlyTheActualImpactIsBlueEvenBesideAStandardOfTheSameName)
{
    const short id = OpenAndPaint([](LCAProjectData& data) {
        SetRows(data, 30.0, 50.0, 0.0, 0.0);
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Actual impact"), 100.0});
    });
    ASSERT_EQ(Palette().barData.GetSize(), 2u);
    EXPECT_DOUBLE_EQ(Palette().barData[0].second, 100.0);
    const ItemImage image(id, BarItem);
    const BarGeometry g(image, 2);
    EXPECT_EQ(image.At(g.Centre(0), g.baseline - 40.0), Grey);
    EXPECT_EQ(image.At(g.Centre(1), g.baseline - 40.0), Blue);
}

TEST_F(PaletteCharts, TheActualImpactIsTheColumnSumOfTheStandardsUnit)
{
    struct Case {
        int unit;
        double actual;
        const char* label;
    } const cases[] = {
        {LCAProjectData::StandardsTotal, 80.0, "Actual impact"},
        {LCAProjectData::StandardsPerArea, 8.0, "Actual impact"},         // 30 / 10 + 50 / 10
        {LCAProjectData::StandardsPerAreaPerYear, 0.8, "Actual impact"},  // per area over 10 years
        {7, 0.0, ""},
    };
    for (const Case& c : cases) {
        OpenAndPaint([&](LCAProjectData& data) {
            SetRows(data, 30.0, 50.0, 0.0, 0.0);
            data.floorSettings[GrossFloorArea] = 10.0;
            data.floorSettings[ReferenceFloorArea] = 10.0;
            data.standardsUnit = c.unit;
            data.gwpStandards.Clear();
            data.gwpStandards.Push({GS::UniString("Limit"), 1000.0});
        });
        const auto& bars = Palette().barData;
        ASSERT_EQ(bars.GetSize(), 2u) << c.unit;
        EXPECT_EQ(bars[1].first, GS::UniString(c.label)) << c.unit;
        EXPECT_NEAR(bars[1].second, c.actual, 1e-9) << c.unit;
        Menu(Zelvana::PaletteMenu);
    }
}

TEST_F(PaletteCharts, BarsBelowOrAtZeroAndValuesBeyondTheNumbersDrawSoundly)
{
    // Every value at or below zero: the largest magnitude is the full height, downwards.
    short id = OpenAndPaint([](LCAProjectData& data) {
        SetRows(data, 0.0, 0.0, 0.0, 0.0);
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Credit"), -10.0});
    });
    {
        const auto& bars = Palette().barData;
        ASSERT_EQ(bars.GetSize(), 2u);
        EXPECT_EQ(bars[0].first, GS::UniString("Actual impact"));
        const ItemImage image(id, BarItem);
        const BarGeometry g(image, 2);
        const double x = g.Left(1) + g.barWidth * 0.85;
        EXPECT_EQ(image.At(x, g.baseline + 40.0), Grey);
        EXPECT_EQ(image.At(x, g.baseline + 74.0), Grey);
        EXPECT_EQ(image.At(x, g.baseline + 79.0), Gfx::Color::White);
        // The actual impact of 0 has no height; its value text still shows.
        EXPECT_EQ(image.At(g.Centre(0), g.baseline - 2.0), Gfx::Color::White);
        EXPECT_GT(image.CountDark(static_cast<int>(g.Centre(0)) - 20, static_cast<int>(g.baseline) - 20,
                                  static_cast<int>(g.Centre(0)) + 20, static_cast<int>(g.baseline) - 5),
                  5);
    }
    Menu(Zelvana::PaletteMenu);

    // Thresholds that are not numbers draw no bar and show "-"; the finite ones still scale.
    id = OpenAndPaint([](LCAProjectData& data) { SetRows(data, 30.0, 50.0, 0.0, 0.0); });
    addOn->projectData.gwpStandards.Clear();
    addOn->projectData.gwpStandards.Push({GS::UniString("Endless"), INFINITY});
    addOn->projectData.gwpStandards.Push({GS::UniString("Unknown"), NAN});
    addOn->projectData.gwpStandards.Push({GS::UniString("Half"), 40.0});
    Palette().RefreshElementList(true);  // the bars follow the rows; drawing only renders them
    Redraw(id, BarItem);
    {
        const auto& bars = Palette().barData;
        ASSERT_EQ(bars.GetSize(), 4u);
        EXPECT_EQ(bars[0].first, GS::UniString("Endless"));
        const ItemImage image(id, BarItem);
        const BarGeometry g(image, 4);
        int actual = -1, half = -1;
        for (int i = 0; i < 4; ++i) {
            if (bars[static_cast<UIndex>(i)].first == GS::UniString("Actual impact"))
                actual = i;
            if (bars[static_cast<UIndex>(i)].first == GS::UniString("Half"))
                half = i;
        }
        ASSERT_GE(actual, 0);
        ASSERT_GE(half, 0);
        EXPECT_EQ(image.At(g.Centre(actual), g.baseline - 74.0), Blue);  // 80 is the largest finite
        EXPECT_EQ(image.At(g.Centre(half), g.baseline - 36.0), Grey);    // 40 is half of it
        EXPECT_EQ(image.At(g.Centre(half), g.baseline - 40.0), Gfx::Color::White);
        EXPECT_EQ(image.At(g.Centre(0), g.baseline - 10.0), Gfx::Color::White);  // no bar for infinity
    }
}

TEST_F(PaletteCharts, ChartsFollowTheItemsWhenThePaletteGrows)
{
    const short id = OpenAndPaint([](LCAProjectData& data) {
        SetRows(data, 30.0, 70.0, 0.0, 0.0);
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Limit"), 160.0});
    });
    ASSERT_TRUE(ResizeBy(id, 200, 100));
    Paint(id);
    const ItemImage pie(id, PieItem);
    EXPECT_EQ(pie.Width(), 350 + 50);
    EXPECT_EQ(pie.Height(), 230 + 100);
    const PieGeometry g(pie);
    EXPECT_EQ(g.At(pie, -36.0, 0.8), CategoryColours[OperatingEmission]);
    EXPECT_EQ(g.At(pie, 144.0, 0.8), CategoryColours[Inventory]);

    const ItemImage bar(id, BarItem);
    EXPECT_EQ(bar.Width(), 520 + 150);
    const BarGeometry b(bar, 2);
    EXPECT_EQ(bar.At(b.Centre(0), b.baseline - b.maxHeight + 2.0), Grey);
    EXPECT_EQ(bar.At(b.Centre(1), b.Top(100.0, 160.0) + 2.0), Blue);
    EXPECT_EQ(bar.At(b.Centre(1), b.Top(100.0, 160.0) - 2.0), Gfx::Color::White);
}

TEST_F(PaletteCharts, UpdateResultsRedrawsTheChartsFromTheNewRows)
{
    const short id = OpenAndPaint([](LCAProjectData& data) { SetRows(data, 30.0, 70.0, 0.0, 0.0); });
    ASSERT_EQ(Palette().pieValues.GetSize(), 7u);
    StoreProjectData([](LCAProjectData& data) {
        SetRows(data, 0.0, 20.0, 0.0, 60.0);
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Limit"), 40.0});
    });
    ASSERT_TRUE(Click(id, 10));
    Paint(id);
    ASSERT_EQ(Palette().pieValues.GetSize(), 7u);
    EXPECT_DOUBLE_EQ(Palette().pieValues[OperatingEmission], 0.0);
    EXPECT_DOUBLE_EQ(Palette().pieValues[Inventory], 25.0);
    EXPECT_DOUBLE_EQ(Palette().pieValues[BuildingProcess], 75.0);
    const ItemImage pie(id, PieItem);
    const PieGeometry g(pie);
    EXPECT_EQ(g.At(pie, -45.0, 0.6), CategoryColours[Inventory]);  // a quarter from 12 to 3 o'clock
    EXPECT_EQ(g.At(pie, 90.0, 0.6), CategoryColours[BuildingProcess]);

    ASSERT_EQ(Palette().barData.GetSize(), 2u);
    EXPECT_EQ(Palette().barData[0].first, GS::UniString("Actual impact"));
    EXPECT_DOUBLE_EQ(Palette().barData[0].second, 80.0);
    const ItemImage bar(id, BarItem);
    const BarGeometry b(bar, 2);
    EXPECT_EQ(bar.At(b.Centre(0), b.baseline - 74.0), Blue);
    EXPECT_EQ(bar.At(b.Centre(1), b.baseline - 36.0), Grey);
    EXPECT_EQ(bar.At(b.Centre(1), b.baseline - 40.0), Gfx::Color::White);
}
