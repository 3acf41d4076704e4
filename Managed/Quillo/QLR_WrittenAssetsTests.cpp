// Font assets, a settings asset with CRLF character files and a style sheet, written by the data
// writer as script objects with their managed fields (the face record, the glyph list, the kerning
// table with pairs under their older keys, a material of the distance-field shader) in a scene
// loaded through the real player loop on a recording device; then searched.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloTestText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Tools/DataWriter/BuiltinDistanceFieldShader.h"

#include <string>

#include <gtest/gtest.h>

namespace Managed::QuilloWrittenTests
{
// A scene behaviour that refers to the written font and settings.
struct FontHolder : VorunEngine::MonoBehaviour
{
    Quillo::QLR_FontAsset* font;
    Quillo::QLR_Settings* settings;
    Quillo::QLR_ColorGradient* gradient;
    void Construct() { MonoBehaviour::Construct(); }
};

// Makes FontHolder known to the managed type system. The namespace, the class name and the
// assembly must agree with the MonoScript of id 2 in kScriptAssets, because the scene finds the
// class through those three names.
TORVIC_CLASS(Quillo::kQuilloAssembly, FontHolder, VorunEngine::MonoBehaviour, "QuilloTests", "FontHolder",
             kTorvicTypePublic)
{
    // The registered names are the keys the scene descriptions use for the holder's references, so
    // renaming one means changing the JSON as well.
    Field("font", &FontHolder::font);
    Field("settings", &FontHolder::settings);
    Field("gradient", &FontHolder::gradient);
    Constructor<&FontHolder::Construct>();
}
} // namespace Managed::QuilloWrittenTests

namespace
{
using namespace Managed::Quillo;

// Character files are text assets; the fonts' materials draw with the distance-field shader (the
// built-in resources then bring their textures); the resources list the settings.
void RegisterAssetClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(TextAsset);
    RegisterShaderClasses(registry);
    RegisterMaterialClasses(registry);
    RegisterTextureClasses(registry);
    RegisterResourceManagerClass(registry);
}
// Added during static initialisation because googletest needs global environments before the tests
// are run. The framework takes ownership of the object, so it is not deleted here.
testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel(&RegisterAssetClasses));

// SetUp replaces the device creator of each renderer in this list and TearDown puts null back
// through the same list, so no replacement outlives a test.
const GfxDeviceRenderer kRenderers[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal};

// The holder object and its transform (its behaviour is local id 3), and the scripts of the holder,
// the font asset and the settings at ids 2, 4 and 6 of the scene's assets.
constexpr char kHolderObjects[] = R"(
    {"class": "GameObject", "id": 1,
     "fields": {"m_Name": "Holder", "m_IsActive": true,
                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},)";
