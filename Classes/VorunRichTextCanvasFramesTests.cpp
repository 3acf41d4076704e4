// A UI rich text drawn by the OpenGL ES device over Mesa: the resources list the settings asset
// under "Quillo/Quillo Settings" whose default font the writer converts from DejaVu Sans with its
// distance-field material. An overlay canvas holds an object carrying the text, written with its
// settings (checked as loaded at the first late update, as are those of a 3D text written out of
// the camera's view), and a script that lays the text out in that font, centred, at its late
// updates and gives its canvas renderer the font's material with the atlas as main texture. Booted
// by the application controller in a child process (a death test), three frames; in the third the
// glyphs cover part of the line's band, the clear colour shows above and below it, and the frame
// matches the committed golden image TestImages/rich-text-canvas-frame3.png.
// VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VorunRichTextCanvasFramesTests
{
constexpr char kScriptAssembly[] = "RichTextCanvasFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/rich-text-canvas-frame3.png";
// What the script found wrong, and how many times it laid the text out.
std::vector<std::string> g_Problems;
int g_LaidOut = 0;
int g_Characters = 0;
// Whether the 3D text's check ran.
bool g_WorldTextChecked = false;
} // namespace VorunRichTextCanvasFramesTests

namespace Managed::RichTextCanvasFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Quillo;

// Regenerates the text through its own update cycle at every late update, before the canvas
// draws: the pass uploads the mesh to the text's canvas renderer, and the renderer gets the
// material as a graphic's rebuild gives it.
struct CanvasTextDraw : MonoBehaviour
{
    static bool WrittenSettingsLoaded(QLR_CanvasText* text, QLR_FontAsset* font)
    {
        const std::u16string written = u"AVa ieo";
        return text->text != nullptr && std::u16string(text->text->chars, size_t(text->text->length)) == written &&
               text->fontAsset == font && text->fontSize == 40.0f && text->alignment == 514 && !text->kerning &&
               !text->wordWrapping && text->defaultsApplied;
    }

    void LateUpdate()
    {
        auto* text = reinterpret_cast<QLR_CanvasText*>(get_gameObject()->GetComponent(
            reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<QLR_CanvasText>()))));
        QLR_FontAsset* font = QLR_Settings::get_defaultFontAsset();
        if (text == nullptr || font == nullptr || font->material == nullptr)
        {
            VorunRichTextCanvasFramesTests::g_Problems.push_back("no text, or no default font with a material");
            return;
        }
        font->BuildLookups();
        // The settings the scene wrote, as the player loaded them.
        if (VorunRichTextCanvasFramesTests::g_LaidOut == 0 && !WrittenSettingsLoaded(text, font))
            VorunRichTextCanvasFramesTests::g_Problems.push_back("the text did not load the settings the scene wrote");
        text->fontAsset = font;
        text->sharedMaterial = font->material;
        if (text->mesh == nullptr)
        {
            text->mesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
            text->mesh->Construct();
        }
        text->text = torvic_string_new_utf8("AVa ieo", 7);
        text->fontSize = 40.0f;
        text->kerning = false;
        text->wordWrapping = false;
        text->renderFlags = 255;
        // Centred on the object's pivot both ways.
        text->alignment = 514;
        text->inputSource = 0;
        // The fields were written directly: the new input still has to be converted.
        text->parseRequired = true;
        TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(text);
        CanvasRenderer* renderer = text->get_canvasRenderer();
        // As a graphic gives its material: with its main texture, the font's atlas.
        renderer->SetMaterial(font->material, font->m_Atlas);
        VorunRichTextCanvasFramesTests::g_Characters = text->textInfo->characterCount;
        ++VorunRichTextCanvasFramesTests::g_LaidOut;
    }
};

TORVIC_CLASS(VorunRichTextCanvasFramesTests::kScriptAssembly, CanvasTextDraw, MonoBehaviour, "Game", "CanvasTextDraw",
             kTorvicTypePublic)
{
    Method<&CanvasTextDraw::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}

// Checks, at its first late update, the settings the scene wrote for the 3D text beside it (out of
// the camera's view) and that it woke with the written font.
struct WorldTextCheck : MonoBehaviour
{
    void LateUpdate()
    {
        if (VorunRichTextCanvasFramesTests::g_WorldTextChecked)
            return;
        VorunRichTextCanvasFramesTests::g_WorldTextChecked = true;
        auto* text = reinterpret_cast<QLR_WorldText*>(get_gameObject()->GetComponent(
            reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<QLR_WorldText>()))));
        const std::u16string written = u"Far";
        if (text == nullptr || text->text == nullptr ||
            std::u16string(text->text->chars, size_t(text->text->length)) != written || text->fontSize != 12.0f ||
            text->alignment != 258 || !text->wordWrapping || !text->isAwake ||
            text->fontAsset != QLR_Settings::get_defaultFontAsset())
            VorunRichTextCanvasFramesTests::g_Problems.push_back(
                "the 3D text did not load the settings the scene wrote");
    }
};

