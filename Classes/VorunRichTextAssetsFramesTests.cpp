// The rich-text assets of a written bundle used by a script on the OpenGL ES device over Mesa,
// booted by the application controller in a child process (a death test), four frames. The
// resources list the settings asset under "Quillo/Quillo Settings": its default font and that
// font's fallback (the only one with U+00E9) are converted from DejaVu Sans by the writer, its
// character files end in CRLF, and it names a style sheet and a default sprite asset. An overlay
// canvas holds a mask inside a mask and, inside both, the object carrying the checking script. The
// script checks the settings, the glyph search, the sprite and style look-ups, the line-breaking
// sets, the name-hash registry and the stencil material of the doubly masked object, then releases
// a fallback material and checks a frame later that it is gone.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VorunRichTextAssetsFramesTests
{
// The checks script's assembly name has to agree in three places: the class registration, the
// project's assembly list, and kChecksScriptAsset, where it is spelled out again inside the JSON.
constexpr char kScriptAssembly[] = "RichTextFramesTests.dll";
// What the script found wrong, and how far it got.
std::vector<std::string> g_Problems;
// Plain globals are enough to carry the results, since the script and RunRichTextAssetsFrames run
// in the same process. Each flag records that a stage was reached, not that its checks held.
bool g_Checked = false;
bool g_ReleasedChecked = false;
} // namespace VorunRichTextAssetsFramesTests

namespace Managed::RichTextFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Quillo;

// Records a failure and carries on, so one run can report several problems. Code after a failed
// Expect still runs and has to guard its own pointers.
void Expect(bool holds, const char* problem)
{
    if (!holds)
        VorunRichTextAssetsFramesTests::g_Problems.push_back(problem);
}

// Checks the assets at its first Update; releases a fallback material there and looks for it at the
// next Update, after the frame's canvas and camera events.
struct RichTextChecks : MonoBehaviour
{
    // Keeps the reference after the material is released, so that a later Update can ask whether
    // the object behind it still exists. Null means that no fallback material was acquired, and
    // the later check is then skipped.
    Material* released;
    int32_t updates;