// Like the holder objects, this text ends with a comma, so a description has to place at least one
// more entry after it to remain valid JSON.
constexpr char kScriptAssets[] = R"(
    {"class": "MonoScript", "id": 2,
     "fields": {"m_Name": "FontHolder", "m_ClassName": "FontHolder",
                "m_Namespace": "QuilloTests", "m_AssemblyName": "Quillo.dll"}},
    {"class": "MonoScript", "id": 4,
     "fields": {"m_Name": "QLR_FontAsset", "m_ClassName": "QLR_FontAsset",
                "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"class": "MonoScript", "id": 6,
     "fields": {"m_Name": "QLR_Settings", "m_ClassName": "QLR_Settings",
                "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},)";

// The "managers" member (and its comma) with the resource manager listing the settings, id 40 of
// the scene's shared assets, under the path the package loads them from, then the other entries
// given (each with a leading comma).
std::string SettingsResources(const std::string& otherEntries = "")
{
    // The path is stored in lower case, although the settings are asked for as "Quillo/Quillo
    // Settings". The list and the array are closed in the last literal, after otherEntries, so
    // added entries land inside m_Container.
    return R"(
            "managers": [
                {"class": "ResourceManager",
                 "fields": {"m_Container": [{"first": "quillo/quillo settings",
                                             "second": {"file": "sharedassets0.assets", "ref": 40}})" +
           otherEntries + "]}}],";
}

// Base of all the tests here. SetUp prepares the scripting runtime and a recording device,
// Description gives the data to be written, and a test then loads the scene and calls Holder to
// reach the managed objects. The derived fixtures replace only Description.
class WrittenFontTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The shader loads on a recording device.
        for (GfxDeviceRenderer renderer : kRenderers)
            SetRealGfxDeviceCreator(renderer, &RecordingGfxDevice::CreateForRenderer);
        // Set before the device is made, like the creators above, because both have to be in place
        // when CreateGfxDevice runs.
        GetBootConfigData().Set("force-gfx-direct", "");
        ASSERT_NE(CreateGfxDevice(3), nullptr);
        // The writer runs the font's constructor for its defaults; the scriptable object's half of
        // it is an engine call.
        RegisterAllInternalCalls();
        // Asking for the class here makes a failed registration show up at this line, not later as
        // font fields that did not load.
        ASSERT_NE(TorvicClassOf<QLR_FontAsset>(), nullptr);
        // Comes last, so the base fixture starts with the device, the internal calls and the font
        // class ready.
        DataFolderLoopTest::SetUp();
    }
    const char* Description() const override
    {
        // Static, because the caller receives a bare pointer into the string. A reference without
        // "file" stays in its own file, and one with "file" goes to the shared assets, so the same
        // number can mean two objects: in the scene 4 is the font and 6 the settings, while in
        // sharedassets0.assets 4 and 6 are their scripts. The holder reaches font 4, settings 6
        // and gradient 12; the settings reach fallback font 5, character files 7 and 8 and style
        // sheet 9. Both fonts share material 10.
        static const std::string description = std::string(R"({
            "scenes": [
                {"path": "Assets/Scenes/Font.vorun",
                 "objects": [
                    )" + std::string(kHolderObjects) + R"(
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2},
                                "font": {"ref": 4}, "settings": {"ref": 6}, "gradient": {"ref": 12}}},
                    {"class": "MonoBehaviour", "id": 12,
                     "fields": {"m_Name": "Sunset", "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 13},
                                "topLeft": {"r": 1, "g": 0, "b": 0, "a": 1},
                                "topRight": {"r": 0, "g": 1, "b": 0, "a": 1},
                                "bottomLeft": {"r": 0, "g": 0, "b": 1, "a": 0.5},
                                "bottomRight": {"r": 0.25, "g": 0.5, "b": 0.75, "a": 1}}},
                    {"class": "MonoBehaviour", "id": 5,
                     "fields": {"m_Name": "Fallback Font", "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 4},
                                "m_FaceInfo": {"pointSize": 90, "ascender": 80, "descender": -20},
                                "m_Glyphs": [{"id": 233, "width": 30, "height": 50, "yOffset": 50, "xAdvance": 30}],
                                "m_KerningTable": {"kerningPairs": []},
                                "material": {"file": "sharedassets0.assets", "ref": 10}}},
                    {"class": "MonoBehaviour", "id": 6,
                     "fields": {"m_Name": "Settings", "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 6},
                                "m_suppressWarnings": 1, "m_fallbackFontAssets": [{"ref": 5}],
                                "m_leadingCharacters": {"ref": 7}, "m_followingCharacters": {"ref": 8},
                                "m_defaultStyleSheet": {"ref": 9}}},
                    {"class": "TextAsset", "id": 7, "fields": {"m_Name": "Leading", "m_Script": "([\r\n"}},
                    {"class": "TextAsset", "id": 8, "fields": {"m_Name": "Following", "m_Script": ")]\r\n"}},
                    {"class": "MonoBehaviour", "id": 9,
                     "fields": {"m_Name": "Styles", "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 9},
                                "m_StyleList": [{"m_Name": "Title", "m_OpeningDefinition": "<b>",
                                                 "m_ClosingDefinition": "</b>"}]}},
                    {"class": "MonoBehaviour", "id": 4,
                     "fields": {"m_Name": "Written Font", "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 4},
                                "m_FaceInfo": {"faceName": "Written", "pointSize": 90, "ascender": 80,
                                               "descender": -20, "lineHeight": 110},
                                "m_Glyphs": [{"id": 86, "width": 30, "height": 40, "yOffset": 40, "xAdvance": 31},
                                             {"id": 65, "width": 32, "height": 40, "yOffset": 40, "xAdvance": 33}],
                                "m_KerningTable": {"kerningPairs": [
                                    {"AscII_Left": 65, "AscII_Right": 86, "XadvanceOffset": -4},
                                    {"m_FirstGlyph": 86, "m_SecondGlyph": 65, "xOffset": -3}]},
                                "m_BoldSpacing": 9, "material": {"file": "sharedassets0.assets", "ref": 10}}}],
                 "assets": [
                    )" + std::string(kScriptAssets) + R"(
                    {"class": "MonoScript", "id": 13,
                     "fields": {"m_Name": "QLR_ColorGradient", "m_ClassName": "QLR_ColorGradient",
                                "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
                    {"class": "MonoScript", "id": 9,
                     "fields": {"m_Name": "QLR_StyleSheet", "m_ClassName": "QLR_StyleSheet",
                                "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
                    {"class": "Material", "id": 10,
                     "fields": {"m_Name": "Font Material", "m_Shader": {"ref": 11}}},
                    {"class": "Shader", "id": 11, "shader": )") +
                                               BuiltinDistanceFieldShaderJson() + R"(}]}
            ]
        })";
        return description.c_str();
    }
    // The assets lie in the scene file but on no game object: the scene's unload leaves them.
    void TearDown() override
    {
        // These three statics may point to objects that are destroyed just below. Left set, they
        // would hand the next test a dead object instead of letting it find its own.
        QLR_Settings::s_Instance = nullptr;
        QLR_StyleSheet::s_Instance = nullptr;
        QLR_MaterialReferenceManager::s_Instance = nullptr;
        // Looked up by ID each time, because an asset can be listed more than once: the two
        // written fonts share one material, and a test may call Holder twice. After the first
        // destruction the lookup finds nothing and the repeated entry is skipped.
        for (InstanceID id : m_Assets)
            if (Object* asset = id != 0 ? LookUpRegistered(id) : nullptr)
                DestroySingleObject(asset);
        DataFolderLoopTest::TearDown();
        // The device goes after the assets and the base fixture, so textures, materials and
        // shaders are destroyed while it still exists.
        DestroyGfxDevice();
        for (GfxDeviceRenderer renderer : kRenderers)
            SetRealGfxDeviceCreator(renderer, nullptr);
        // Undoes the boot option set in SetUp, which would otherwise carry over to later tests in
        // the same process.
        GetBootConfigData().Clear();
    }
    // Stores the ID and not the pointer, so an object destroyed in the meantime does no harm. Null
    // is ignored, which lets callers pass references that a description leaves out.
    void Keep(Managed::VorunEngine::Object* asset)
    {
        if (asset != nullptr)
            m_Assets.push_back(asset->GetInstanceID());
    }
    // A font with the atlas and material it refers to.
    void KeepFont(QLR_FontAsset* font)
    {
        Keep(font);
        if (font != nullptr)
        {
            // The written fonts name no atlas, so this may be null; the converted ones have their
            // own.
            Keep(font->m_Atlas);
            Keep(font->material);
        }
    }
    // Call it after the scene has loaded; before that, or without the object or its behaviour, it
    // returns null. Besides finding the holder it records everything the holder refers to for
    // TearDown, so a test that skips this call must keep its assets itself.
    Managed::QuilloWrittenTests::FontHolder* Holder()
    {
        Transform* transform = FindGameObjectByPath("Holder");
        MonoBehaviour* behaviour =
            transform != nullptr ? transform->GetGameObject().QueryComponent<MonoBehaviour>() : nullptr;
        // The cast is unchecked. It holds because the only behaviour on the "Holder" object is the
        // one whose script names FontHolder.
        auto* holder = behaviour != nullptr
                           ? reinterpret_cast<Managed::QuilloWrittenTests::FontHolder*>(behaviour->GetInstance())
                           : nullptr;
        if (holder != nullptr)
        {
            KeepFont(holder->font);
            Keep(holder->settings);
            Keep(holder->gradient);
            // The settings lead to further assets that the holder does not refer to directly, so
            // they are recorded from here, including each fallback font with its atlas and
            // material.
            if (QLR_Settings* settings = holder->settings)
            {
                Keep(settings->m_leadingCharacters);
                Keep(settings->m_followingCharacters);
                Keep(settings->m_defaultStyleSheet);
                if (settings->m_fallbackFontAssets != nullptr)
                    for (int32_t i = 0; i < settings->m_fallbackFontAssets->get_Count(); ++i)
                        KeepFont(settings->m_fallbackFontAssets->get_Item(i));
            }
        }
        return holder;
    }
    const char* ScriptAssembly() const override { return kQuilloAssembly; }
    // Left empty because the holder class is registered by the TORVIC_CLASS block above.
    void DefineScriptClasses() override {}
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        // The resource manager is in the list because some descriptions write one, and the
        // settings and the gradient are then found through it.
        return {kBuildSettings, kTimeManager, kDelayedCallManager, kResourceManager};
    }

    // IDs of the assets TearDown destroys; duplicates are allowed.
    std::vector<InstanceID> m_Assets;
};

TEST_F(WrittenFontTest, TheWrittenFontsFieldsLoadAndItsGlyphsAreFound)
{
    ASSERT_TRUE(LoadWrittenScene());
    auto* holder = Holder();
    ASSERT_NE(holder, nullptr);
    QLR_FontAsset* font = holder->font;
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->get_faceInfo(), nullptr);
    EXPECT_EQ(font->get_faceInfo()->pointSize, 90.0f);
    EXPECT_EQ(font->m_BoldSpacing, 9.0f);
    EXPECT_EQ(font->m_TabMultiple, 10) << "a field left out keeps the constructor's value";
    ASSERT_NE(font->m_Glyphs, nullptr);
    EXPECT_EQ(font->m_Glyphs->get_Count(), 2);

    // Fills the name hashes and the glyph and kerning tables that the checks below read, so it has
    // to run first.
    font->BuildLookups();
    // The 12 is the byte length of "Written Font" and must change with the name, or the hash would
    // cover other text.
    EXPECT_EQ(font->hashCode, QLR_TextQueries::HashCode(torvic_string_new_utf8("Written Font", 12)));
    // A literal and not a call to HashCode: a change in the hash function itself shows up here,
    // while the comparison above could still agree with itself.
    EXPECT_EQ(font->materialHashCode, -926598952) << "of \"Font Material\"";
    QLR_Glyph* glyph = nullptr;
    // A is the second glyph in the written list, after V, so the search has to go by character
    // code and not by position. The advance of 33 below belongs to A; V has 31.
    EXPECT_EQ(QLR_FontSearch::FindGlyph(font, 'A', glyph), font);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->xAdvance, 33.0f);
    // The description gives the glyph no scale, so the 1 does not come from the written data.
    EXPECT_EQ(glyph->scale, 1.0f);
    // The tab is not among the two written glyphs either; it has to be added by the font's own
    // code.
    EXPECT_TRUE(font->HasCharacter(u'\t'));
    QLR_KerningPair* av = nullptr;
    // The key is the first character plus the second shifted left by 16 bits: 65 + 86 * 65536 =
    // 5636161 for A followed by V.
    ASSERT_TRUE(font->get_kerningLookup()->TryGetValue(5636161, av)) << "the pair given under its older keys";
    // The description gives -4 as XadvanceOffset; it must arrive as the advance adjustment of the
    // first glyph.
    EXPECT_EQ(av->get_firstGlyphAdjustments().xAdvance, -4.0f);
    QLR_KerningPair* va = nullptr;
    // V followed by A is a pair of its own: 86 + 65 * 65536 = 4259926. Were the two halves of the
    // key swapped, this lookup would find the other pair and the offset of -3 would not match.
    ASSERT_TRUE(font->get_kerningLookup()->TryGetValue(86 + (65 << 16), va));
    EXPECT_EQ(va->xOffset, -3.0f);
}

TEST_F(WrittenFontTest, TheWrittenSettingsGiveTheFallbackFontTheLineBreakingSetsAndTheStyles)
{
    ASSERT_TRUE(LoadWrittenScene());
    auto* holder = Holder();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->settings, nullptr);
    // Set by hand because this description lists no resources from which the settings could be
    // loaded. TearDown resets it.
    QLR_Settings::s_Instance = holder->settings;
    QLR_FontAsset* font = holder->font;
    EXPECT_TRUE(QLR_Settings::get_suppressWarnings());

    // Only the settings' fallback font has U+00E9.
    EXPECT_TRUE(font->HasCharacter(u'\u00e9', true));
    QLR_Glyph* glyph = nullptr;
    // FindGlyph is given the font alone and does not turn to the settings, so it returns null.
    // 0xE9 is 233, the one glyph ID written for the fallback font.
    EXPECT_EQ(QLR_FontSearch::FindGlyph(font, 0xE9, glyph), nullptr);
    // The settings' list is searched separately. The font returned is the one that owns the glyph,
    // which is how a caller learns whose atlas and material to draw with.
    QLR_FontAsset* fallback = QLR_FontSearch::FindGlyphInList(QLR_Settings::get_fallbackFontAssets(), 0xE9, glyph);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->get_name()->length, 13) << "Fallback Font";
    // The fallback glyph's written advance, which differs from the 31 and 33 of the main font.
    EXPECT_EQ(glyph->xAdvance, 30.0f);

    // CRLF character files: both line-break units are members.
    QLR_SettingsLineBreakingTable* rules = QLR_Settings::get_lineBreakingRules();
    ASSERT_NE(rules, nullptr);
    for (int32_t unit : {40, 91, 10, 13}) // ( [ LF CR
        EXPECT_TRUE(rules->leadingCharacters->ContainsKey(unit)) << unit;
    for (int32_t unit : {41, 93, 10, 13}) // ) ] LF CR
        EXPECT_TRUE(rules->followingCharacters->ContainsKey(unit)) << unit;
    // The leading file holds four characters, "(", "[", CR and LF, so a count of four shows that
    // nothing else, such as a terminator, got into the set.
    EXPECT_EQ(rules->leadingCharacters->count, 4);

    // Styles are looked up by the hash of their name. The sheet is not passed in: it comes from
    // the settings' default style sheet, so the settings instance has to be set before this call.
    QLR_Style* title = QLR_StyleSheet::GetStyle(QLR_TextQueries::HashCode(torvic_string_new_utf8("Title", 5)));
    ASSERT_NE(title, nullptr);
    // One entry for each character of the written closing tag, "</b>", with none for a terminator.
    EXPECT_EQ(TorvicArrayLength(title->get_closingTagArray()), 4);

    // The registry finds the font by its name hash once its lookups ran.
    font->BuildLookups();
    // The registry stores the font under hashCode, so adding it before BuildLookups would file it
    // under a hash that does not yet match the name.
    QLR_MaterialReferenceManager::AddFontAsset(font);
    QLR_FontAsset* registered = nullptr;
    EXPECT_TRUE(QLR_MaterialReferenceManager::TryGetFontAsset(
        QLR_TextQueries::HashCode(torvic_string_new_utf8("Written Font", 12)), registered));
    EXPECT_EQ(registered, font);
}
TEST_F(WrittenFontTest, TheWrittenGradientKeepsItsFourCornerColours)
{
    ASSERT_TRUE(LoadWrittenScene());
    auto* holder = Holder();
    ASSERT_NE(holder, nullptr);
    QLR_ColorGradient* gradient = holder->gradient;
    ASSERT_NE(gradient, nullptr);
    // The order here must be that of the expected rows below: top left, top right, bottom left,
    // bottom right.
    const Managed::VorunEngine::Color corners[] = {gradient->topLeft, gradient->topRight, gradient->bottomLeft,
                                                   gradient->bottomRight};
    // Every component is 0, 1 or a multiple of a quarter, which a float holds exactly, so the
    // values can be compared without a tolerance. No two rows are alike, so exchanged corners
    // would be noticed.
    const float expected[][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {0.25f, 0.5f, 0.75f, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i].r, expected[i][0]) << "corner " << i;
        EXPECT_EQ(corners[i].g, expected[i][1]) << "corner " << i;
        EXPECT_EQ(corners[i].b, expected[i][2]) << "corner " << i;
        EXPECT_EQ(corners[i].a, expected[i][3]) << "corner " << i;
    }
}

