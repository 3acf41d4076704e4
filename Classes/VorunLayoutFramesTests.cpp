// Layout groups and fitters in a written scene on an overlay canvas (160 x 240 pixels, one unit a
// pixel), booted by the application controller on the OpenGL ES device over Mesa in a child process
// (a death test): a horizontal group sharing its surplus with its one flexible child, a grid of
// fixed columns, an aspect-ratio fitter fitting inside its parent and a content size fitter
// wrapping a horizontal group. The last of five frames is compared with its committed golden image
// under TestImages (RMS 1.5/255 per channel, 0.1% of pixels off by more than 8/255) and sampled at
// points the layout settles. VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/UISceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VorunLayoutFramesTests
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/ui-layout-groups-fitters.png";
constexpr int kFrames = 5;

constexpr int kImageScript = 3;
constexpr int kHorizontalGroupScript = 8;
constexpr int kGridScript = 9;
constexpr int kLayoutElementScript = 10;
constexpr int kContentFitterScript = 11;
constexpr int kAspectFitterScript = 12;

constexpr Rgb kPanel{77, 77, 89};
constexpr Rgb kRed{230, 51, 51};
constexpr Rgb kGreen{51, 204, 77};
constexpr Rgb kBlue{51, 102, 230};
constexpr Rgb kWhite{230, 230, 230};

std::string Shade(const Rgb& c) { return ColorField(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f); }

std::pair<int, std::string> Image(const Rgb& c) { return {kImageScript, Shade(c)}; }

std::string Padding(int units)
{
    const std::string u = std::to_string(units);
    return "\"m_Padding\": {\"m_Left\": " + u + ", \"m_Right\": " + u + ", \"m_Top\": " + u + ", \"m_Bottom\": " + u +
           "}";
}

// A layout element's sizes as JSON members; -1 reports nothing.
std::pair<int, std::string> Sizes(float minWidth, float preferredWidth, float flexibleWidth, float preferredHeight)
{
    return {kLayoutElementScript,
            "\"m_MinWidth\": " + JsonNumber(minWidth) + ", \"m_MinHeight\": -1, \"m_PreferredWidth\": " +
                JsonNumber(preferredWidth) + ", \"m_PreferredHeight\": " + JsonNumber(preferredHeight) +
                ", \"m_FlexibleWidth\": " + JsonNumber(flexibleWidth) + ", \"m_FlexibleHeight\": -1"};
}

std::pair<int, std::string> HorizontalGroup(int padding, int spacing, int childAnchor, bool expandHeight)
{
    return {kHorizontalGroupScript,
            Padding(padding) + ", \"m_ChildAnchor\": " + std::to_string(childAnchor) +
                ", \"m_Spacing\": " + std::to_string(spacing) +
                ", \"m_ExpandChildWidth\": 0, \"m_ExpandChildHeight\": " + (expandHeight ? "1" : "0") +
                ", \"m_ControlChildWidth\": 1, \"m_ControlChildHeight\": 1"};
}