    void Construct()
    {
        MonoBehaviour::Construct();
        released = nullptr;
        updates = 0;
    }
    void Update()
    {
        ++updates;
        // The first Update runs the checks, the second only counts, and the third looks for the
        // released material. The run therefore needs at least three updates, or g_ReleasedChecked
        // stays false and is reported.
        if (updates == 1)
            Check();
        else if (updates == 3 && released != nullptr)
        {
            // The reference itself is not null here, as the branch has just tested. op_Implicit
            // answers for the object behind it, which should be destroyed by now.
            Expect(!Object::op_Implicit(released), "the released fallback material is still there a frame later");
            VorunRichTextAssetsFramesTests::g_ReleasedChecked = true;
        }
    }
    // Runs the checks in dependency order: the settings first, then the font taken from them, then
    // what is built on that font. The two early returns leave g_Checked false, so such a run
    // reports both the cause and the unfinished checks.
    void Check()
    {
        QLR_Settings* settings = QLR_Settings::get_instance();
        if (settings == nullptr)
        {
            VorunRichTextAssetsFramesTests::g_Problems.push_back("no settings under \"Quillo/Quillo Settings\"");
            return;
        }
        // Comparing pointers shows that the getter and an explicit load both hand back the first
        // instance and do not make a second one.
        Expect(QLR_Settings::get_instance() == settings && QLR_Settings::LoadDefaultSettings() == settings,
               "the settings are loaded more than once");
        QLR_FontAsset* font = QLR_Settings::get_defaultFontAsset();
        // Later steps read the font and its material without further tests, so a missing one has
        // to end the checks here.
        if (font == nullptr || font->material == nullptr)
        {
            VorunRichTextAssetsFramesTests::g_Problems.push_back("the settings give no default font with a material");
            return;
        }
        font->BuildLookups();
        QLR_Glyph* glyph = nullptr;
        Expect(QLR_FontSearch::FindGlyph(font, 'A', glyph) == font && glyph != nullptr && glyph->xAdvance > 0.0f,
               "the default font does not find its own A");
        // The default font is built from the characters \"AVaeiou\" alone, so U+00E9 can come only
        // from the fallback asset. The list is searched directly first, which gives the expected
        // answer for the search through the default font below.
        QLR_FontAsset* fallback = QLR_FontSearch::FindGlyphInList(QLR_Settings::get_fallbackFontAssets(), 0xE9, glyph);
        Expect(fallback != nullptr && fallback != font && glyph != nullptr,
               "U+00E9 is not found in the settings' fallback font");
        // The null test matters: if neither search found the glyph, two null results would compare
        // equal and the check would pass.
        Expect(fallback != nullptr && QLR_FontSearch::FindGlyph(font, 0xE9, glyph) == fallback,
               "the glyph search of the default font does not answer U+00E9 with its fallback");
        // Starts at -1 because the star is the first sprite in the list: an index of 0 then proves
        // that the search wrote it.
        int32_t spriteIndex = -1;
        QLR_SpriteAsset* sprites = QLR_Settings::get_defaultSpriteAsset();
        Expect(sprites != nullptr && QLR_SpriteAsset::FindByUnicode(sprites, 9733, false, spriteIndex) == sprites &&
                   spriteIndex == 0,
               "the default sprite asset does not find its star");
        Expect(QLR_StyleSheet::GetStyle(QLR_TextQueries::HashCode(torvic_string_new_utf8("Title", 5))) != nullptr,
               "the default style sheet has no style Title");

        // Both character files end in CRLF, and the line end is kept as ordinary members of the
        // sets. For \"([\r\n\" the leading set therefore holds 13 and 10 beside the two brackets.
        QLR_SettingsLineBreakingTable* rules = QLR_Settings::get_lineBreakingRules();
        Expect(rules != nullptr && rules->leadingCharacters->ContainsKey(10) &&
                   rules->leadingCharacters->ContainsKey(13) && rules->followingCharacters->ContainsKey(10) &&
                   rules->followingCharacters->ContainsKey(13),
               "the line-breaking sets do not hold 10 and 13");

        // The font has to be registered before the look-up. The key is the hash of the asset's
        // m_Name, \"Sans\", and not of its file name.
        QLR_MaterialReferenceManager::AddFontAsset(font);
        QLR_FontAsset* registered = nullptr;
        Expect(QLR_MaterialReferenceManager::TryGetFontAsset(
                   QLR_TextQueries::HashCode(torvic_string_new_utf8("Sans", 4)), registered) &&
                   registered == font,
               "the registry does not find the font by its name hash");

        // The script sits on \"Masked\", below the masks \"Inner\" and \"Outer\". Two nested masks
        // give 3, which is binary 11, and the same number is then expected as the material's
        // stencil reference.
        const int32_t stencilId = QLR_MaterialManager::ComputeStencilId(get_gameObject());
        Expect(stencilId == 3, "the object under two masks does not get stencil id 3");
        Material* stencil = QLR_MaterialManager::AcquireStencilMaterial(font->material, stencilId);
        // The result must be a separate material, because writing stencil values into the font's
        // own material would change unmasked text that shares it.
        Expect(stencil != nullptr && stencil != font->material &&
                   stencil->GetFloat(QLR_ShaderProperties::StencilReferenceId) == 3.0f &&
                   stencil->GetFloat(QLR_ShaderProperties::StencilCompareId) == 4.0f,
               "the stencil material does not read back reference 3 and comparison 4");

        if (fallback != nullptr && fallback->material != nullptr)
        {
            // Acquire and release happen in the same Update, yet the material must outlive the
            // release until later in the frame. The check below covers that half, and the third
            // Update covers its removal.
            released = QLR_MaterialManager::AcquireFallbackMaterial(font->material, fallback->material);
            QLR_MaterialManager::ReleaseFallbackMaterial(released);
            Expect(Object::op_Implicit(released), "the released fallback material is gone within its frame");
        }
        // Reached even when some Expect calls failed, since those are kept in g_Problems.
        VorunRichTextAssetsFramesTests::g_Checked = true;
    }
};