// A face converted by the writer's "font-asset" entries (DejaVu Sans: the font with A and V, and the
// settings' fallback font with U+00E9 alone, drawn with the first one's shader), and the settings
// listed in the resources under the path the package loads them from.
class ConvertedFontTest : public WrittenFontTest
{
  protected:
    const char* Description() const override
    {
        // The font entries read DejaVuSans.ttf from a fixed system path, so the tests need that
        // file on the machine. No entry declares ID 23: it is the shader that comes with font
        // entry 20, so the numbers following such an entry are not free for other assets. The
        // holder, the font, the settings and the gradient are linked through the shared assets,
        // where the resource list also points to 40 and 41.
        static const std::string description = "{" + SettingsResources(R"(, {"first": "quillo/gradients/dusk",
                                          "second": {"file": "sharedassets0.assets", "ref": 41}})") +
                                               R"(
            "scenes": [
                {"path": "Assets/Scenes/Converted.vorun",
                 "objects": [
                    )" + std::string(kHolderObjects) +
                                               R"(
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2},
                                "font": {"file": "sharedassets0.assets", "ref": 20},
                                "settings": {"file": "sharedassets0.assets", "ref": 40},
                                "gradient": {"file": "sharedassets0.assets", "ref": 41}}}],
                 "assets": [
                    )" + std::string(kScriptAssets) +
                                               R"(
                    {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "as": "font-asset", "id": 20,
                     "characters": "AV", "pointSize": 40, "spread": 6, "atlasWidth": 128, "atlasHeight": 128,
                     "fields": {"m_Name": "Sans", "m_Script": {"ref": 4}}},
                    {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "as": "font-asset", "id": 30,
                     "characters": "\u00e9", "shader": {"ref": 23}, "atlasWidth": 64, "atlasHeight": 64,
                     "fields": {"m_Name": "Sans Fallback", "m_Script": {"ref": 4}}},
                    {"class": "MonoBehaviour", "id": 40,
                     "fields": {"m_Name": "Quillo Settings", "m_Enabled": 1, "m_Script": {"ref": 6},
                                "m_suppressWarnings": 1, "m_fallbackFontAssets": [{"ref": 30}],
                                "m_colorGradientFolder": "Quillo/Gradients/"}},
                    {"class": "MonoScript", "id": 13,
                     "fields": {"m_Name": "QLR_ColorGradient", "m_ClassName": "QLR_ColorGradient",
                                "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
                    {"class": "MonoBehaviour", "id": 41,
                     "fields": {"m_Name": "Dusk", "m_Enabled": 1, "m_Script": {"ref": 13},
                                "topLeft": {"r": 1, "g": 0.5, "b": 0, "a": 1}}}]}]
        })";
        return description.c_str();
    }
};

