// Readers of a picture's pixel size from its file header. Each takes a binary stream at the
// start of the file and returns false for anything it cannot read to the end: a damaged or
// unexpected file is refused, never trusted.
#pragma once

#include <cstdint>
#include <istream>

namespace Xlsx {

bool GetDimensionFromGIF(std::istream& in, uint16_t& width, uint16_t& height);
// Baseline, extended, progressive and lossless frames alike.
bool GetDimensionFromJPEG(std::istream& in, uint16_t& width, uint16_t& height);
// False for a picture wider or higher than 65535 pixels.
bool GetDimensionFromPNG(std::istream& in, uint16_t& width, uint16_t& height);
// Either byte order; width and length read by their field type (SHORT or LONG).
bool GetDimensionFromTIFF(std::istream& in, uint16_t& width, uint16_t& height);

}  // namespace Xlsx
