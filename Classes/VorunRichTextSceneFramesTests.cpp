// Both rich-text components drawn by the OpenGL ES device over Mesa from a written scene, with no
// script laying them out: the camera, an overlay canvas (160 x 240 pixels, one unit a pixel)
// holding a UI text whose rich text has bold, a colour, a size change and a sprite from a sprite
// sheet and wraps to three lines in its rectangle, and a 3D text in the camera's view. The settings
// asset under "Quillo/Quillo Settings" names the font asset the writer converts from DejaVu Sans.
// The canvas rebuild registry rebuilds the UI text, the camera's rebuild queue the 3D text. Booted
// by the application controller in a child process (a death test), three frames; frame 3 matches
// the committed golden image TestImages/RichTextScene.png (RMS 1.5/255 per channel, 0.1% of pixels
// off by more than 8/255; VORUN_REWRITE_GOLDEN=1 accepts a new image), and at the late updates the
// UI text's layout holds three lines and one sprite and the 3D text its glyphs.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace VorunRichTextSceneFramesTests
{
constexpr char kScriptAssembly[] = "RichTextSceneFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/RichTextScene.png";
// The last layout each text's late update saw, and how many late updates saw one.
struct SeenLayout
{
    int lines = -1;
    int sprites = -1;
    int characters = -1;
    int updates = 0;
};
SeenLayout g_Canvas;
SeenLayout g_World;

void Record(Managed::Quillo::QLR_Text* text, SeenLayout& seen)
{
    if (text == nullptr || text->textInfo == nullptr)
        return;
    seen.lines = text->textInfo->lineCount;
    seen.sprites = text->textInfo->spriteCount;
    seen.characters = text->textInfo->characterCount;
    ++seen.updates;
}
} // namespace VorunRichTextSceneFramesTests

namespace Managed::RichTextSceneFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Quillo;

// Reads, at each late update, the layout of the text on its object; it changes nothing.
struct TextLayoutWatch : MonoBehaviour
{
    void LateUpdate()
    {
        if (auto* canvasText = GetComponent<QLR_CanvasText>(); canvasText != nullptr)
            Record(canvasText, VorunRichTextSceneFramesTests::g_Canvas);
        if (auto* worldText = GetComponent<QLR_WorldText>(); worldText != nullptr)
            Record(worldText, VorunRichTextSceneFramesTests::g_World);
    }
};

TORVIC_CLASS(VorunRichTextSceneFramesTests::kScriptAssembly, TextLayoutWatch, MonoBehaviour, "Game", "TextLayoutWatch",
             kTorvicTypePublic)
{
    Method<&TextLayoutWatch::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::RichTextSceneFrames

namespace VorunRichTextSceneFramesTests
{
constexpr int kCanvasTextScript = 8;
constexpr int kWatchScript = 9;
constexpr int kWorldTextScript = 20;
constexpr int kSpriteAssetScript = 21;
constexpr int kSheet = 30;
constexpr int kSpriteMaterial = 31;
constexpr int kSpriteAsset = 32;
// The texts and the characters the font asset holds for them.
constexpr char kRichText[] =
    "<b>Bold</b> and <color=#FF9933>orange</color>, <size=26>big</size> <sprite=1> then wrapped";
constexpr char kWorldText[] = "World";
constexpr char kCharacters[] = "Bold anrgebithwp,W";

// The sheet: 16 x 8 texels, a red square at the left and a green one at the right.
constexpr uint8_t kRed[4] = {220, 40, 40, 255};
constexpr uint8_t kGreen[4] = {40, 200, 120, 255};
std::vector<uint8_t> SheetPixels()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t* texel = x < 8 ? kRed : kGreen;
            pixels.insert(pixels.end(), texel, texel + 4);
        }
    return pixels;
}

std::string Reference(const char* file, int id)
{
    return std::string("{\"file\": \"") + file + "\", \"ref\": " + std::to_string(id) + "}";
}

std::string CanvasTextFields()
{
    return std::string("\"text\": \"") + kRichText +
           "\", \"fontAsset\": " + Reference("globalgamemanagers.assets", 10) +
           ", \"spriteAsset\": " + Reference("sharedassets0.assets", kSpriteAsset) +
           ", \"fontSize\": 18, \"alignment\": 257, \"wordWrapping\": 1, \"richText\": 1, \"defaultsApplied\": 1";
}

// A 3D text in the lower part of the camera's view, 6 units in front of it, and its watch.
std::string WorldTextObjects()
{
    return std::string(R"json(,
      {"class": "GameObject", "id": 200, "fields": {"m_Name": "World Text", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 201}}, {"component": {"ref": 202}}, {"component": {"ref": 203}}]}},
      {"class": "RectTransform", "id": 201, "fields": {"m_GameObject": {"ref": 200},
        "m_LocalPosition": {"x": 0, "y": 0, "z": 5}, "m_AnchoredPosition": {"x": 0, "y": -2.3},
        "m_SizeDelta": {"x": 4, "y": 1}}},
      {"class": "MonoBehaviour", "id": 202, "fields": {"m_GameObject": {"ref": 200}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 20}, "text": ")json") +
           kWorldText + R"json(", "fontAsset": {"file": "globalgamemanagers.assets", "ref": 10}, "fontSize": 10,
        "color": {"r": 1, "g": 0.85, "b": 0.3, "a": 1}, "alignment": 514, "defaultsApplied": 1}},
      {"class": "MonoBehaviour", "id": 203, "fields": {"m_GameObject": {"ref": 200}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 9}}})json";
}