TEST_F(ConvertedFontTest, TheConvertedFontLoadsWithItsAtlasAndMaterialAndItsGlyphsAreFound)
{
    ASSERT_TRUE(LoadWrittenScene());
    auto* holder = Holder();
    ASSERT_NE(holder, nullptr);
    QLR_FontAsset* font = holder->font;
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->get_faceInfo(), nullptr);
    // The face is not described field by field here: the point size of 40 and the padding of 6
    // come from the entry's pointSize and spread.
    EXPECT_EQ(font->get_faceInfo()->pointSize, 40.0f);
    EXPECT_EQ(font->get_faceInfo()->padding, 6.0f);
    ASSERT_NE(font->m_Atlas, nullptr);
    // The atlasWidth of the entry with ID 20; the fallback font asks for 64.
    EXPECT_EQ(font->m_Atlas->get_width(), 128);
    ASSERT_NE(font->material, nullptr);
    Managed::VorunEngine::Material* material = font->material;
    // The stored value: the shader has no variant for the recording device, so the material's
    // property sheet stays empty.
    const auto& floats = static_cast<::Material*>(material->m_CachedPtr)->GetSavedProperties().m_Floats;
    // The saved properties are keyed by the index of the interned name, so the name is turned into
    // its index before the search.
    const auto gradientScale = floats.find(FastPropertyName("_GradientScale").index);
    ASSERT_NE(gradientScale, floats.end());
    EXPECT_EQ(gradientScale->second, 6.0f) << "the spread";
    // The material must refer to the very texture the font holds, not to a copy of it. The 8 is
    // the length of "_MainTex".
    EXPECT_EQ(material->GetTexture(torvic_string_new_utf8("_MainTex", 8)), font->m_Atlas);

    font->BuildLookups();
    EXPECT_EQ(font->hashCode, QLR_TextQueries::HashCode(torvic_string_new_utf8("Sans", 4)));
    QLR_Glyph* glyph = nullptr;
    EXPECT_EQ(QLR_FontSearch::FindGlyph(font, 'V', glyph), font);
    ASSERT_NE(glyph, nullptr);
    // The metrics come from the font file, so only their sign is checked; exact figures would tie
    // the test to one release of the font.
    EXPECT_GT(glyph->xAdvance, 0.0f);
    EXPECT_GT(glyph->width, 0.0f);
    QLR_KerningPair* av = nullptr;
    // The same key as in the hand-written font, 65 + 86 * 65536 = 5636161, but this pair was read
    // from the font file's own kerning.
    ASSERT_TRUE(font->get_kerningLookup()->TryGetValue('A' + ('V' << 16), av));
    // Negative because V is drawn closer after A.
    EXPECT_LT(av->get_firstGlyphAdjustments().xAdvance, 0.0f);
    EXPECT_EQ(QLR_FontSearch::FindGlyph(font, 0xE9, glyph), nullptr) << "the font itself has no U+00E9";
}

