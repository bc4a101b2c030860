// The chart images: JPEG files of the right size in the host's special folder, with the pie,
// its title and legend, and the bars with their title; a folder that cannot be written is
// told, not taken for success. Also the text engine's line count.
#include "ChartSupport.hpp"

#include "ACAPI/ProjectSettings.hpp"
#include "DG.h"
#include "ScratchFolder.hpp"
#include "SpecialFolders.hpp"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>

using namespace charts;

namespace {

struct Jpeg {
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> pixels;

    Gfx::Color At(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return Gfx::Color(pixels[at], pixels[at + 1], pixels[at + 2]);
    }
};

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Decodes the file with libjpeg; false when it is not a readable JPEG.
bool ReadJpeg(const std::string& path, Jpeg& jpeg)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    jpeg.width = static_cast<int>(info.output_width);
    jpeg.height = static_cast<int>(info.output_height);
    jpeg.components = info.output_components;
    jpeg.pixels.resize(static_cast<size_t>(jpeg.width) * jpeg.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = jpeg.pixels.data() + static_cast<size_t>(info.output_scanline) * jpeg.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

bool Near(Gfx::Color a, Gfx::Color b, int tolerance = 30)
{
    return std::abs(a.GetRed() - b.GetRed()) <= tolerance && std::abs(a.GetGreen() - b.GetGreen()) <= tolerance &&
           std::abs(a.GetBlue() - b.GetBlue()) <= tolerance;
}

int DarkPixels(const Jpeg& jpeg, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, jpeg.height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, jpeg.width - 1); ++x) {
            const Gfx::Color c = jpeg.At(x, y);
            count += c.GetRed() < 90 && c.GetGreen() < 90 && c.GetBlue() < 90 ? 1 : 0;
        }
    return count;
}

class ChartImages : public PaletteTest {
protected:
    void SetUp() override
    {
        PaletteTest::SetUp();
        Host::SetSpecialFolderRoot(root.string());
    }
    void TearDown() override
    {
        Host::SetSpecialFolderRoot("");
        PaletteTest::TearDown();
    }
    std::string ChartFile(const char* name) const { return (root / "folder-7" / name).string(); }

    zelvana_test::ScratchFolder scratch{"charts-folders"};
    const std::filesystem::path root = scratch.folder / "root";  // made by the first chart
};

}  // namespace

TEST_F(ChartImages, ThePieImageHoldsThePieItsUnitTitleAndTheLegend)
{
    StoreProjectData([](LCAProjectData& data) {
        SetRows(data, 30.0, 70.0, 0.0, 0.0);
        data.standardsUnit = LCAProjectData::StandardsPerArea;
    });
    OpenPalette();
    ASSERT_EQ(addOn->palette.ExportPieChartImage(), NoError);
    EXPECT_EQ(addOn->palette.pieValues.GetSize(), 7u);

    Jpeg jpeg;
    ASSERT_TRUE(ReadJpeg(ChartFile("LCAPieChart.jpg"), jpeg));
    EXPECT_EQ(jpeg.width, 840);
    EXPECT_EQ(jpeg.height, 380);
    EXPECT_EQ(jpeg.components, 3);
    // The image alone: no temporary file of its write is left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(root / "folder-7"), std::filesystem::directory_iterator()),
        1);

    // The pie around (525, 215), radius 108: 30 % up and to the right, 70 % down and left.
    const double r = 108.0 * 0.6;
    EXPECT_TRUE(
        Near(jpeg.At(static_cast<int>(525 + r * std::cos(-0.2 * Pi)), static_cast<int>(215 + r * std::sin(-0.2 * Pi))),
             CategoryColours[OperatingEmission]));
    EXPECT_TRUE(
        Near(jpeg.At(static_cast<int>(525 + r * std::cos(0.8 * Pi)), static_cast<int>(215 + r * std::sin(0.8 * Pi))),
             CategoryColours[Inventory]));
    EXPECT_TRUE(Near(jpeg.At(525, 60), Gfx::Color::White));
    // The legend: a swatch and a name per category, 50 pixels apart.
    for (int c = 0; c < LCAElemTypeCount; ++c) {
        const int y = 80 + 50 * c;
        EXPECT_TRUE(Near(jpeg.At(65, y - 15), CategoryColours[c], 40)) << c;
        EXPECT_GT(DarkPixels(jpeg, 85, y - 30, 300, y), 20) << c;
    }
    // The title "kg CO2eq/m2" at the top, around the middle of the image.
    EXPECT_GT(DarkPixels(jpeg, 330, 5, 510, 45), 40);
}

