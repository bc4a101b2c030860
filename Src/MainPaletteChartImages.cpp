// The palette's charts as JPEG images in the host's special folder: the pie with its unit
// title and a legend of the categories, the bars with their title.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "ACAPI/ProjectSettings.hpp"
#include "DG.h"
#include "FTM/FileTypeManager.hpp"
#include "GX/Image.hpp"
#include "ResourceIds.hpp"
#include "Zelvana.hpp"

namespace {

using ResourceIds::ReportStringList;
constexpr Int32 CategoryNameFirst = 4;
constexpr Int32 UnitTitleFirst = 21;
constexpr Int32 ThresholdTitle = 24;
constexpr Int32 PieFileName = 26;
constexpr Int32 BarFileName = 27;
constexpr API_SpecFolderID ChartFolder = 7;

constexpr int PieImageWidth = 840;
constexpr int BarImageWidth = 1050;
constexpr int ImageHeight = 380;

GS::UniString Text(Int32 index)
{
    return AddOnDialog::Text(ReportStringList, index);
}

// A title in the large dialog font at twice its size, centred on `centreX` at the top.
void DrawTitle(NewDisplay::NativeContext& context, const GS::UniString& title, double centreX, double right)
{
    TE::Font font = MainPalette::DialogFont(DG_FONT_LARGE);
    font.SetSize(font.GetSize() * 2.0);
    // The text box starts half the measured width left of centreX and runs to `right`, so the
    // title is centred by its left edge.
    const double width = TE::MeasureText(title, font);
    context.SetForeColor(Gfx::Color::Black);
    context.DrawUIText(title, font, Box2DData{centreX - width / 2.0, 0.0, right, 50.0}, 0, true);
}

GSErrCode WriteImage(const NewDisplay::NativeImage& image, const GS::UniString& fileName)
{
    // When no file type is registered for the JPEG MIME type, type 0 is passed on.
    FTM::TypeID type = FTM::FileTypeManager::SearchForMime("image/jpg");
    if (type < 0)
        type = 0;
    IO::Location location;
    const GSErrCode folderError = ACAPI_ProjectSettings_GetSpecFolder(&ChartFolder, &location);
    // The folder's error is returned before anything is written.
    if (folderError != NoError)
        return folderError;
    location.AppendToLocal(fileName);
    const GX::Image converted(image);
    return GX::ImageBase::WriteFile(location, type, converted.ToPixMap());
}

void FillWhite(NewDisplay::NativeImage& image)
{
    // Both images are painted white first, so whatever the charts leave undrawn is white.
    image.GetContext().SetForeColor(Gfx::Color::White);
    image.GetContext().FillRect(
        Box2DData{0.0, 0.0, static_cast<double>(image.GetWidth()), static_cast<double>(image.GetHeight())});
}

}  // namespace

GSErrCode MainPalette::ExportPieChartImage()
{
    // Without the main object no image is drawn or written.
    if (addOn == nullptr)
        return APIERR_GENERAL;
    NewDisplay::NativeImage image(PieImageWidth, ImageHeight, 32);
    FillWhite(image);
    NewDisplay::NativeContext& context = image.GetContext();
    // RedrawPieChart normalises this box to x 350 to 700 and y 80 to 350, so the pie is centred at
    // (525, 215) with radius trunc(0.8 × min(175, 135)) = 108, on the right of the legend.
    RedrawPieChart(context, Box2DData{700.0, 80.0, 350.0, 350.0});

    const int unit = addOn->projectData.standardsUnit;
    // A standards unit outside the three known ones leaves the pie without a title; a known one
    // picks its title by offset from UnitTitleFirst.
    if (unit >= LCAProjectData::StandardsTotal && unit <= LCAProjectData::StandardsPerAreaPerYear)
        DrawTitle(context, Text(UnitTitleFirst + unit), PieImageWidth / 2.0, PieImageWidth);

    const TE::Font legendFont = DialogFont(DG_FONT_LARGE);
    // Legend row c sits at y = 80 + 50c: for c = 0 the swatch fills 60 to 70 both ways and the
    // name fills 85 to 350 across, 50 to 80 down.
    for (int c = 0; c < LCAElemTypeCount; ++c) {
        const double y = 80.0 + 50.0 * c;
        context.SetForeColor(addOn->projectData.GetColor(static_cast<LCAElemType>(c)));
        context.FillRect(Box2DData{60.0, y - 20.0, 70.0, y - 10.0});
        context.SetForeColor(Gfx::Color::Black);
        context.DrawUIText(Text(CategoryNameFirst + c), legendFont, Box2DData{85.0, y - 30.0, 350.0, y}, 0, true);
    }
    return WriteImage(image, Text(PieFileName));
}

GSErrCode MainPalette::ExportBarChartImage()
{
    if (addOn == nullptr)
        return APIERR_GENERAL;
    NewDisplay::NativeImage image(BarImageWidth, ImageHeight, 32);
    FillWhite(image);
    NewDisplay::NativeContext& context = image.GetContext();
    // The bars use the whole image; with fewer than two pairs in barData only the white fill and
    // the title remain.
    RedrawBarChart(context, Box2DData{0.0, 0.0, static_cast<double>(BarImageWidth), static_cast<double>(ImageHeight)});
    // The title is drawn after the bars, on top of them.
    DrawTitle(context, Text(ThresholdTitle), BarImageWidth / 2.0, BarImageWidth);
    return WriteImage(image, Text(BarFileName));
}

double MainPalette::GetTextLineNum(const GS::UniString& text, const TE::Font& font, double /*width*/)
{
    // The text becomes one paragraph with one run in `font`, and the text engine counts the lines
    // of that rich text.
    TE::Paragraph paragraph{TE::ParagraphStyle()};
    TE::CharStyle style;
    style.font = font;
    paragraph.AddRun(TE::Run{text, style});
    TE::RichText richText;
    richText.AddParagraph(paragraph);
    return static_cast<double>(TE::TextEngine::GetLineCount(richText));
}