// The scripts, the sheet, the sprites' material over the built-in "UI/Default" and the sprite
// asset: sprite 0 the red square, sprite 1 the green one, each as tall as the font's ascender.
std::string SceneAssets()
{
    const std::string sprite = R"json("y": 0, "width": 8, "height": 8, "xOffset": 0, "yOffset": 8, "xAdvance": 8,
        "scale": 1, "unicode": 0)json";
    return MonoScriptJson(kCanvasTextScript, "QLR_CanvasText", "Quillo", "Quillo.dll") +
           MonoScriptJson(kWatchScript, "TextLayoutWatch", "Game", kScriptAssembly) +
           MonoScriptJson(kWorldTextScript, "QLR_WorldText", "Quillo", "Quillo.dll") +
           MonoScriptJson(kSpriteAssetScript, "QLR_SpriteAsset", "Quillo", "Quillo.dll") +
           ",\n{\"class\": \"Texture2D\", \"id\": " + std::to_string(kSheet) +
           ", \"fields\": {\"m_Name\": \"Sheet\"}, \"texture\": {\"image\": \"sheet.png\", \"filterMode\": 0, "
           "\"wrap\": 1}}" +
           ",\n{\"class\": \"Material\", \"id\": " + std::to_string(kSpriteMaterial) +
           ", \"fields\": {\"m_Name\": \"Sheet Material\", \"m_Shader\": " +
           Reference("vorun default resources", 10770) +
           ", \"m_SavedProperties\": {\"m_TexEnvs\": [{\"first\": \"_MainTex\", \"second\": {\"m_Texture\": "
           "{\"ref\": " +
           std::to_string(kSheet) + "}, \"m_Scale\": {\"x\": 1, \"y\": 1}, \"m_Offset\": {\"x\": 0, \"y\": 0}}}]}}}" +
           ",\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(kSpriteAsset) +
           ", \"fields\": {\"m_Name\": \"Squares\", \"m_Enabled\": 1, \"m_Script\": {\"ref\": " +
           std::to_string(kSpriteAssetScript) + "}, \"material\": {\"ref\": " + std::to_string(kSpriteMaterial) +
           "}, \"m_SpriteSheet\": {\"ref\": " + std::to_string(kSheet) + "}, \"m_SpriteList\": [" +
           "{\"id\": 0, \"name\": \"red\", \"x\": 0, " + sprite + "}, {\"id\": 1, \"name\": \"green\", \"x\": 8, " +
           sprite + "}]}}";
}

std::string Project()
{
    const std::vector<UIElement> elements = {
        {10, "Text", 2, {}, 0, 40, 140, 100, {{kCanvasTextScript, CanvasTextFields()}, {kWatchScript, ""}}},
    };
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = QuilloSettingsGlobalAssets(kCharacters);
    extras.assemblies = {"Quillo.dll", kScriptAssembly};
    extras.objects = WorldTextObjects();
    return UIProject({11}, elements, SceneAssets(), extras);
}

// Pixels of the frame whose colour the test holds: channels 0 to 255.
int CountWhere(const std::vector<uint8_t>& rgba, bool (*holds)(int r, int g, int b))
{
    int count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        count += holds(rgba[i], rgba[i + 1], rgba[i + 2]) ? 1 : 0;
    return count;
}

void RunRichTextSceneFrames()
{
    std::vector<std::string> problems;
    const ThirdFrameCheck colours = [](const std::vector<uint8_t>& rgba, std::vector<std::string>& found)
    {
        // Hues that only the drawn parts have: the green sprite drawn whole (about 13 x 13 pixels
        // at 18 points) and the red one not at all; the orange word; the yellow 3D text, its green
        // well above its blue.
        const int green = CountWhere(rgba, [](int r, int g, int b) { return g > r + 100 && g > b + 50; });
        if (green < 100)
            found.push_back("the sprite covers " + std::to_string(green) + " pixels");
        if (CountWhere(rgba, [](int r, int g, int b) { return r > g + 140 && r > b + 140; }) != 0)
            found.push_back("the sheet's other sprite shows");
        if (CountWhere(rgba, [](int r, int g, int b) { return r > g + 40 && g > b + 40; }) < 20)
            found.push_back("the coloured word does not show its colour");
        if (CountWhere(rgba, [](int r, int g, int b) { return r > b + 100 && g > b + 80 && r - g < 50; }) < 50)
            found.push_back("the 3D text does not show");
    };
    CheckThirdFrameWithGolden(Project(), kGolden, problems,
                              {{"sheet.png", WriteTestPng(16, 8, SheetPixels(), PNG_COLOR_TYPE_RGBA)}}, colours);
    if (g_Canvas.updates < 2 || g_Canvas.lines != 3 || g_Canvas.sprites != 1)
        problems.push_back("the UI text's layout holds " + std::to_string(g_Canvas.lines) + " lines and " +
                           std::to_string(g_Canvas.sprites) + " sprites after " + std::to_string(g_Canvas.updates) +
                           " late updates");
    if (g_World.updates < 2 || g_World.characters != 5)
        problems.push_back("the 3D text's layout holds " + std::to_string(g_World.characters) + " characters");
    ReportProblemsAndExit(problems, "rich-text scene drawn");
}

TEST(VorunRichTextSceneFrames, TheRebuildQueuesLayOutAndDrawBothTextsOfTheWrittenScene)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRichTextSceneFrames(), testing::ExitedWithCode(0), "rich-text scene drawn\n$");
}
} // namespace VorunRichTextSceneFramesTests