// "Row" (140 x 30 at (0, 90)): padding 5, spacing 5; children of preferred widths 30 (min 20), 40
// (flexible) and 20 stretched to the row's inner height. "Grid" (140 x 80 at (0, 20)): padding 5,
// cells 40 x 30 spaced 5, 3 columns, 5 children from the top left. "Frame" (140 x 60 at (0, -50))
// holding "Fitted", fitted inside it at ratio 2. "Chip" at (0, -100): a horizontal group (padding 4,
// spacing 4, centred) of 30 x 12 and 20 x 12 under a fitter to its preferred size.
std::string Project()
{
    const Rgb gridColours[] = {{242, 153, 51}, {51, 204, 230}, {204, 51, 204}, {230, 230, 51}, kWhite};
    std::vector<UIElement> elements = {
        {10, "Row", 2, {21, 31, 41}, 0, 90, 140, 30, {Image(kPanel), HorizontalGroup(5, 5, 0, true)}},
        {20, "Fixed", 11, {}, 0, 0, 10, 10, {Image(kRed), Sizes(20, 30, -1, -1)}},
        {30, "Flexible", 11, {}, 0, 0, 10, 10, {Image(kGreen), Sizes(-1, 40, 1, -1)}},
        {40, "Narrow", 11, {}, 0, 0, 10, 10, {Image(kBlue), Sizes(-1, 20, -1, -1)}},
        {50,
         "Grid",
         2,
         {161, 171, 181, 191, 201},
         0,
         20,
         140,
         80,
         {Image(kPanel),
          {kGridScript, Padding(5) +
                            ", \"m_ChildAnchor\": 0, \"m_FirstCorner\": 0, \"m_FillAxis\": 0, "
                            "\"m_CellDimensions\": {\"x\": 40, \"y\": 30}, \"m_Spacing\": {\"x\": 5, \"y\": 5}, "
                            "\"m_CountRule\": 1, \"m_FixedCount\": 3"}}},
        {110, "Frame", 2, {121}, 0, -50, 140, 60, {Image(kPanel)}},
        {120,
         "Fitted",
         111,
         {},
         0,
         0,
         20,
         20,
         {Image(kGreen), {kAspectFitterScript, "\"m_RatioMode\": 3, \"m_Ratio\": 2"}}},
        {130,
         "Chip",
         2,
         {141, 151},
         0,
         -100,
         10,
         10,
         {Image(kWhite),
          HorizontalGroup(4, 4, 4, false),
          {kContentFitterScript, "\"m_WidthFit\": 2, \"m_HeightFit\": 2"}}},
        {140, "Left", 131, {}, 0, 0, 10, 10, {Image(kRed), Sizes(-1, 30, -1, 12)}},
        {150, "Right", 131, {}, 0, 0, 10, 10, {Image(kBlue), Sizes(-1, 20, -1, 12)}},
    };
    for (int k = 0; k < 5; ++k)
        elements.push_back({160 + 10 * k, "Cell", 51, {}, 0, 0, 10, 10, {Image(gridColours[k])}});
    const auto script = [](int id, const char* name)
    {
        return ",\n{\"class\": \"MonoScript\", \"id\": " + std::to_string(id) + ", \"fields\": {\"m_Name\": \"" + name +
               "\", \"m_ClassName\": \"" + name +
               "\", \"m_Namespace\": \"VorunEngine.UI\", \"m_AssemblyName\": \"VorunEngine.UI.dll\"}}";
    };
    const std::string scripts = script(kHorizontalGroupScript, "HorizontalLayoutGroup") +
                                script(kGridScript, "GridLayoutGroup") + script(kLayoutElementScript, "LayoutElement") +
                                script(kContentFitterScript, "ContentSizeFitter") +
                                script(kAspectFitterScript, "AspectRatioFitter");
    return UIProject({11, 51, 111, 131}, elements, scripts);
}

void RunLayoutFrames()
{
    std::vector<std::string> problems;
    CheckLastFrameWithGolden(
        Project(), kGolden, kFrames, problems, {},
        [](const std::vector<uint8_t>& pixels, std::vector<std::string>& problems)
        {
            const Rgb orange{242, 153, 51}, cyan{51, 204, 230}, magenta{204, 51, 204}, yellow{230, 230, 51};
            CheckSamples(pixels,
                         {// The row spans x -70..70, y 75..105; its children y 80..100: 30 wide from
                          // -65, 70 (40 and the surplus of 30) from -30, 20 from 45.
                          {"the row's first child", -50, 90, kRed},
                          {"the row's padding before it", -67.5f, 90, kPanel},
                          {"the row's spacing after it", -32.5f, 90, kPanel},
                          {"the flexible child at its left", -27.5f, 90, kGreen},
                          {"the flexible child at its right", 37.5f, 90, kGreen},
                          {"the spacing before the last child", 42.5f, 90, kPanel},
                          {"the last child", 55, 90, kBlue},
                          {"the row's padding below the children", 0, 77.5f, kPanel},
                          // Grid cells from (-65, 55), 45 apart across and 35 down.
                          {"the first cell", -45, 40, orange},
                          {"the second cell", 0, 40, cyan},
                          {"the third cell", 45, 40, magenta},
                          {"the fourth cell, on the second row", -45, 5, yellow},
                          {"the fifth cell", 0, 5, kWhite},
                          {"the empty sixth place", 45, 5, kPanel},
                          {"the spacing between cells", -22.5f, 40, kPanel},
                          // Fitted inside the 140 x 60 frame at ratio 2: 120 x 60, centred.
                          {"the fitted child", 0, -50, kGreen},
                          {"the fitted child near its left edge", -57.5f, -50, kGreen},
                          {"the frame beside the fitted child", -65, -50, kPanel},
                          // The chip is 62 x 20 round (0, -100): children 30 and 20 wide from -27.
                          {"the chip's first child", -12, -100, kRed},
                          {"the chip's second child", 17, -100, kBlue},
                          {"the chip between its children", 5, -100, kWhite},
                          {"the chip's padding", -29, -100, kWhite},
                          {"beside the chip", -33.5f, -100, kBackground},
                          {"below the chip", 0, -112, kBackground}},
                         problems);
        });
    ReportProblemsAndExit(problems, "layout frames checked");
}

TEST(VorunLayoutFrames, GroupsAndFittersPlaceTheirChildrenInTheDrawnFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunLayoutFrames(), testing::ExitedWithCode(0), "layout frames checked\n$");
}
} // namespace VorunLayoutFramesTests