TEST_F(ConvertedFontTest, TheResourcesGiveTheSettingsWhoseFallbackFontIsConvertedToo)
{
    ASSERT_TRUE(LoadWrittenScene());
    auto* holder = Holder();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->settings, nullptr);
    // Nothing sets the instance by hand here, so get_instance has to go through the resource list.
    // It must return the object the scene already refers to and not load a second one.
    EXPECT_EQ(QLR_Settings::get_instance(), holder->settings) << "found under \"Quillo/Quillo Settings\"";
    QLR_FontAsset* font = holder->font;
    ASSERT_NE(font, nullptr);
    // The second argument extends the search to the fallback fonts; the font itself was converted
    // with A and V only.
    EXPECT_TRUE(font->HasCharacter(u'\u00e9', true));
    QLR_Glyph* glyph = nullptr;
    QLR_FontAsset* fallback = QLR_FontSearch::FindGlyphInList(QLR_Settings::get_fallbackFontAssets(), 0xE9, glyph);
    ASSERT_NE(fallback, nullptr);
    // The test does not call BuildLookups on the fallback font, so its hash has to be in place by
    // the time the search returns it.
    EXPECT_EQ(fallback->hashCode, QLR_TextQueries::HashCode(torvic_string_new_utf8("Sans Fallback", 13)));
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->xAdvance, 0.0f);
    ASSERT_NE(fallback->material, nullptr);
    // The converter names the material after the font: 13 characters of "Sans Fallback" plus the 9
    // of " Material" make 22.
    EXPECT_EQ(fallback->material->get_name()->length, 22) << "Sans Fallback Material";
}

