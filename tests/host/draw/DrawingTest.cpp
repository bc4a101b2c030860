// The host's plane geometry, text engine and drawing context: segment crossings, arcs,
// filled shapes, and texts placed where their boxes say, turned texts included.
#include "DG/NativeContext.hpp"
#include "Geometry/Geometry.hpp"
#include "TE/Font.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Pixels are packed with alpha in the top byte, then red, green and blue. A pixel counts as dark
// only if it is not fully transparent and all three colour bytes are below 128. For example,
// 0xFF000000 is dark, but 0xFF7F7FFF is not, because its blue is 0xFF.
bool Dark(UInt32 pixel)
{
    return (pixel >> 24) > 0 && ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128;
}

// Dark pixels of the image in the rectangle.
int Ink(const NewDisplay::NativeImage& image, int left, int top, int right, int bottom)
{
    int count = 0;
    // Both loops are clamped to the image and both bounds are inclusive, so a rectangle that
    // reaches past the edges counts only the part inside, and one wholly outside counts 0.
    for (int y = std::max(top, 0); y <= std::min(bottom, image.GetHeight() - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, image.GetWidth() - 1); ++x)
            count += Dark(image.GetPixel(x, y)) ? 1 : 0;
    return count;
}

// The extent of the dark pixels: left, top, right, bottom; left > right when there are none.
struct Extent {
    // The starting values are an empty box. Left and top begin far beyond any test image and right
    // and bottom at -1, so with no dark pixel left stays greater than right; callers assert left
    // <= right before using the box.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Extent InkExtent(const NewDisplay::NativeImage& image)
{
    // Every pixel is scanned and the inclusive bounding box of the dark ones is kept through
    // running minimums and maximums.
    Extent e;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (Dark(image.GetPixel(x, y))) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

// The image is painted fully white and the colour is then left black, so later text and shapes
// draw ink that Dark counts. The same image is returned so a call can chain straight to
// GetContext().
NewDisplay::NativeImage& White(NewDisplay::NativeImage& image)
{
    image.GetContext().SetForeColor(Gfx::Color::White);
    image.GetContext().FillRect(Box2DData{0, 0, double(image.GetWidth()), double(image.GetHeight())});
    image.GetContext().SetForeColor(Gfx::Color::Black);
    return image;
}

// This one 12-point font is shared by every text test, and the expected positions are computed
// from its own measures.
const TE::Font Font("DejaVu Sans", 12.0);

}  // namespace

// Each case is also checked with the segments swapped. The meeting point is compared only when the
// segments meet; for the collinear overlap the expected point is (2, 0), where the overlap begins.
TEST(Geometry, SegmentsCrossTouchOrMiss)
{
    using Geometry::Coord;
    using Geometry::Sector;
    struct Case {
        const char* name;
        Sector a, b;
        bool meet;
        Coord at;
    } const cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, {1, 1}},
        {"touching at an end", {{0, 0}, {1, 0}}, {{1, 0}, {1, 5}}, true, {1, 0}},
        {"end on the other's middle", {{0, 0}, {2, 0}}, {{1, 0}, {1, 3}}, true, {1, 0}},
        {"collinear overlap", {{0, 0}, {4, 0}}, {{2, 0}, {6, 0}}, true, {2, 0}},
        {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, false, {}},
        {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, false, {}},
        {"lines cross beyond the ends", {{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, false, {}},
    };
    for (const Case& c : cases) {
        // The point is seeded far off, so a call that reports a meeting without writing the point
        // fails the near checks.
        Coord at{-99, -99};
        EXPECT_EQ(Geometry::XSectors(c.a, c.b, &at), c.meet) << c.name;
        if (c.meet) {
            EXPECT_NEAR(at.x, c.at.x, 1e-12) << c.name;
            EXPECT_NEAR(at.y, c.at.y, 1e-12) << c.name;
        }
        // The swapped call passes no point, so this checks only that the yes or no answer does not
        // depend on argument order.
        EXPECT_EQ(Geometry::XSectors(c.b, c.a), c.meet) << c.name << " (reversed)";
    }
}

TEST(Geometry, ArcsRunFromTheirBeginOverTheirSweepOnTheCircle)
{
    Geometry::Polygon2D arc;
    // The centre is (10, 20), the radius 50 and the sweep a half turn from -pi/2, so the arc runs
    // from (10, -30) through (60, 20) to (10, 70).
    arc.AddArc({10, 20}, 50.0, -Pi / 2, Pi);
    const auto& points = arc.GetPoints();
    // More than ten points are required, so the half circle is approximated by a polyline rather
    // than by its two ends.
    ASSERT_GT(points.size(), 10u);
    EXPECT_NEAR(points.front().x, 10.0, 1e-9);
    EXPECT_NEAR(points.front().y, -30.0, 1e-9);  // y grows downwards: -pi/2 is at the top
    EXPECT_NEAR(points.back().x, 10.0, 1e-9);
    EXPECT_NEAR(points.back().y, 70.0, 1e-9);
    // Every generated point must lie on the circle within 1e-9 and on its right half.
    for (const auto& p : points) {
        EXPECT_NEAR(std::hypot(p.x - 10.0, p.y - 20.0), 50.0, 1e-9);
        EXPECT_GE(p.x, 10.0 - 1e-9);  // a positive sweep from the top passes the right side
    }

    // A zero, negative or NaN radius, a NaN begin and an infinite sweep must each leave the
    // polygon empty rather than add stray points.
    struct {
        double radius, begin, sweep;
    } const nothing[] = {
        {0.0, 0.0, 1.0}, {-5.0, 0.0, 1.0}, {5.0, NAN, 1.0}, {5.0, 0.0, INFINITY}, {NAN, 0.0, 1.0},
    };
    for (const auto& c : nothing) {
        Geometry::Polygon2D empty;
        empty.AddArc({0, 0}, c.radius, c.begin, c.sweep);
        EXPECT_TRUE(empty.IsEmpty()) << c.radius << " " << c.begin << " " << c.sweep;
    }
}

TEST(Drawing, ShapesFillWithTheForegroundColour)
{
    NewDisplay::NativeImage image(100, 60);
    NewDisplay::NativeContext& context = White(image).GetContext();
    context.SetForeColor(Gfx::Color::Blue);
    // The box spans x 10 to 40 and y 20 to 50, so (25, 35) is filled blue while (45, 35), right of
    // it, stays white.
    context.FillRect(Box2DData{40, 50, 10, 20});  // corners in any order
    EXPECT_EQ(image.GetPixel(25, 35), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(45, 35), 0xFFFFFFFFu);

    // The centre point and then a quarter arc from (95, 30) to (70, 55) make a pie slice. (80,
    // 40), about 14 from the centre and below-right of it, is inside; (60, 40) and (80, 20) lie
    // left of and above the centre.
    Geometry::Polygon2D slice;
    slice.AddPoint({70, 30});
    slice.AddArc({70, 30}, 25.0, 0.0, Pi / 2);  // a quarter from 3 o'clock down to 6 o'clock
    context.SetForeColor(Gfx::Color(200, 10, 20));
    context.FillPolygon(slice);
    EXPECT_EQ(image.GetPixel(80, 40), 0xFFC80A14u);
    EXPECT_EQ(image.GetPixel(60, 40), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(80, 20), 0xFFFFFFFFu);

    // Degenerate shapes draw nothing.
    Geometry::Polygon2D line;
    line.AddPoint({0, 0});
    line.AddPoint({99, 59});
    // A two-point polygon has no area and a NaN box has no extent, so pixel (0, 0) keeps its
    // white.
    context.FillPolygon(line);
    context.FillRect(Box2DData{0, 0, NAN, 10});
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(Drawing, FramesOutlineTheirBoxWithoutFillingIt)
{
    NewDisplay::NativeImage image(40, 30);
    NewDisplay::NativeContext& context = White(image).GetContext();
    context.SetForeColor(Gfx::Color::Red);
    // The half-pixel coordinates must land on whole pixels: columns 10 to 30 and rows 5 to 20 get
    // the red outline.
    context.FrameRect(Box2DData{30.5, 20.5, 10.5, 5.5});  // whole pixels 10 to 30 and 5 to 20
    for (int x : {10, 20, 30}) {
        EXPECT_EQ(image.GetPixel(x, 5), 0xFFFF0000u) << x;
        EXPECT_EQ(image.GetPixel(x, 20), 0xFFFF0000u) << x;
    }
    // Both side edges are red at row 12, while the column between them and the columns just
    // outside stay white, so the frame does not fill.
    EXPECT_EQ(image.GetPixel(10, 12), 0xFFFF0000u);
    EXPECT_EQ(image.GetPixel(30, 12), 0xFFFF0000u);
    EXPECT_EQ(image.GetPixel(20, 12), 0xFFFFFFFFu);  // inside
    EXPECT_EQ(image.GetPixel(9, 12), 0xFFFFFFFFu);   // outside
    EXPECT_EQ(image.GetPixel(31, 4), 0xFFFFFFFFu);

    // A frame with infinite width is ignored and leaves the corner white.
    context.FrameRect(Box2DData{0, 0, INFINITY, 10});
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(Drawing, ImagesFromPixelsLandWhereTheyArePut)
{
    // A 3 by 2 image: opaque, half-transparent and transparent pixels.
    const UInt32 pixels[] = {0xFF102030u, 0x800000FFu, 0x00000000u, 0xFFFFFF00u, 0x00FF0000u, 0xFF000000u};
    // The six values are read row by row, so the pixel at (x, y) is pixels[y * 3 + x].
    const NewDisplay::NativeImage source(3, 2, 32, pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(source.GetPixel(x, y), pixels[y * 3 + x] >> 24 == 0 ? 0u : pixels[y * 3 + x]) << x << " " << y;
    // Without pixel data the image is created fully transparent.
    EXPECT_EQ(NewDisplay::NativeImage(2, 2, 32, nullptr).GetPixel(1, 1), 0u);

    NewDisplay::NativeImage target(10, 10);
    // Source pixel (x, y) lands on (4 + x, 5 + y) of the white target.
    White(target).GetContext().DrawImage(source, 4, 5);
    EXPECT_EQ(target.GetPixel(4, 5), 0xFF102030u);
    // Alpha 0x80 blends blue over white: red and green fall to 0x7F and blue stays 0xFF.
    EXPECT_EQ(target.GetPixel(5, 5), 0xFF7F7FFFu);  // half blue over white
    EXPECT_EQ(target.GetPixel(6, 5), 0xFFFFFFFFu);  // transparent keeps what is there
    EXPECT_EQ(target.GetPixel(4, 6), 0xFFFFFF00u);
    EXPECT_EQ(target.GetPixel(5, 6), 0xFFFFFFFFu);
    EXPECT_EQ(target.GetPixel(6, 6), 0xFF000000u);
    // The pixels just left of, right of and below the 3 by 2 block stay white, so the image does
    // not spill outside its place.
    EXPECT_EQ(target.GetPixel(3, 5), 0xFFFFFFFFu);
    EXPECT_EQ(target.GetPixel(7, 6), 0xFFFFFFFFu);
    EXPECT_EQ(target.GetPixel(4, 7), 0xFFFFFFFFu);

    // Without a native handle nothing is drawn, and nothing breaks.
    NewDisplay::NativeContext detached(nullptr, 10, 10);
    detached.DrawImage(source, 0, 0);
    detached.FrameRect(Box2DData{0, 0, 5, 5});
}

TEST(Drawing, TextsMeasureAndSitInTheirBoxes)
{
    const double wide = TE::MeasureText("WWWWWWWWWW", Font);
    const double narrow = TE::MeasureText("iiiiiiiiii", Font);
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0.0);
    EXPECT_EQ(TE::MeasureText("", Font), 0.0);
    EXPECT_GT(Font.GetCapISize(), 5.0);
    EXPECT_LT(Font.GetCapISize(), 12.0);
    TE::Font bigger = Font;
    bigger.SetSize(24.0);
    // Doubling the size must double the width of the same text to within one unit.
    EXPECT_NEAR(TE::MeasureText("WWWWWWWWWW", bigger), 2.0 * wide, 1.0);
    // A negative size is ignored and the font keeps its previous 24.
    bigger.SetSize(-1.0);
    EXPECT_EQ(bigger.GetSize(), 24.0);

    const double width = TE::MeasureText("Label", Font);
    struct {
        Int32 flags;
        double left;
    } const alignments[] = {{0, 10.0}, {1, 100.0 - width / 2.0}, {2, 190.0 - width}};
    for (const auto& a : alignments) {
        NewDisplay::NativeImage image(200, 60);
        // The box runs from y 10 to 50, so its vertical middle is 30, which the check below uses.
        White(image).GetContext().DrawUIText("Label", Font, Box2DData{10, 10, 190, 50}, a.flags, true);
        const Extent e = InkExtent(image);
        ASSERT_LE(e.left, e.right) << a.flags;
        // Glyph ink may start or end a little inside the measured advance, hence the tolerance of
        // 2.5 pixels.
        EXPECT_NEAR(e.left, a.left, 2.5) << a.flags;
        EXPECT_NEAR(e.right, a.left + width, 2.5) << a.flags;
        // Vertically centred: the capitals' middle on the box's middle.
        EXPECT_NEAR((e.top + e.bottom) / 2.0, 30.0, 3.0) << a.flags;
    }
}

TEST(Drawing, MultiLineTextTurnsAroundItsOriginAndStaysInItsBox)
{
    // A third of a turn counter-clockwise: the text rises to the right from the origin.
    NewDisplay::NativeImage image(200, 200);
    const double length = TE::MeasureText("Threshold", Font);
    // The box is exactly as wide as the word, so it stays on one line, and the angle Pi / 3 turns
    // it about the origin (50, 180).
    White(image).GetContext().DrawPlainMLText("Threshold", Font, {50, 180}, -1, length, 40, Pi / 3);
    const Extent e = InkExtent(image);
    ASSERT_LE(e.left, e.right);
    // A rotation about (50, 180) that rises to the right keeps the ink right of and above the
    // origin, within 2 pixels.
    EXPECT_GE(e.left, 48);
    EXPECT_LE(e.bottom, 182);
    // The far end of the line lies up and to the right: (50, 180) + length (cos 60, -sin 60).
    EXPECT_NEAR(e.top, 180.0 - length * std::sin(Pi / 3), 6.0);
    // The end of the line reaches 50 + length * cos 60° across, and the turned glyph height can
    // add up to about one font size more.
    EXPECT_LE(e.right, 50.0 + length * 0.5 + Font.GetSize() + 2.0);
    // Ink must be found near the origin, so the line starts there and not only at its far end.
    EXPECT_GT(Ink(image, 45, 120, 90, 185), 30);

    // Lines break between words to fit the width; what leaves the box is cut.
    NewDisplay::NativeImage wrapped(200, 100);
    // The width is just over that of "three", so no two words fit together and each word gets its
    // own line.
    White(wrapped).GetContext().DrawPlainMLText("one two three", Font, {10, 10}, -1, TE::MeasureText("three", Font) + 1,
                                                100, 0.0);
    const Extent w = InkExtent(wrapped);
    // A spread of more than two line heights means three lines, and no line may pass the width by
    // more than 2 pixels.
    EXPECT_GT(w.bottom - w.top, 2.0 * Font.GetLineHeight());  // three lines
    EXPECT_LE(w.right, 10 + TE::MeasureText("three", Font) + 2);

    NewDisplay::NativeImage cut(200, 100);
    // With a height of one line, only the first line stays; ink below it is clipped.
    White(cut).GetContext().DrawPlainMLText("one two three", Font, {10, 10}, -1, TE::MeasureText("three", Font) + 1,
                                            Font.GetLineHeight(), 0.0);
    EXPECT_LE(InkExtent(cut).bottom, 10 + Font.GetLineHeight() + 1);

    // No width, no height, or an origin beyond the numbers: nothing.
    NewDisplay::NativeImage none(100, 100);
    NewDisplay::NativeContext& context = White(none).GetContext();
    // Zero width, negative width, zero height and a NaN origin each draw nothing, so the whole
    // image has no dark pixel.
    context.DrawPlainMLText("text", Font, {10, 50}, -1, 0.0, 30, 0.0);
    context.DrawPlainMLText("text", Font, {10, 50}, -1, -20.0, 30, 0.0);
    context.DrawPlainMLText("text", Font, {10, 50}, -1, 50.0, 0.0, 0.0);
    context.DrawPlainMLText("text", Font, {NAN, 50}, -1, 50.0, 30.0, 0.0);
    EXPECT_EQ(Ink(none, 0, 0, 99, 99), 0);
}

TEST(TextEngine, LinesBreakAtLineBreaksAndWithAWidthBetweenWords)
{
    // Builds one paragraph holding one black run of the text and counts its lines at the given
    // width.
    auto lines = [](const char* text, double width) {
        TE::Paragraph paragraph;
        paragraph.AddRun(TE::Run{text, TE::CharStyle{Font, Gfx::Color::Black}});
        TE::RichText rich;
        rich.AddParagraph(paragraph);
        return TE::TextEngine::GetLineCount(rich, width);
    };
    // Empty text still makes one line, and a width of 0 does no wrapping.
    EXPECT_EQ(lines("", 0.0), 1);
    EXPECT_EQ(lines("one two three", 0.0), 1);
    // "\n" and "\r\n" each break once, so three lines come out rather than four.
    EXPECT_EQ(lines("one\ntwo\r\nthree", 0.0), 3);
    // When only single words fit, three lines come out; when "one two" fits, "three" alone goes to
    // a second line.
    EXPECT_EQ(lines("one two three", TE::MeasureText("three", Font) + 1), 3);
    EXPECT_EQ(lines("one two three", TE::MeasureText("one two", Font) + 1), 2);
    // A word wider than the width is not split, so it stays one line.
    EXPECT_EQ(lines("unbreakable", 5.0), 1);
    // Rich text without paragraphs has no lines, not one.
    EXPECT_EQ(TE::TextEngine::GetLineCount(TE::RichText()), 0);
}