// The assembly, the namespace \"Game\" and the class name must match the MonoScript in
// kChecksScriptAsset, which is how the object in the bundle names this class.
TORVIC_CLASS(VorunRichTextAssetsFramesTests::kScriptAssembly, RichTextChecks, MonoBehaviour, "Game", "RichTextChecks",
             kTorvicTypePublic)
{
    Field("released", &RichTextChecks::released, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("updates", &RichTextChecks::updates, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&RichTextChecks::Construct>();
    Method<&RichTextChecks::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::RichTextFrames

namespace VorunRichTextAssetsFramesTests
{
// These ids belong to the scene's own assets, and 8 must equal the id in kChecksScriptAsset.
// kGlobalAssets numbers its entries separately: 3 is QLR_Settings there.
constexpr int kImageScript = 3;
constexpr int kMaskScript = 4;
constexpr int kChecksScript = 8;

// The settings asset, its fonts, character files and style sheet, with the package's scripts.
constexpr char kGlobalAssets[] = R"json(,
  "globalAssets": [
    {"class": "MonoScript", "id": 2, "fields": {"m_Name": "QLR_FontAsset", "m_ClassName": "QLR_FontAsset",
      "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"class": "MonoScript", "id": 3, "fields": {"m_Name": "QLR_Settings", "m_ClassName": "QLR_Settings",
      "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"class": "MonoScript", "id": 4, "fields": {"m_Name": "QLR_StyleSheet", "m_ClassName": "QLR_StyleSheet",
      "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "as": "font-asset", "id": 10,
      "characters": "AVaeiou", "pointSize": 36, "spread": 5, "atlasWidth": 256, "atlasHeight": 256,
      "fields": {"m_Name": "Sans", "m_Script": {"ref": 2}, "m_FallbackFonts": [{"ref": 20}]}},
    {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "as": "font-asset", "id": 20,
      "characters": "\u00e9", "shader": {"ref": 13}, "atlasWidth": 64, "atlasHeight": 64,
      "fields": {"m_Name": "Sans Fallback", "m_Script": {"ref": 2}}},
    {"class": "MonoScript", "id": 5, "fields": {"m_Name": "QLR_SpriteAsset", "m_ClassName": "QLR_SpriteAsset",
      "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"class": "MonoBehaviour", "id": 33, "fields": {"m_Name": "Symbols", "m_Enabled": 1, "m_Script": {"ref": 5},
      "m_SpriteList": [{"id": 0, "name": "star", "unicode": 9733, "width": 16, "height": 16, "xAdvance": 16}]}},
    {"class": "TextAsset", "id": 30, "fields": {"m_Name": "Leading", "m_Script": "([\r\n"}},
    {"class": "TextAsset", "id": 31, "fields": {"m_Name": "Following", "m_Script": ")]\r\n"}},
    {"class": "MonoBehaviour", "id": 32, "fields": {"m_Name": "Styles", "m_Enabled": 1, "m_Script": {"ref": 4},
      "m_StyleList": [{"m_Name": "Title", "m_OpeningDefinition": "<b>", "m_ClosingDefinition": "</b>"}]}},
    {"class": "MonoBehaviour", "id": 40, "fields": {"m_Name": "Quillo Settings", "m_Enabled": 1,
      "m_Script": {"ref": 3}, "m_suppressWarnings": 1, "m_defaultFontAsset": {"ref": 10},
      "m_fallbackFontAssets": [{"ref": 20}], "m_leadingCharacters": {"ref": 30},
      "m_followingCharacters": {"ref": 31}, "m_defaultStyleSheet": {"ref": 32},
      "m_defaultSpriteAsset": {"ref": 33}}}
  ])json";

// Starts with a comma because UIProject adds it after entries that are already in a JSON list.
constexpr char kChecksScriptAsset[] = R"json(,
      {"class": "MonoScript", "id": 8, "fields": {"m_Name": "RichTextChecks", "m_ClassName": "RichTextChecks",
        "m_Namespace": "Game", "m_AssemblyName": "RichTextFramesTests.dll"}})json";

std::string Project()
{
    const std::string white = "\"m_Color\": {\"r\": 1, \"g\": 1, \"b\": 1, \"a\": 1}";
    // Links between elements use the element's id plus one: \"Outer\" is 10 and is linked to as
    // 11, so \"Inner\" names 11 as its parent and \"Outer\" lists 21 as its child. A new element
    // has to be entered on both sides.
    const std::vector<UIElement> elements = {
        {10, "Outer", 2, {21}, 0, 0, 120, 160, {{kImageScript, white}, {kMaskScript, ""}}},
        {20, "Inner", 11, {31}, 0, 0, 80, 120, {{kImageScript, white}, {kMaskScript, ""}}},
        {30, "Masked", 21, {}, 0, 0, 40, 40, {{kChecksScript, ""}}},
    };
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = kGlobalAssets;
    extras.assemblies = {"Quillo.dll", kScriptAssembly};
    return UIProject({11}, elements, kChecksScriptAsset, extras);
}

// Body of the child process: writes the bundle, runs four frames, and ends by reporting the
// collected problems and exiting.
void RunRichTextAssetsFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 4);
    // Copied after the run, when the script has added its findings. The two flags matter because a
    // script that never ran leaves the list empty, which would otherwise look like success.
    std::vector<std::string> problems = g_Problems;
    if (!run.succeeded)
        problems.push_back("the bundle did not run");
    if (!g_Checked)
        problems.push_back("the script did not finish its checks");
    if (!g_ReleasedChecked)
        problems.push_back("the script did not look for the released fallback material");
    ReportProblemsAndExit(problems, "rich-text assets checked");
}

TEST(VorunRichTextAssetsFrames, TheScriptsChecksOfTheWrittenRichTextAssetsPass)
{
    // The threadsafe style starts the test binary again for the child, so the engine boots in a
    // fresh process and the globals above start out empty there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error, and the closing $ requires the
    // success message to be the last thing written.
    EXPECT_EXIT(RunRichTextAssetsFrames(), testing::ExitedWithCode(0), "rich-text assets checked\n$");
}
} // namespace VorunRichTextAssetsFramesTests