// A gradient tag naming an asset the registry lacks loads it from the resources under the
// settings' gradient folder and registers it.
TEST_F(ConvertedFontTest, AGradientTagFindsTheWrittenGradientThroughTheResources)
{
    ASSERT_TRUE(LoadWrittenScene());
    auto* holder = Holder();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->gradient, nullptr);
    // torvic_object_new only allocates the object and runs no constructor, which is why Construct
    // is called explicitly two lines further down.
    auto* text = reinterpret_cast<QLR_Text*>(torvic_object_new(TorvicClassOf<Managed::QuilloTests::PlainText>()));
    // Keeps the text alive while only this native pointer refers to it; it is taken before
    // Construct, which may itself allocate. Only EXPECT checks stand between here and the release
    // at the end, since a failing ASSERT would return with the handle still held.
    const uint32_t handle = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(text), false);
    text->Construct();
    // Turns the tag into the form the parser reads, one int32 for each UTF-16 unit, with no
    // terminator added.
    const auto codes = [](const std::u16string& tag)
    {
        auto* chars =
            Managed::System::Collections::Generic::TorvicNewArrayOf<int32_t>(static_cast<int32_t>(tag.size()));
        for (size_t i = 0; i < tag.size(); ++i)
            TorvicArrayAt(chars, static_cast<int32_t>(i)) = tag[i];
        return chars;
    };
    int32_t end = 0;
    // Parsing starts at index 1, just after the opening bracket. The registry does not hold "Dusk"
    // yet, so the settings' folder and the name are joined to "Quillo/Gradients/Dusk", which
    // matches the lower-case entry in the resource list.
    EXPECT_TRUE(text->ParseRichTextTag(codes(u"<gradient=Dusk>"), 1, end));
    // The index of the closing bracket: the opening one is at 0, "gradient" at 1 to 8, "=" at 9
    // and "Dusk" at 10 to 13.
    EXPECT_EQ(end, 14);
    // The same object the scene refers to, so the resource load gave the loaded gradient and no
    // copy.
    EXPECT_EQ(text->colorGradientPreset, holder->gradient);
    EXPECT_EQ(text->colorGradientPreset->topLeft.g, 0.5f);
    QLR_ColorGradient* registered = nullptr;
    // The registry is keyed by the hash of the name as written in the tag. Finding the gradient
    // here shows that the tag registered it, since the test itself adds nothing.
    EXPECT_TRUE(QLR_MaterialReferenceManager::TryGetColorGradient(
        QLR_TextQueries::HashCode(torvic_string_new_utf8("Dusk", 4)), registered));
    EXPECT_EQ(registered, holder->gradient);
    // The resource list has no entry for this name, so the tag is refused, and the check below
    // shows that the earlier preset stays in force.
    EXPECT_FALSE(text->ParseRichTextTag(codes(u"<gradient=Dawn>"), 1, end)) << "no such resource";
    EXPECT_EQ(text->colorGradientPreset, holder->gradient);
    torvic_gchandle_free(handle);
}
} // namespace

