// UI graphics drawn in written scenes on an overlay canvas (160 x 240 pixels, one unit a pixel),
// booted by the application controller on the OpenGL ES device over Mesa in a child process (a
// death test), three frames on a screen of 80 x 120 points at scale 2.
// - Masks: a mask limiting a larger child to its rectangle, a mask nested in it whose child shows
//   only where both masks cover, and a mask whose graphic is hidden yet still limits its child.
// - Images: sliced, simple, radially filled to 0.6 and tiled images and a raw image showing part of
//   a texture, on textures the writer makes from PNG files, a rectangle mask clipping a child and
//   an outlined image.
// Frame 3 of each is compared with its committed golden image under TestImages (RMS 1.5/255 per
// channel, 0.1% of pixels off by more than 8/255) and sampled at points whose colour the graphics
// settle. VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/UISceneTestSupport.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace VorunUIGraphicsFramesTests
{
constexpr const char* kMaskGolden = VORUN_SHELL_TEST_IMAGES "/ui-masks-frame3.png";
constexpr const char* kImageGolden = VORUN_SHELL_TEST_IMAGES "/ui-images-frame3.png";
constexpr int kImageScript = 3;
constexpr int kMaskScript = 4;
constexpr int kRawImageScript = 5;
constexpr int kOutlineScript = 6;
constexpr int kRectMaskScript = 7;

// "Window" (60 x 60 at (-40, 60), grey) masks "Spill" (red, 120 x 120) and holds "Inner" (40 x 40
// on the window's top-right corner, green), which masks "Deep" (blue, 100 x 100). "Hidden" (60 x 60
// at (40, -60), magenta, its graphic not drawn) masks "Through" (yellow, 120 x 120).
std::string MaskProject()
{
    const std::string mask = "\"m_DrawMaskGraphic\": 1";
    const std::vector<UIElement> elements = {
        {10,
         "Window",
         2,
         {21, 31},
         -40,
         60,
         60,
         60,
         {{kImageScript, ColorField(0.5f, 0.5f, 0.5f)}, {kMaskScript, mask}}},
        {20, "Spill", 11, {}, 0, 0, 120, 120, {{kImageScript, ColorField(1, 0, 0)}}},
        {30, "Inner", 11, {41}, 30, 30, 40, 40, {{kImageScript, ColorField(0, 1, 0)}, {kMaskScript, mask}}},
        {40, "Deep", 31, {}, 0, 0, 100, 100, {{kImageScript, ColorField(0, 0, 1)}}},
        {50,
         "Hidden",
         2,
         {61},
         40,
         -60,
         60,
         60,
         {{kImageScript, ColorField(1, 0, 1)}, {kMaskScript, "\"m_DrawMaskGraphic\": 0"}}},
        {60, "Through", 51, {}, 0, 0, 120, 120, {{kImageScript, ColorField(1, 1, 0)}}},
    };
    return UIProject({11, 51}, elements, "");
}

void RunMaskFrames()
{
    std::vector<std::string> problems;
    CheckThirdFrameWithGolden(MaskProject(), kMaskGolden, problems, {},
                              [](const std::vector<uint8_t>& pixels, std::vector<std::string>& problems)
                              {
                                  const Rgb red{255, 0, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
                                  CheckSamples(
                                      pixels,
                                      {{"the masked child inside its mask", -50, 50, red},
                                       {"the masked child beside its mask", -75, 60, kBackground},
                                       {"the masked child below its mask", -40, 25, kBackground},
                                       {"the nested child inside both masks", -20, 80, blue},
                                       {"the nested child inside the inner mask only, right", 0, 80, kBackground},
                                       {"the nested child inside the inner mask only, above", -20, 100, kBackground},
                                       {"the child of the hidden mask graphic", 40, -60, yellow},
                                       {"the child of the hidden mask graphic, beside it", 40, -20, kBackground},
                                       {"the child of the hidden mask graphic, at its left", 5, -60, kBackground}},
                                      problems);
                              });
    ReportProblemsAndExit(problems, "mask frames checked");
}

TEST(VorunUIGraphicsFrames, MasksLimitTheirChildrenToTheirPixelsNestedAndHidden)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunMaskFrames(), testing::ExitedWithCode(0), "mask frames checked\n$");
}