TEST_F(ChartImages, TheBarImageHoldsTheBarsAndItsTitle)
{
    StoreProjectData([](LCAProjectData& data) {
        SetRows(data, 30.0, 50.0, 0.0, 0.0);
        data.gwpStandards.Clear();
        data.gwpStandards.Push({GS::UniString("Limit"), 160.0});
    });
    OpenPalette();
    ASSERT_EQ(addOn->palette.ExportBarChartImage(), NoError);
    ASSERT_EQ(addOn->palette.barData.GetSize(), 2u);

    Jpeg jpeg;
    ASSERT_TRUE(ReadJpeg(ChartFile("LCABarChart.jpg"), jpeg));
    EXPECT_EQ(jpeg.width, 1050);
    EXPECT_EQ(jpeg.height, 380);
    // 1050 x 380, two bars: margin 70, step 455, bar width 227.5, first bar from 148.75; the
    // baseline at 190, the full height 126.
    EXPECT_TRUE(Near(jpeg.At(262, 190 - 120), Gfx::Color::LightGray));
    EXPECT_TRUE(Near(jpeg.At(717, 190 - 60), Gfx::Color::Blue));
    EXPECT_TRUE(Near(jpeg.At(717, 190 - 85), Gfx::Color::White));
    EXPECT_GT(DarkPixels(jpeg, 440, 5, 620, 45), 40);  // "Threshold"
}

TEST_F(ChartImages, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    StoreProjectData([](LCAProjectData& data) { SetRows(data, 30.0, 70.0, 0.0, 0.0); });
    OpenPalette();
    // The special folders' root is a plain file: no folder can be made under it.
    std::filesystem::create_directories(root);
    const std::filesystem::path blocker = root / "file";
    std::ofstream(blocker) << "x";
    Host::SetSpecialFolderRoot(blocker.string());
    EXPECT_NE(addOn->palette.ExportPieChartImage(), NoError);
    EXPECT_NE(addOn->palette.ExportBarChartImage(), NoError);

    // A folder the user cannot write to is reported too.
    Host::SetSpecialFolderRoot(root.string());
    const std::filesystem::path folder = root / "folder-7";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(folder.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_NE(addOn->palette.ExportPieChartImage(), NoError);
        EXPECT_FALSE(std::filesystem::exists(folder / "LCAPieChart.jpg"));
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(ChartTexts, TheLineCountFollowsTheTextsLineBreaks)
{
    const TE::Font font = MainPalette::DialogFont(DG_FONT_PLAIN);
    struct Case {
        const char* text;
        double lines;
    } const cases[] = {
        {"", 1.0}, {"One line of a label that is rather long", 1.0}, {"a\nb", 2.0}, {"a\r\nb\rc", 3.0}, {"a\n", 2.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainPalette::GetTextLineNum(GS::UniString(c.text), font, 10.0), c.lines) << c.text;
}

TEST(ChartTexts, PieLabelsAreWholePercentagesWithoutANegativeZero)
{
    struct Case {
        double percent;
        const char* text;
    } const cases[] = {
        {25.0, "25%"}, {0.0, "0%"}, {33.333, "33%"}, {66.7, "67%"}, {100.0, "100%"},
        {-0.3, "0%"},  {0.4, "0%"}, {-20.0, "-20%"}, {-0.6, "-1%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainPalette::PercentText(c.percent), GS::UniString(c.text)) << c.percent;
}

TEST(ChartTexts, TheDialogFontTakesTheDialogManagersFamilyAndSize)
{
    for (short type : {short(DG_FONT_LARGE), short(DG_FONT_SMALL), short(DG_FONT_PLAIN)}) {
        GS::UniString name;
        double size = 0.0;
        DGFontTypeToNameAndSize(type, name, size);
        const TE::Font font = MainPalette::DialogFont(type);
        EXPECT_EQ(font.GetName(), name);
        EXPECT_EQ(font.GetSize(), size);
        EXPECT_GT(font.GetCapISize(), 0.0);
    }
}
