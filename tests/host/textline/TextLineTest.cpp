// Widths of text lines in the host's fonts, and the arguments the host refuses.
#include "ACAPI/TextLine.hpp"

#include "ACAPI/Errors.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The width starts at -1, so a call that never writes it stays visible.
double Width(const char* text, double size = 10.0, short font = APIFont_Sans, short face = APIFace_Plain)
{
    API_TextLinePars pars;
    pars.index = font;
    pars.size = size;
    pars.faceBits = face;
    pars.lineStr = text;
    double width = -1.0;
    EXPECT_EQ(ACAPI_Element_GetTextLineLength(&pars, &width), NoError) << text;
    return width;
}

}  // namespace

TEST(TextLine, WidthsGrowWithTextAndSize)
{
    // An empty line measures exactly zero.
    EXPECT_EQ(Width(""), 0.0);
    const double one = Width("Embodied carbon");
    EXPECT_GT(one, 0.0);
    EXPECT_GT(Width("Embodied carbon total"), one);
    // In proportion to the size, whatever the unit.
    EXPECT_NEAR(Width("Embodied carbon", 2.5), one / 4.0, 1e-9);
    EXPECT_GT(Width("Embodied carbon", 10.0, APIFont_Sans, APIFace_Bold), one);
    // In the monospaced font, narrow and wide letters take the same advance.
    EXPECT_NEAR(Width("iiii", 10.0, APIFont_Mono), Width("MMMM", 10.0, APIFont_Mono), 1e-9);
    // A line end is drawn as a space.
    EXPECT_NEAR(Width("a\nb"), Width("a b"), 1e-9);

    GS::UniString name;
    ASSERT_EQ(ACAPI_Font_GetName(APIFont_Serif, &name), NoError);
    EXPECT_EQ(name.ToUtf8(), "DejaVu Serif");
    // Index 0 names no font and is refused as a bad index, while a null output is refused as a bad
    // parameter.
    EXPECT_EQ(ACAPI_Font_GetName(0, &name), APIERR_BADINDEX);
    EXPECT_EQ(ACAPI_Font_GetName(APIFont_Sans, nullptr), APIERR_BADPARS);
}

TEST(TextLine, RefusesWhatItCannotMeasure)
{
    struct Case {
        const char* what;
        short font;
        double size;
        double slant;
        short face;
        const char* text;
        GSErrCode error;
    } cases[] = {
        {"no text", APIFont_Sans, 10, 1.5707963267948966, 0, nullptr, APIERR_BADPARS},
        {"zero size", APIFont_Sans, 0, 1.5707963267948966, 0, "a", APIERR_BADPARS},
        {"negative size", APIFont_Sans, -2, 1.5707963267948966, 0, "a", APIERR_BADPARS},
        {"infinite size", APIFont_Sans, INFINITY, 1.5707963267948966, 0, "a", APIERR_BADPARS},
        {"flat slant", APIFont_Sans, 10, 0, 0, "a", APIERR_BADPARS},
        {"unknown face", APIFont_Sans, 10, 1.5707963267948966, 8, "a", APIERR_BADPARS},
        {"unknown font", 99, 10, 1.5707963267948966, 0, "a", APIERR_BADINDEX},
    };
    for (const Case& c : cases) {
        API_TextLinePars pars;
        pars.index = c.font;
        pars.size = c.size;
        pars.slant = c.slant;
        pars.faceBits = c.face;
        pars.lineStr = c.text;
        double width = -1.0;
        EXPECT_EQ(ACAPI_Element_GetTextLineLength(&pars, &width), c.error) << c.what;
        // On every refusal the output is left untouched at -1.
        EXPECT_EQ(width, -1.0) << c.what;
    }
    double width = 0;
    // A null parameter block and a null output pointer are each refused.
    EXPECT_EQ(ACAPI_Element_GetTextLineLength(nullptr, &width), APIERR_BADPARS);
    API_TextLinePars pars;
    pars.size = 10;
    pars.lineStr = "a";
    EXPECT_EQ(ACAPI_Element_GetTextLineLength(&pars, nullptr), APIERR_BADPARS);
}