// 16 x 16: a dark blue frame 4 texels wide round a white centre.
std::vector<uint8_t> FramePixels()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const bool edge = x < 4 || y < 4 || x >= 12 || y >= 12;
            const uint8_t texel[4] = {uint8_t(edge ? 20 : 255), uint8_t(edge ? 40 : 255), uint8_t(edge ? 160 : 255),
                                      255};
            pixels.insert(pixels.end(), texel, texel + 4);
        }
    }
    return pixels;
}

// 2 x 2, top row first: orange and white checks, orange at the top left.
std::vector<uint8_t> CheckPixels()
{
    return {255, 128, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0, 255};
}

std::string SpriteJson(int id, const char* name, int texture, int size, int border, float pixelsPerUnit)
{
    const std::string rect =
        "{\"x\": 0, \"y\": 0, \"width\": " + std::to_string(size) + ", \"height\": " + std::to_string(size) + "}";
    const std::string b = std::to_string(border);
    return ",\n{\"class\": \"Sprite\", \"id\": " + std::to_string(id) + ", \"fields\": {\"m_Name\": \"" + name +
           "\", \"m_PixelsToUnits\": " + JsonNumber(pixelsPerUnit) + ", \"m_Rect\": " + rect +
           ", \"m_Pivot\": {\"x\": 0.5, \"y\": 0.5}, \"m_Border\": {\"x\": " + b + ", \"y\": " + b + ", \"z\": " + b +
           ", \"w\": " + b + "}, \"m_RD\": {\"texture\": {\"ref\": " + std::to_string(texture) +
           "}, \"textureRect\": " + rect + "}}}";
}

// "Sliced" (100 x 60 at (0, 70)) of the frame sprite, borders 4 texels; "Simple" (64 x 64 at
// (-40, -40)) of the check sprite; "Radial" (64 x 64 at (40, -40)) of the frame sprite filled
// radially to 0.6, tinted green; "Tiled" (64 x 40 at (-40, 16)) of the check texture as a sprite of
// 16 units; "Clip", a rectangle mask (40 x 40 at (40, 16)), over "Clipped" (80 x 20); "Raw" (40 x
// 40 at (-40, -96)) showing the check texture's right half; "Outlined" (40 x 24 at (40, -96)).
std::string ImageProject()
{
    const std::string frame = "\"m_Sprite\": {\"file\": \"sharedassets0.assets\", \"ref\": 201}";
    const std::string check = "\"m_Sprite\": {\"file\": \"sharedassets0.assets\", \"ref\": 203}";
    const std::vector<UIElement> elements = {
        {10, "Sliced", 2, {}, 0, 70, 100, 60, {{kImageScript, frame + ", \"m_Kind\": 1"}}},
        {20, "Simple", 2, {}, -40, -40, 64, 64, {{kImageScript, check + ", \"m_Kind\": 0"}}},
        {30,
         "Radial",
         2,
         {},
         40,
         -40,
         64,
         64,
         {{kImageScript, frame + ", " + ColorField(0.2f, 0.9f, 0.3f) +
                             ", \"m_Kind\": 3, \"m_FillKind\": 4, \"m_FillFraction\": 0.6, \"m_FillStart\": 0, "
                             "\"m_Clockwise\": 1, \"m_DrawCenter\": 1"}}},
        {40,
         "Tiled",
         2,
         {},
         -40,
         16,
         64,
         40,
         {{kImageScript, "\"m_Sprite\": {\"file\": \"sharedassets0.assets\", \"ref\": 204}, \"m_Kind\": 2"}}},
        {50, "Clip", 2, {61}, 40, 16, 40, 40, {{kRectMaskScript, ""}}},
        {60, "Clipped", 51, {}, 0, 0, 80, 20, {{kImageScript, ColorField(0.2f, 0.8f, 0.9f)}}},
        {70,
         "Raw",
         2,
         {},
         -40,
         -96,
         40,
         40,
         {{kRawImageScript, "\"m_Texture\": {\"file\": \"sharedassets0.assets\", \"ref\": 202}, "
                            "\"m_UvRegion\": {\"x\": 0.5, \"y\": 0, \"width\": 0.5, \"height\": 1}"}}},
        {80,
         "Outlined",
         2,
         {},
         40,
         -96,
         40,
         24,
         {{kImageScript, ColorField(0.9f, 0.9f, 0.2f)},
          {kOutlineScript, "\"m_ShadowColor\": {\"r\": 0.9, \"g\": 0.1, \"b\": 0.6, \"a\": 1}, "
                           "\"m_ShadowOffset\": {\"x\": 3, \"y\": -3}"}}},
    };
    const std::string assets = ",\n{\"class\": \"Texture2D\", \"id\": 200, \"fields\": {\"m_Name\": \"Frame\"}, "
                               "\"texture\": {\"image\": \"frame.png\", \"filterMode\": 0}}" +
                               SpriteJson(201, "Frame", 200, 16, 4, 100) +
                               ",\n{\"class\": \"Texture2D\", \"id\": 202, \"fields\": {\"m_Name\": \"Check\"}, "
                               "\"texture\": {\"image\": \"check.png\", \"filterMode\": 0}}" +
                               SpriteJson(203, "Check", 202, 2, 0, 100) + SpriteJson(204, "Tile", 202, 2, 0, 12.5f);
    return UIProject({11, 21, 31, 41, 51, 71, 81}, elements, assets);
}