namespace
{
// The settings lie in the scene's shared assets and are listed in the resources, but nothing the
// scene loads refers to them or to their script.
class ListedOnlySettingsTest : public WrittenFontTest
{
  protected:
    const char* Description() const override
    {
        // The holder's behaviour is written without its font, settings and gradient fields, so the
        // entry in the resource list is the only path to object 40. otherEntries is left at its
        // default, so the settings are the only resource.
        static const std::string description = "{" + SettingsResources() + R"(
            "scenes": [
                {"path": "Assets/Scenes/Listed.vorun",
                 "objects": [
                    )" + std::string(kHolderObjects) +
                                               R"(
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2}}}],
                 "assets": [
                    )" + std::string(kScriptAssets) +
                                               R"(
                    {"class": "MonoBehaviour", "id": 40,
                     "fields": {"m_Name": "Quillo Settings", "m_Enabled": 1, "m_Script": {"ref": 6},
                                "m_suppressWarnings": 1, "m_colorGradientFolder": "Quillo/Gradients/"}}]}]
        })";
        return description.c_str();
    }
};

TEST_F(ListedOnlySettingsTest, TheResourcesLoadTheSettingsFromTheScenesSharedAssetsWithTheirScript)
{
    ASSERT_TRUE(LoadWrittenScene());
    QLR_Settings* settings = QLR_Settings::get_instance();
    // Holder is not called in this test, so the settings are recorded here. It stands before the
    // ASSERT, which would return on failure; Keep ignores null.
    Keep(settings);
    ASSERT_NE(settings, nullptr) << "the settings' managed object, made from their script";
    EXPECT_TRUE(QLR_Settings::get_suppressWarnings());
    ASSERT_NE(settings->m_colorGradientFolder, nullptr);
    EXPECT_EQ(TorvicStringToUtf8(settings->m_colorGradientFolder), "Quillo/Gradients/");
}

