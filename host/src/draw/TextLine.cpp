// Text line widths measured with the text engine's metrics: what the host draws is as wide as
// what it reports here.
#include "ACAPI/TextLine.hpp"

#include "ACAPI/Errors.hpp"
#include "TE/Font.hpp"

#include <cmath>

namespace {

const char* FamilyOf(short index)
{
    switch (index) {
        case APIFont_Sans: return "DejaVu Sans";
        case APIFont_Serif: return "DejaVu Serif";
        case APIFont_Mono: return "DejaVu Sans Mono";
        default: return nullptr;
    }
}

// Measured at one large size and scaled: at small sizes the font's hinting would make the
// width of a text grow by steps instead of in proportion to its size.
constexpr double measuringSize = 100.0;

}  // namespace

GSErrCode ACAPI_Font_GetName(short index, GS::UniString* name)
{
    if (name == nullptr)
        return APIERR_BADPARS;
    const char* family = FamilyOf(index);
    if (family == nullptr)
        return APIERR_BADINDEX;
    *name = GS::UniString(family);
    return NoError;
}

GSErrCode ACAPI_Element_GetTextLineLength(const API_TextLinePars* pars, double* width)
{
    if (pars == nullptr || width == nullptr || pars->lineStr == nullptr)
        return APIERR_BADPARS;
    if (!std::isfinite(pars->size) || pars->size <= 0.0)
        return APIERR_BADPARS;
    if (!(pars->slant > 0.0 && pars->slant < 3.141592653589793))
        return APIERR_BADPARS;
    if ((pars->faceBits & ~(APIFace_Bold | APIFace_Italic)) != 0)
        return APIERR_BADPARS;
    const char* family = FamilyOf(pars->index);
    if (family == nullptr)
        return APIERR_BADINDEX;
    UInt32 style = TE::Font::Plain;
    if ((pars->faceBits & APIFace_Bold) != 0)
        style |= TE::Font::Bold;
    if ((pars->faceBits & APIFace_Italic) != 0)
        style |= TE::Font::Italic;
    const TE::Font font(GS::UniString(family), measuringSize, style);
    *width = TE::MeasureText(GS::UniString(pars->lineStr), font) / measuringSize * pars->size;
    return NoError;
}