// The share of the radial image's pixels that are not the background.
double RadialCoverage(const std::vector<uint8_t>& pixels)
{
    int covered = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
            covered += Near(CanvasPixel(pixels, 8.5f + float(x), -71.5f + float(y)), kBackground) ? 0 : 1;
    }
    return covered / (64.0 * 64.0);
}

void RunImageFrames()
{
    std::vector<std::string> problems;
    const ProjectFiles files = {{"frame.png", WriteTestPng(16, 16, FramePixels(), PNG_COLOR_TYPE_RGBA)},
                                {"check.png", WriteTestPng(2, 2, CheckPixels(), PNG_COLOR_TYPE_RGBA)}};
    CheckThirdFrameWithGolden(
        ImageProject(), kImageGolden, problems, files,
        [](const std::vector<uint8_t>& pixels, std::vector<std::string>& problems)
        {
            const Rgb edge{20, 40, 160}, white{255, 255, 255}, orange{255, 128, 0};
            // The sliced image spans x -50..50 and y 40..100; its borders stay 4 units wide.
            CheckSamples(pixels,
                         {{"the sliced image's left border", -48.5f, 70, edge},
                          {"the sliced image's top border", 0, 98.5f, edge},
                          {"the sliced image's centre beside its left border", -44.5f, 70, white},
                          {"the sliced image's centre below its top border", 0, 94.5f, white},
                          {"the sliced image's corner", -48.5f, 41.5f, edge},
                          {"beside the sliced image", -52.5f, 70, kBackground},
                          {"the simple image's top-left check", -56, -24, orange},
                          {"the simple image's bottom-left check", -56, -56, white},
                          {"the simple image's bottom-right check", -24, -56, orange},
                          // Tiles of 16 units from the bottom-left corner (-72, -4); the top
                          // row is cut at half a tile, not squeezed.
                          {"the first tile's bottom-left check", -68, 0, white},
                          {"the first tile's bottom-right check", -60, 0, orange},
                          {"the second tile's bottom-left check", -52, 0, white},
                          {"the cut top row's left check", -68, 34, white},
                          {"the cut top row's right check", -60, 34, orange},
                          // The rectangle mask spans x 20..60; its child x 0..80.
                          {"the clipped child inside the rectangle mask", 40, 16, Rgb{51, 204, 230}},
                          {"the clipped child left of the rectangle mask", 10, 16, kBackground},
                          {"the clipped child right of the rectangle mask", 70, 16, kBackground},
                          // The raw image shows the texture's right column.
                          {"the raw image's top half", -40, -86, white},
                          {"the raw image's bottom half", -40, -106, orange},
                          // The outlined image spans x 20..60, y -108..-84; its copies 3 units
                          // off each way.
                          {"the outlined image", 40, -96, Rgb{230, 230, 51}},
                          {"the outline at the left", 18.5f, -96, Rgb{230, 26, 153}},
                          {"the outline above", 40, -82.5f, Rgb{230, 26, 153}},
                          {"the outline below", 40, -110.5f, Rgb{230, 26, 153}},
                          {"beyond the outline", 15, -96, kBackground}},
                         problems);
            const double coverage = RadialCoverage(pixels);
            if (std::abs(coverage - 0.6) > 0.03)
                problems.push_back("the radial fill covers " + JsonNumber(float(coverage)) + " of its image, not 0.6");
        });
    ReportProblemsAndExit(problems, "image frames checked");
}

TEST(VorunUIGraphicsFrames, ImagesOfWrittenSpritesClippingAndAnOutlineMatchTheirGolden)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunImageFrames(), testing::ExitedWithCode(0), "image frames checked\n$");
}
} // namespace VorunUIGraphicsFramesTests
