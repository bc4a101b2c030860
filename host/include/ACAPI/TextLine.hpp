// Measuring one line of text as the host draws it in the model: a font of the host's font
// table, a size and a face.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

// Faces of a text line (bits, combined).
inline constexpr short APIFace_Plain = 0;
inline constexpr short APIFace_Bold = 1;
inline constexpr short APIFace_Italic = 2;

// Fonts of the stand-in host's font table (ACAPI_Font_GetName).
inline constexpr short APIFont_Sans = 1;
inline constexpr short APIFont_Serif = 2;
inline constexpr short APIFont_Mono = 3;

struct API_TextLinePars {
    short index = APIFont_Sans;         // font
    double size = 0.0;                  // height of the text, any length unit: the width comes in it
    double slant = 1.5707963267948966;  // pi/2: upright
    short faceBits = APIFace_Plain;
    const char* lineStr = nullptr;  // UTF-8; line ends count as spaces
};

// The width of `pars->lineStr` in the unit of `pars->size`. APIERR_BADPARS for a null argument
// or text, a size that is not a finite positive number, a slant outside (0, pi) or face bits
// the host does not know; APIERR_BADINDEX for a font not in the table.
GSErrCode ACAPI_Element_GetTextLineLength(const API_TextLinePars* pars, double* width);
// The family name of a font of the table. APIERR_BADINDEX for another index.
GSErrCode ACAPI_Font_GetName(short index, GS::UniString* name);
