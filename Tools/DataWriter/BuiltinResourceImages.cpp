/*
 * Paints the built-in images from formulas instead of reading them from files. Each painter maps a
 * position (u, v), with v growing upwards, to a colour 0xRRGGBBAA, where 0 is fully clear. A table
 * pairs the painters with the names and sizes of their images; BuiltinResourceImagePng looks a
 * name up there and has the image painted, and BuiltinResourceImageLoader offers the same lookup
 * as a payload file loader. Nothing is cached between calls.
 */
#include "Tools/DataWriter/BuiltinResourceImages.h"

#include "Tools/DataWriter/PaintedImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Eases from 0 at edge0 to 1 at edge1, flat at both ends; the edges must differ, as their distance
// is divided by.
double SmoothStep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Alpha is rounded to a byte: 0.66 gives 168, so black becomes 0x000000A8.
uint32_t ImageRgba(uint32_t rgb, double alpha)
{
    return (rgb << 8) | uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

// Full in the middle, gone before the edge so that the clamped border lights nothing.
uint32_t SpotCookiePixel(double u, double v)
{
    // 0 in the centre, 1 at the middle of each side and more in the corners. The light fades from
    // 0.35 and has gone by 0.92; the colour stays white even where alpha is 0.
    const double r = 2.0 * std::hypot(u - 0.5, v - 0.5);
    return ImageRgba(0xFFFFFFu, 1.0 - SmoothStep(0.35, 0.92, r));
}

// A dark rounded bar, two-thirds opaque.
uint32_t ExitBackPixel(double u, double v)
{
    const double x = std::fabs(u - 0.5) * kBuiltinExitBackImage.width;
    const double y = std::fabs(v - 0.5) * kBuiltinExitBackImage.height;
    // One pixel less than half the height, which leaves a clear margin around the bar. At 100 x 20
    // the radius is 9 and the round ends are centred 40 pixels from the middle.
    const double radius = kBuiltinExitBackImage.height * 0.5 - 1.0;
    const double dx = std::max(0.0, x - (kBuiltinExitBackImage.width * 0.5 - 1.0 - radius));
    return std::hypot(dx, y) <= radius ? ImageRgba(0x000000u, 0.66) : 0;
}

// 5 x 7 glyphs, rows from the top, of the letters the hint uses.
struct Glyph
{
    char letter;
    const char* rows[7];
};
// A character without an entry, such as the space, is left blank, so a new letter in the hint
// needs a glyph here.
constexpr Glyph kGlyphs[] = {
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
};
constexpr const char* kExitHint = "PRESS ESC TO EXIT";

// The hint in white, centred, one glyph cell of 6 x 9 pixels a letter.
uint32_t ExitTextPixel(double u, double v)
{
    const int width = kBuiltinExitTextImage.width;
    const int height = kBuiltinExitTextImage.height;
    const int length = int(std::strlen(kExitHint));
    // The last letter needs no gap after it: 17 characters take 17 * 6 - 1 = 101 pixels.
    const int left = (width - (length * 6 - 1)) / 2;
    const int top = (height - 7) / 2;
    // Cut to a whole pixel before the margin is taken off, since cutting a small negative result
    // would round it up to column 0.
    const int x = int(u * width) - left;
    const int y = int((1.0 - v) * height) - top;
    // Keeps the indices below in range; column 5 of each cell is the gap between letters. For x =
    // 13 the letter is number 2 and its column 1.
    if (x < 0 || y < 0 || y >= 7 || x >= length * 6 || x % 6 == 5)
        return 0;
    const char letter = kExitHint[x / 6];
    for (const Glyph& glyph : kGlyphs)
    {
        if (glyph.letter == letter)
            return glyph.rows[y][x % 6] == '#' ? 0xFFFFFFFFu : 0;
    }
    return 0;
}

// A yellow triangle with a black exclamation mark.
uint32_t WarningSignPixel(double u, double v)
{
    const double x = std::fabs(u - 0.5);
    const double top = 0.92, bottom = 0.1;
    // The half width shrinks evenly from 0.46 at the bottom to 0 at the top; halfway up, at v =
    // 0.51, it is 0.23.
    if (v < bottom || v > top || x > (top - v) / (top - bottom) * 0.46)
        return 0;
    const bool bar = x < 0.05 && v > 0.35 && v < 0.72;
    const bool dot = x < 0.05 && v > 0.18 && v < 0.27;
    return bar || dot ? 0x000000FFu : 0xF5C518FFu;
}

// An isometric cube in a hexagon: the top face light, the left mid grey, the right dark.
uint32_t EngineLogoPixel(double u, double v)
{
    // Folded at the middle, so one slanted edge serves both sides; the side faces must therefore
    // be told apart by u.
    const double x = std::fabs((u - 0.5) * 2.0);
    const double y = (v - 0.5) * 2.0;
    constexpr double kHalfWidth = 0.78;
    constexpr double kSlope = 0.45 / kHalfWidth;
    if (x > kHalfWidth || y > 0.9 - x * kSlope || y < -0.9 + x * kSlope)
        return 0;
    if (y >= x * kSlope)
        return 0xF2F2F2FFu;
    return u < 0.5 ? 0xB8B8B8FFu : 0x7A7A7AFFu;
}

uint32_t TrackingLossPixel(double u, double v)
{
    // 0 can stand for "outside the logo" because the logo's own colours are all opaque.
    const uint32_t logo = EngineLogoPixel(u, v);
    return logo != 0 ? logo : 0x1E1E1EFFu;
}

uint32_t ClearPixel(double, double) { return 0; }

struct PaintedResourceImage
{
    // Refers to the shared description, so the name and size aren't repeated here.
    const BuiltinResourceImage& image;
    uint32_t (*paint)(double, double);
};
constexpr PaintedResourceImage kImages[] = {
    {kBuiltinSpotCookieImage, &SpotCookiePixel}, {kBuiltinExitBackImage, &ExitBackPixel},
    {kBuiltinExitTextImage, &ExitTextPixel},     {kBuiltinWarningSignImage, &WarningSignPixel},
    {kBuiltinEngineLogoImage, &EngineLogoPixel}, {kBuiltinTrackingLossImage, &TrackingLossPixel},
    {kBuiltinFontTextureImage, &ClearPixel},
};
} // namespace

std::vector<uint8_t> BuiltinResourceImagePng(const std::string& name)
{
    for (const PaintedResourceImage& entry : kImages)
    {
        if (name == entry.image.name)
            return PaintPng(entry.image.width, entry.image.height, entry.paint);
    }
    return {};
}

PayloadFileLoader BuiltinResourceImageLoader()
{
    return [](const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
    {
        // Replaces what the caller's buffer held, even on failure, when it is left empty; the
        // error text is set only then.
        bytes = BuiltinResourceImagePng(path);
        if (!bytes.empty())
            return true;
        error = path + ": not a built-in image";
        return false;
    };
}