TORVIC_CLASS(VorunRichTextCanvasFramesTests::kScriptAssembly, WorldTextCheck, MonoBehaviour, "Game", "WorldTextCheck",
             kTorvicTypePublic)
{
    Method<&WorldTextCheck::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::RichTextCanvasFrames

namespace VorunRichTextCanvasFramesTests
{
constexpr int kCanvasTextScript = 8;
constexpr int kDrawScript = 9;
// The text's serialized settings; its defaults count as applied, so its alignment is kept.
constexpr char kCanvasTextFields[] =
    R"json("text": "AVa ieo", "fontAsset": {"file": "globalgamemanagers.assets", "ref": 10}, "fontSize": 40,
    "alignment": 514, "kerning": 0, "wordWrapping": 0, "defaultsApplied": 1)json";

// A 3D text far beside the camera's view, written with its settings, and its check.
constexpr char kWorldTextObjects[] = R"json(,
      {"class": "GameObject", "id": 200, "fields": {"m_Name": "World Text", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 201}}, {"component": {"ref": 202}}, {"component": {"ref": 203}}]}},
      {"class": "RectTransform", "id": 201, "fields": {"m_GameObject": {"ref": 200},
        "m_LocalPosition": {"x": 10000, "y": 0, "z": 0}, "m_SizeDelta": {"x": 20, "y": 5}}},
      {"class": "MonoBehaviour", "id": 202, "fields": {"m_GameObject": {"ref": 200}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 20}, "text": "Far",
        "fontAsset": {"file": "globalgamemanagers.assets", "ref": 10}, "fontSize": 12, "alignment": 258,
        "wordWrapping": 1, "defaultsApplied": 1}},
      {"class": "MonoBehaviour", "id": 203, "fields": {"m_GameObject": {"ref": 200}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 21}}})json";

constexpr char kScriptAssets[] = R"json(,
      {"class": "MonoScript", "id": 8, "fields": {"m_Name": "QLR_CanvasText", "m_ClassName": "QLR_CanvasText",
        "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
      {"class": "MonoScript", "id": 9, "fields": {"m_Name": "CanvasTextDraw", "m_ClassName": "CanvasTextDraw",
        "m_Namespace": "Game", "m_AssemblyName": "RichTextCanvasFramesTests.dll"}},
      {"class": "MonoScript", "id": 20, "fields": {"m_Name": "QLR_WorldText", "m_ClassName": "QLR_WorldText",
        "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
      {"class": "MonoScript", "id": 21, "fields": {"m_Name": "WorldTextCheck", "m_ClassName": "WorldTextCheck",
        "m_Namespace": "Game", "m_AssemblyName": "RichTextCanvasFramesTests.dll"}})json";

std::string Project()
{
    const std::vector<UIElement> elements = {
        {10, "Text", 2, {}, 0, 0, 140, 60, {{kCanvasTextScript, kCanvasTextFields}, {kDrawScript, ""}}},
    };
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = QuilloSettingsGlobalAssets("AVa ieo");
    extras.assemblies = {"Quillo.dll", kScriptAssembly};
    extras.objects = kWorldTextObjects;
    return UIProject({11}, elements, kScriptAssets, extras);
}

// Pixels of the frame unlike the clear colour inside the area of the canvas (units from its
// centre, y up).
int CountUnlikeBackground(const std::vector<uint8_t>& rgba, float left, float bottom, float right, float top)
{
    int count = 0;
    for (float y = bottom; y <= top; y += 1.0f)
        for (float x = left; x <= right; x += 1.0f)
            count += Near(CanvasPixel(rgba, x, y), kBackground) ? 0 : 1;
    return count;
}

void RunRichTextCanvasFrames()
{
    std::vector<std::string> problems;
    // The glyphs cover part of the line's band, not all of it as solid quads would; above and
    // below it the clear colour shows.
    const ThirdFrameCheck glyphs = [](const std::vector<uint8_t>& rgba, std::vector<std::string>& found)
    {
        const int band = CountUnlikeBackground(rgba, -78, -20, 78, 20);
        const int area = 157 * 41;
        if (band < area / 20 || band > area * 3 / 5)
            found.push_back("the line's band has " + std::to_string(band) + " of " + std::to_string(area) +
                            " pixels unlike the clear colour");
        if (CountUnlikeBackground(rgba, -78, 40, 78, 110) + CountUnlikeBackground(rgba, -78, -110, 78, -40) != 0)
            found.push_back("the frame is not the clear colour above and below the line");
    };
    CheckThirdFrameWithGolden(Project(), kGolden, problems, {}, glyphs);
    problems.insert(problems.end(), g_Problems.begin(), g_Problems.end());
    if (g_LaidOut < 2)
        problems.push_back("the text was not laid out at two late updates");
    if (!g_WorldTextChecked)
        problems.push_back("the 3D text's check did not run");
    if (g_Characters != 7)
        problems.push_back("the text does not hold its seven characters");
    ReportProblemsAndExit(problems, "rich-text canvas drawn");
}

TEST(VorunRichTextCanvasFrames, TheCanvasDrawsTheTextsGlyphsWithTheDistanceFieldMaterial)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRichTextCanvasFrames(), testing::ExitedWithCode(0), "rich-text canvas drawn\n$");
}
} // namespace VorunRichTextCanvasFramesTests