// A script's bool fields are described with JSON booleans as well as 0 and 1.
class BooleanSettingsTest : public WrittenFontTest
{
  protected:
    const char* Description() const override
    {
        // The lambda runs once, when the static is first initialised. It takes the base
        // description and replaces one field, so the rest of the scene stays the same as in the
        // base tests.
        static const std::string description = [this]
        {
            std::string text = WrittenFontTest::Description();
            const std::string numeric = "\"m_suppressWarnings\": 1";
            // The searched text must occur in the base description exactly as spelled, including
            // the space: if find fails, replace throws std::out_of_range. Three more settings are
            // added behind the replaced one, and the comma that followed the old value now follows
            // the last of them.
            text.replace(text.find(numeric), numeric.size(),
                         "\"m_suppressWarnings\": true, \"m_kerning\": false, \"m_tintSprites\": true, "
                         "\"m_matchFallbackMaterial\": 1");
            return text;
        }();
        return description.c_str();
    }
};

TEST_F(BooleanSettingsTest, JsonBooleansAreWrittenAsTheScriptsBoolValues)
{
    ASSERT_TRUE(LoadWrittenScene());
    // Holder runs twice here, so each asset is recorded twice, which TearDown allows for.
    QLR_Settings* settings = Holder() != nullptr ? Holder()->settings : nullptr;
    ASSERT_NE(settings, nullptr);
    // Pairs each field with a pointer to its member, so one loop can read them all. The rows cover
    // true, false, a number used for a bool, and a field the description does not give, which is
    // expected to stay false.
    const struct
    {
        const char* field;
        bool QLR_Settings::*member;
        bool value;
    } cases[] = {
        {"m_suppressWarnings", &QLR_Settings::m_suppressWarnings, true},
        {"m_kerning", &QLR_Settings::m_kerning, false},
        {"m_tintSprites", &QLR_Settings::m_tintSprites, true},
        {"m_matchFallbackMaterial (as 1)", &QLR_Settings::m_matchFallbackMaterial, true},
        {"m_wordWrapping (left out)", &QLR_Settings::m_wordWrapping, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings->*c.member, c.value) << c.field;
}
} // namespace
