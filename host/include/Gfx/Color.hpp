// Gfx::Color: an 8-bit RGBA colour.
#pragma once

#include "GS/Definitions.hpp"

namespace Gfx {

// A default-made colour is opaque black: each channel starts at 0 and alpha at 255.
class Color {
public:
    constexpr Color() = default;
    // Alpha defaults to 255, so a three-channel colour is opaque; Color(255, 0, 0) equals
    // Color::Red.
    constexpr Color(UChar red, UChar green, UChar blue, UChar alpha = 255)
        : red(red), green(green), blue(blue), alpha(alpha)
    {}

    constexpr UChar GetRed() const { return red; }
    constexpr UChar GetGreen() const { return green; }
    constexpr UChar GetBlue() const { return blue; }
    constexpr UChar GetAlpha() const { return alpha; }
    constexpr void SetRed(UChar v) { red = v; }
    constexpr void SetGreen(UChar v) { green = v; }
    constexpr void SetBlue(UChar v) { blue = v; }
    constexpr void SetAlpha(UChar v) { alpha = v; }

    // The defaulted comparison checks all four channels, so colours with the same RGB but
    // different alpha are unequal.
    friend constexpr bool operator==(const Color& a, const Color& b) = default;

    // Only declared inside the class, because a constexpr Color cannot be defined while Color is
    // still incomplete; the definitions follow the class.
    static const Color Black;
    static const Color White;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Gray;
    static const Color LightGray;
    static const Color DarkGray;

private:
    UChar red = 0;
    UChar green = 0;
    UChar blue = 0;
    UChar alpha = 255;
};

// None of these give an alpha, so every named colour is opaque.
inline constexpr Color Color::Black{0, 0, 0};
inline constexpr Color Color::White{255, 255, 255};
inline constexpr Color Color::Red{255, 0, 0};
inline constexpr Color Color::Green{0, 255, 0};
inline constexpr Color Color::Blue{0, 0, 255};
inline constexpr Color Color::Yellow{255, 255, 0};
inline constexpr Color Color::Gray{128, 128, 128};
inline constexpr Color Color::LightGray{192, 192, 192};
inline constexpr Color Color::DarkGray{64, 64, 64};

}  // namespace Gfx
