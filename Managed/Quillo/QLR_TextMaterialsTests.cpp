// The text components' font set-up, package defaults, padding, material copies and lists, and
// the setters of the material's properties.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_Compatibility.h"
#include "Managed/Quillo/QLR_Glyph.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace QLR_TextMaterialsTests
{
using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Api::Material;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Props = QLR_ShaderProperties;

// Builds the texts, materials and sub-meshes the tests below share. Materials that a setter copies
// belong to the test, which hands them to DestroyAfterTest.
class QLR_TextMaterialsTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the steps between can rely on
        // it.
        LaidOutTextTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
        Props::InitPropertyIds();
    }
    void TearDown() override
    {
        // The list is static and would otherwise carry masking materials from one test into the
        // next.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        LaidOutTextTest::TearDown();
    }
    // A 3D text with a mesh renderer drawing the material.
    QLR_WorldText* World(Material* material = nullptr)
    {
        QLR_WorldText* text = WorldText();
        // Awake added the mesh renderer the text draws with; it goes with the text's object.
        auto* renderer = text->GetComponent<Api::MeshRenderer>();
        // Set as the shared material, so the renderer draws the very object the test holds. A null
        // argument leaves the renderer as Awake made it.
        if (material != nullptr)
            renderer->set_sharedMaterial(material);
        return text;
    }
    static Api::Renderer* MeshRendererOf(QLR_WorldText* text) { return text->GetComponent<Api::Renderer>(); }
    // Reaches the engine's renderer behind the managed wrapper, for the shadow flags the tests set
    // and read directly.
    static ::Renderer& Native(Api::Renderer* renderer) { return *static_cast<::Renderer*>(renderer->m_CachedPtr); }
    // A distance-field material over the main font's atlas with the properties the setters write.
    Material* Drawn(const char* name, int passes = 1)
    {
        // The 9s are values that none of the setters under test writes, so a property that still
        // reads 9 was not touched. _Custom plays no part in any setter and shows that a material,
        // or its copy, kept its contents.
        return MaterialOf(name,
                          {{"_DepthTest", 9.0f},
                           {"_CullMode", 9.0f},
                           {"_OutlineWidth", 0.5f},
                           {"_PerspectiveFilter", 9.0f},
                           {"_WeightNormal", 0.0f},
                           {"_GradientScale", 5.0f},
                           {"_Custom", 3.0f}},
                          {}, m_Font->m_Atlas, passes);
    }
    // Warnings whose text ends with the phrase.
    static size_t Warnings(const LogCapture& log, const std::string& ending)
    {
        // The size is tested before the subtraction, which would wrap around for a message shorter
        // than the ending.
        size_t count = 0;
        for (const CapturedLogEntry& entry : log.GetEntries())
            if (entry.type == kLogTypeWarning && entry.message.size() >= ending.size() &&
                entry.message.compare(entry.message.size() - ending.size(), ending.size(), ending) == 0)
                ++count;
        return count;
    }
    static float Float(Material* material, const char* name) { return material->GetFloat(PropertyId(name)); }
    static int32_t PropertyId(const char* name)
    {
        return Api::Shader::PropertyToID(torvic_string_new_utf8(name, std::strlen(name)));
    }
    // Puts a sub-mesh object into the text's array at the given material index, as the lists and
    // setters expect to find it. The array is made on first use with 8 slots, so index has to stay
    // below 8, and index 0 is left for the text's own material.
    QLR_ChildMeshUI* Sub(QLR_CanvasText* text, int32_t index, Material* material, bool isDefault)
    {
        if (text->subTextObjects == nullptr)
            text->subTextObjects = TorvicNewArrayOf<QLR_ChildMeshUI*>(8);
        MaterialReference reference{};
        reference.index = index;
        reference.fontAsset = m_Font;
        reference.material = material;
        reference.isDefaultMaterial = isDefault;
        QLR_ChildMeshUI* child = QLR_ChildMeshUI::AddChildMeshUI(text, reference);
        DestroyAfterTest(child->get_gameObject());
        // Set again after creation, so the test's material and flag hold whatever AddChildMeshUI
        // made of the reference.
        child->sharedMaterial = material;
        child->isDefaultMaterial = isDefault;
        TorvicArrayAt(text->subTextObjects, index) = child;
        return child;
    }
};

// Covers three routes: an explicit call on a text without a string, the call Awake makes, and a
// text that looks loaded from data because it has a string but no applied defaults.
TEST_F(QLR_TextMaterialsTest, ANewComponentTakesTheSettingsDefaultsAndALoadedOneOnlyConvertsItsAlignmentOnce)
{
    QLR_Settings* settings = Settings();
    settings->m_wordWrapping = true;
    settings->m_kerning = true;
    settings->m_extraPadding = true;
    settings->m_tintSprites = true;
    settings->m_parseEscapeSequences = true;
    settings->m_defaultFontSize = 40.0f;
    settings->m_autoSizeMinRatio = 0.5f;
    settings->m_autoSizeMaxRatio = 2.0f;
    settings->m_defaultContainerSizeA = Api::Vector2{20, 5};
    settings->m_defaultContainerSizeB = Api::Vector2{200, 50};
    // The last row shows that a fitting container overrides the default size: the rectangle keeps
    // the 200 by 100 set before the call and does not shrink to 200 by 50.
    const struct
    {
        const char* name;
        bool canvas, autoSizeContainer;
        Api::Vector2 size;
    } cases[] = {
        {"3D text", false, false, {20, 5}},
        {"UI text", true, false, {200, 50}},
        {"UI text fitting its container", true, true, {200, 100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings->m_autoSizeContainer = c.autoSizeContainer;
        QLR_Text* text = c.canvas ? static_cast<QLR_Text*>(CanvasText()) : WorldText();
        // Without a string the text is treated as new, so the defaults are written again although
        // Awake has already applied them once.
        text->text = nullptr;
        // Differs from both default sizes, so the size expectations can tell a written default
        // from an untouched rectangle.
        text->get_rectTransform()->set_sizeDelta(Api::Vector2{200, 100});
        if (c.canvas)
            static_cast<QLR_CanvasText*>(text)->ApplyPackageDefaults();
        else
            static_cast<QLR_WorldText*>(text)->ApplyPackageDefaults();
        EXPECT_EQ(text->autoSizeContainer, c.autoSizeContainer);
        EXPECT_EQ(text->get_rectTransform()->get_sizeDelta().x, c.size.x);
        EXPECT_EQ(text->get_rectTransform()->get_sizeDelta().y, c.size.y);
        EXPECT_TRUE(text->wordWrapping && text->kerning && text->extraQuadPadding && text->tintSprites &&
                    text->parseControlCharacters);
        EXPECT_EQ(text->fontSize, 40.0f);
        EXPECT_EQ(text->baseFontSize, 40.0f);
        // The auto-size limits are the default size times the ratios: 40 * 0.5 = 20 and 40 * 2 =
        // 80.
        EXPECT_EQ(text->minFontSize, 20.0f);
        EXPECT_EQ(text->maxFontSize, 80.0f);
        EXPECT_TRUE(text->defaultsApplied);
    }

    // Awake applies them to a text added at run time.
    for (QLR_Text* woken : {static_cast<QLR_Text*>(CanvasText()), static_cast<QLR_Text*>(WorldText())})
    {
        EXPECT_TRUE(woken->defaultsApplied);
        EXPECT_EQ(woken->fontSize, 40.0f);
        EXPECT_EQ(woken->maxFontSize, 80.0f);
    }

    QLR_CanvasText* loaded = CanvasText();
    // As loaded from data: its defaults were never applied, unlike those of a text added at run time.
    loaded->defaultsApplied = false;
    // The string makes the difference to the cases above: a text with content keeps its own
    // settings, so the size stays at 12 and not 40.
    loaded->text = torvic_string_new_utf16(u"kept", 4);
    loaded->alignment = 4;
    loaded->fontSize = 12.0f;
    loaded->ApplyPackageDefaults();
    EXPECT_EQ(loaded->alignment, QLR_Compatibility::ConvertLegacyAlignment(4));
    // The second call must find defaultsApplied set. Converting the converted value again would
    // treat it as a legacy number.
    loaded->ApplyPackageDefaults();
    EXPECT_EQ(loaded->alignment, QLR_Compatibility::ConvertLegacyAlignment(4)) << "converted once";
    EXPECT_EQ(loaded->fontSize, 12.0f);
}

// Two rules of the 3D font set-up in one table: which material survives LoadFont, and whether the
// renderer goes on casting and receiving shadows.
TEST_F(QLR_TextMaterialsTest, The3DTextKeepsAMaterialOverTheAtlasAndItsShadowsOnlyWithTwoPasses)
{
    const struct
    {
        const char* name;
        bool overAtlas;
        int passes;
        bool shadowsKept;
    } cases[] = {
        {"one pass over the atlas", true, 1, false},
        {"two passes over the atlas", true, 2, true},
        {"another atlas", false, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Atlas() supplies a texture other than the main font's, which makes the material unfit
        // for this font.
        Material* own = c.overAtlas ? Drawn("Own", c.passes) : MaterialOf("Elsewhere", {}, {}, Atlas(), c.passes);
        QLR_WorldText* text = World(own);
        Api::Renderer* renderer = MeshRendererOf(text);
        // Both shadow flags are switched on first, so that a false afterwards can only come from
        // LoadFont.
        Native(renderer).SetReceiveShadows(true);
        Native(renderer).SetCastShadows(1);
        text->LoadFont();
        Material* kept = c.overAtlas ? own : m_Font->material;
        EXPECT_EQ(text->sharedMaterial, kept);
        EXPECT_EQ(renderer->get_sharedMaterial(), kept);
        if (c.overAtlas)
        {
            // LoadFont replaces the 9 with the ordinary depth test, 4, while _Custom still reads
            // 3.
            EXPECT_EQ(Float(own, "_DepthTest"), 4.0f);
            EXPECT_EQ(Float(own, "_Custom"), 3.0f);
            // Only a default font set-up resets the culling.
            EXPECT_EQ(Float(own, "_CullMode"), 9.0f);
        }
        // In the last row the font's own material replaces the given one, so its pass count
        // decides, not the count passed to MaterialOf.
        const bool shadows = c.shadowsKept || (!c.overAtlas && m_Font->material->get_passCount() != 1);
        EXPECT_EQ(Native(renderer).GetReceiveShadows(), shadows);
        EXPECT_EQ(Native(renderer).GetCastShadows(), shadows ? 1 : 0);
        // The padding has to be measured on the material that was kept, not on the rejected one.
        EXPECT_EQ(text->padding, Props::ComputePadding(kept, false, false));
    }
}

// Both the text's font and the settings' default are removed, so LoadFont has nothing left to fall
// back on.
TEST_F(QLR_TextMaterialsTest, WithoutAFontAnywhereBothComponentsWarnAndStop)
{
    Settings()->m_defaultFontAsset = nullptr;
    for (bool canvas : {false, true})
    {
        SCOPED_TRACE(canvas);
        QLR_Text* text = canvas ? static_cast<QLR_Text*>(CanvasText()) : World();
        // Cleared by hand, because the builders and Awake may already have given the text a font
        // and material.
        text->fontAsset = nullptr;
        text->sharedMaterial = nullptr;
        text->underlineElement = nullptr;
        // Opened after the text is built, so only what LoadFont logs is counted, and anew for each
        // component.
        LogCapture log;
        // The virtual call runs each component's own override through the common base pointer.
        TorvicCallVirtual<&QLR_Text::LoadFont>(text);
        EXPECT_EQ(Warnings(log, "no default font asset was found."), 1u);
        EXPECT_EQ(text->sharedMaterial, nullptr);
        EXPECT_EQ(text->fontAsset, nullptr);
    }
    // With the settings' font the UI text takes it and its material.
    Settings()->m_defaultFontAsset = m_Font;
    // A fresh text, so the outcome of the failed load above plays no part.
    QLR_CanvasText* text = CanvasText();
    text->fontAsset = nullptr;
    text->sharedMaterial = nullptr;
    text->LoadFont();
    EXPECT_EQ(text->fontAsset, m_Font);
    EXPECT_EQ(text->sharedMaterial, m_Font->material);
}

// A stored material waits in pendingSharedMaterial until LoadFont either adopts it or drops it for
// the font's material. When the font has no material, the text warns and stays with the one it
// had.
TEST_F(QLR_TextMaterialsTest, TheUITextTakesItsStoredMaterialAndKeepsItsOwnWhenTheFontHasNone)
{
    const struct
    {
        const char* name;
        bool stored, overAtlas, fontMaterial;
        bool keepsOwn, warns;
    } cases[] = {
        {"stored over the atlas", true, true, true, true, false},
        {"stored over another atlas", true, false, true, false, false},
        {"a font without material", false, false, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLR_CanvasText* text = CanvasText();
        Material* own = c.overAtlas ? Drawn("Own") : MaterialOf("Elsewhere", {}, {}, Atlas());
        Material* fontMaterial = m_Font->material;
        // The font is shared with the rest of the fixture, so its material is taken away only for
        // the LoadFont call and put back before the checks.
        if (!c.fontMaterial)
            m_Font->material = nullptr;
        // Only one of the two fields is filled, so the result shows which of them LoadFont took
        // the material from.
        text->sharedMaterial = c.stored ? nullptr : own;
        text->pendingSharedMaterial = c.stored ? own : nullptr;
        LogCapture log;
        text->LoadFont();
        m_Font->material = fontMaterial;
        EXPECT_EQ(text->sharedMaterial, c.keepsOwn ? own : fontMaterial);
        // Cleared in each row, also when the stored material was refused for its atlas; a later
        // load does not try it again.
        EXPECT_EQ(text->pendingSharedMaterial, nullptr);
        EXPECT_EQ(Warnings(log, "has no material."), c.warns ? 1u : 0u);
    }
}

// The font holds only an underscore and an a, so one special glyph can be found and the ellipsis
// cannot.
TEST_F(QLR_TextMaterialsTest, TheSpecialGlyphsAreLookedUpAndAMissingOneStaysNull)
{
    QLR_FontAsset* font = Font("Glyphs", u"_a");
    QLR_CanvasText* text = CanvasText();
    // Starts with a wrong glyph, so the null below proves that the lookup overwrites a stale entry
    // and does not merely leave an empty one.
    text->ellipsisElement = m_Underscore;
    text->CacheSpecialGlyphs(font);
    QLR_Glyph* lowLine = nullptr;
    // 0x5F is the underscore. The expected glyph is read from the font's own table, to compare the
    // very object.
    ASSERT_TRUE(font->get_characterTable()->TryGetValue(0x5F, lowLine));
    EXPECT_EQ(text->underlineElement, lowLine);
    EXPECT_EQ(text->ellipsisElement, nullptr);
}

TEST_F(QLR_TextMaterialsTest, PaddingFollowsTheMeasuredMaterialAndMaskingTheSharedOne)
{
    for (bool canvas : {false, true})
    {
        SCOPED_TRACE(canvas);
        QLR_Text* text = canvas ? static_cast<QLR_Text*>(CanvasText()) : World();
        using Padding = float (QLR_Text::*)();
        using PaddingOf = float (QLR_Text::*)(Material*);
        // No shared material: 0, and the last padding stays.
        text->sharedMaterial = nullptr;
        // A value to recognise: the call returns 0 for the missing material, yet the stored 7 has
        // to survive.
        text->padding = 7.0f;
        EXPECT_EQ(TorvicCallVirtual<static_cast<Padding>(&QLR_Text::GetMaterialPadding)>(text), 0.0f);
        EXPECT_EQ(text->padding, 7.0f);

        Material* drawn = Drawn("Drawn");
        Material* plain = MaterialOf("Plain", {});
        // The shared material differs from the measured one here, so the result proves that the
        // overload uses its argument.
        text->sharedMaterial = plain;
        const float measured = TorvicCallVirtual<static_cast<PaddingOf>(&QLR_Text::GetMaterialPadding)>(text, drawn);
        EXPECT_EQ(measured, Props::ComputePadding(drawn, false, false));
        EXPECT_EQ(text->padding, measured);
        EXPECT_TRUE(text->isSdfMaterial);
        text->sharedMaterial = drawn;
        // Set as if a refresh had been asked for. RefreshPadding has to use up that request and
        // report the text as changed, so that it is generated again.
        text->paddingRefreshRequired = true;
        text->propertiesChanged = false;
        TorvicCallVirtual<&QLR_Text::RefreshPadding>(text);
        EXPECT_TRUE(text->propertiesChanged);
        EXPECT_FALSE(text->paddingRefreshRequired);
        EXPECT_EQ(text->padding, measured);
    }
}

// Follows InstanceOf through its three outcomes: a first copy, the same copy kept, and a null that
// returns before any field is written.
TEST_F(QLR_TextMaterialsTest, AMaterialIsCopiedOnlyWhenTheCurrentCopyIsNotItAndNullChangesNothing)
{
    for (bool canvas : {false, true})
    {
        SCOPED_TRACE(canvas);
        QLR_Text* text = canvas ? static_cast<QLR_Text*>(CanvasText()) : World();
        Material* drawn = Drawn("Drawn");
        text->sharedMaterial = drawn;
        Material* copy = text->get_instanceMaterial();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, drawn);
        EXPECT_EQ(text->sharedMaterial, copy);
        EXPECT_EQ(text->materialInstance, copy);
        // After the first read the shared material is the copy itself, so both ids agree and no
        // second copy is made.
        EXPECT_EQ(text->get_instanceMaterial(), copy) << "the copy itself is kept";
        // Goes to the virtual method directly, since reading the property cannot pass a null while
        // the text has a shared material.
        EXPECT_EQ(TorvicCallVirtual<&QLR_Text::GetMaterialInstance>(text, nullptr), nullptr);
        EXPECT_EQ(text->sharedMaterial, copy);
        EXPECT_EQ(text->materialInstance, copy);
        DestroyAfterTest(copy);
    }
}

// Runs Install over one text with two sub-meshes, the first with a default material and the second
// with a custom one, then reads the list back with Collect.
TEST_F(QLR_TextMaterialsTest, SharedMaterialsAreReplacedOnlyOverTheSameAtlasAndOnSubMeshesOnlyTheDefault)
{
    QLR_CanvasText* text = CanvasText();
    // The 3 is the number of materials the text reports, which sets the length of its lists.
    Lay(text, {u"ab"}, 3);
    Material* main = Drawn("Main");
    Material* subDefault = Drawn("Sub default");
    Material* subCustom = Drawn("Sub custom");
    text->sharedMaterial = main;
    Sub(text, 1, subDefault, true);
    Sub(text, 2, subCustom, false);
    // Lies over the main font's atlas like the three materials in use, so only the
    // default-material rule can keep it out. The next one has an atlas of its own and fails the
    // texture comparison first.
    Material* replacement = Drawn("Replacement");
    Material* elsewhere = MaterialOf("Elsewhere", {}, {}, Atlas());
    // The short list stops after index 0. The null entry is skipped alone, so index 1 behind it is
    // still replaced.
    const struct
    {
        const char* name;
        std::vector<Material*> list;
        bool nullList;
        Material* main;
        Material* sub1;
    } cases[] = {
        {"all replaced but the custom sub-mesh",
         {replacement, replacement, replacement},
         false,
         replacement,
         replacement},
        {"another atlas", {elsewhere, elsewhere, elsewhere}, false, main, subDefault},
        {"a short list", {replacement}, false, replacement, subDefault},
        {"a null entry", {nullptr, replacement}, false, main, replacement},
        {"a null list", {}, true, main, subDefault},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An earlier row may have replaced these two, so they are put back. The custom sub-mesh
        // needs no reset, as no row may change it.
        text->sharedMaterial = main;
        TorvicArrayAt(text->subTextObjects, 1)->sharedMaterial = subDefault;
        TorvicArrayOf<Material*>* list = nullptr;
        if (!c.nullList)
        {
            list = TorvicNewArrayOf<Material*>(static_cast<int32_t>(c.list.size()));
            for (size_t i = 0; i < c.list.size(); ++i)
                TorvicArrayAt(list, static_cast<int32_t>(i)) = c.list[i];
        }
        text->InstallSharedMaterials(list);
        EXPECT_EQ(text->sharedMaterial, c.main);
        EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 1)->get_sharedMaterial(), c.sub1);
        EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 2)->get_sharedMaterial(), subCustom);
        // The length follows the text's material count and not the list, so it is 3 even for one
        // entry or a null list.
        ASSERT_EQ(TorvicArrayLength(text->sharedMaterials), 3);
    }
    // Collected in material order.
    text->sharedMaterial = main;
    // Needs the text's own material restored, as the rows above left their result in it. Entry 2
    // still being the custom material confirms the order by index.
    TorvicArrayOf<Material*>* collected = text->CollectSharedMaterials();
    ASSERT_EQ(TorvicArrayLength(collected), 3);
    EXPECT_EQ(TorvicArrayAt(collected, 0), main);
    EXPECT_EQ(TorvicArrayAt(collected, 2), subCustom);
}

TEST_F(QLR_TextMaterialsTest, TheOutlineWidthIsClampedToTheUnitRangeOnAPrivateCopy)
{
    // One value above the range, one below it and one inside that has to pass unchanged. None of
    // the written values equals the 0.5 the material starts with.
    const struct
    {
        float given, written;
    } cases[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (bool canvas : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (canvas ? "UI " : "3D ") << c.given);
            Material* drawn = Drawn("Drawn");
            QLR_Text* text = canvas ? static_cast<QLR_Text*>(CanvasText()) : World(drawn);
            // Both components start from the same shared material. The 3D text also needs it on
            // its renderer, since its setter works on the renderer's own material.
            text->sharedMaterial = drawn;
            TorvicCallVirtual<&QLR_Text::ApplyOutlineWidth>(text, c.given);
            ASSERT_NE(text->sharedMaterial, drawn);
            EXPECT_EQ(text->materialInstance, text->sharedMaterial);
            EXPECT_EQ(Float(text->sharedMaterial, "_OutlineWidth"), c.written);
            // Would fail if the setter wrote to the shared material before switching to the copy.
            EXPECT_EQ(Float(drawn, "_OutlineWidth"), 0.5f) << "the shared original is untouched";
            EXPECT_EQ(text->padding, Props::ComputePadding(text->sharedMaterial, false, false));
            DestroyAfterTest(text->sharedMaterial);
        }
}

// One flag drives overlay, culling and orthographic together. Set, it gives filter 0, depth test
// 0, queue 4000 and cull mode 2; clear, it gives 0.875, 4, -1 and 0.
TEST_F(QLR_TextMaterialsTest, DepthCullingAndPerspectiveFollowTheirFlags)
{
    for (bool flag : {false, true})
    {
        SCOPED_TRACE(flag);
        Material* drawn = Drawn("Drawn");
        QLR_WorldText* world = World(drawn);
        world->sharedMaterial = drawn;
        world->overlay = flag;
        world->culling = flag;
        world->orthographic = flag;
        // Has to run before ApplyShaderDepth, which moves sharedMaterial to the renderer's own
        // material. Called after it, the filter would be written there and not to the material
        // checked here.
        world->ApplyPerspectiveCorrection();
        EXPECT_EQ(Float(drawn, "_PerspectiveFilter"), flag ? 0.0f : 0.875f);
        world->ApplyShaderDepth();
        // Read from the original, because the setter writes the depth test before it switches the
        // shared material; the queue below is read from the renderer's own.
        EXPECT_EQ(Float(drawn, "_DepthTest"), flag ? 0.0f : 4.0f);
        Material* own = MeshRendererOf(world)->get_material();
        EXPECT_EQ(world->sharedMaterial, own);
        EXPECT_EQ(static_cast<::Material*>(own->m_CachedPtr)->GetCustomRenderQueue(), flag ? 4000 : -1);
        world->ApplyCulling();
        // The cull mode was 9 before the call, so the 0 for the cleared flag is a written value
        // too.
        EXPECT_EQ(Float(own, "_CullMode"), flag ? 2.0f : 0.0f);
        DestroyAfterTest(own);

        // The UI text on an overlay canvas never tests depth.
        QLR_CanvasText* ui = CanvasText();
        Material* uiMaterial = Drawn("UI");
        ui->sharedMaterial = uiMaterial;
        // The expected 0 is the same for both flags, so with the flag clear it can come only from
        // the canvas's render mode.
        ui->overlay = flag;
        ui->ApplyShaderDepth();
        EXPECT_EQ(Float(uiMaterial, "_DepthTest"), 0.0f);
    }
}
// The clip vector holds the centre in x and y and half the size in z and w, for a text of 200 by
// 100. Each half size is grown by the softness, but by no more than the smaller margin on that
// axis.
TEST_F(QLR_TextMaterialsTest, OverflowMaskingClipsAPrivateCopyToTheMarginsGrownByTheSoftness)
{
    // In the first row softness 20 is capped at the margins: 90 + 10 = 100 and 45 + 5 = 50. In the
    // second, 2 is below both margins: 90 + 2 = 92 and 45 + 2 = 47. In the third, -4 counts as 0:
    // the half width is 80 + 10 = 90, the half height 47 + 0, and the centre moves by (30 - 10) /
    // 2 = 10 and (6 - 0) / 2 = 3.
    const struct
    {
        const char* name;
        Api::Vector4 margin;
        float softness;
        Api::Vector4 clip;
    } cases[] = {
        {"softness above the margins", {10, 5, 10, 5}, 20, {0, 0, (200 - 20) * 0.5f + 10, (100 - 10) * 0.5f + 5}},
        {"softness below the margins", {10, 5, 10, 5}, 2, {0, 0, 92, 47}},
        // A negative margin neither narrows the area nor softens it.
        {"uneven and negative margins", {30, -4, 10, 6}, 20, {10, 3, 90, 47}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLR_CanvasText* text = CanvasText();
        // The material needs the clip rectangle property for the result to be stored and read
        // back.
        Material* clipping = MaterialOf("Clipping", {{"_MaskSoftnessX", c.softness}, {"_MaskSoftnessY", c.softness}},
                                        {Props::MaskKeywordB}, m_Font->m_Atlas, 1, {"_ClipRect"});
        text->sharedMaterial = clipping;
        text->margin = c.margin;
        text->EnableMasking();
        EXPECT_TRUE(text->isMaskingEnabled);
        ASSERT_NE(text->sharedMaterial, clipping);
        EXPECT_EQ(text->sharedMaterial, text->materialInstance);
        // Kept in a local, because DisableMasking clears both fields that lead to the copy.
        Material* copy = text->sharedMaterial;
        EXPECT_TRUE(Props::UsesMasking(copy));
        // The rectangle's centre is relative to the parent, so the text's local position is added
        // to the offsets but not to the half sizes.
        const Api::Vector3 p = text->get_transform()->get_localPosition();
        const Api::Vector4 clip = copy->GetVector(Props::ClipRectId);
        EXPECT_EQ(clip.x, p.x + c.clip.x);
        EXPECT_EQ(clip.y, p.y + c.clip.y);
        EXPECT_EQ(clip.z, c.clip.z);
        EXPECT_EQ(clip.w, c.clip.w);

        // Without enclosing masks the text goes back to its font's material; the copy is gone.
        text->stencilDepth = 0;
        text->DisableMasking();
        EXPECT_FALSE(text->isMaskingEnabled);
        // The pointer is still held here, but the engine object behind it has been destroyed,
        // which op_Implicit reports as false.
        EXPECT_FALSE(Api::Object::op_Implicit(copy));
        EXPECT_EQ(text->materialInstance, nullptr);
        EXPECT_EQ(text->sharedMaterial, m_Font->material);
    }
}

// The counterpart of the case above with a stencil depth other than 0: the text returns to the
// stencil material instead of the font's, and still gives up its masking copy.
TEST_F(QLR_TextMaterialsTest, InsideMasksDisablingTheOverflowMaskingDrawsWithTheStencilMaterial)
{
    QLR_CanvasText* text = CanvasText();
    Material* plain = Drawn("Plain");
    text->sharedMaterial = plain;
    text->EnableMasking();
    EXPECT_TRUE(text->isMaskingEnabled);
    EXPECT_EQ(Float(text->sharedMaterial, "_Custom"), 3.0f) << "a copy without clip rectangle is still used";
    Material* stencil = Drawn("Stencil");
    // Set after masking was enabled, so that only DisableMasking can bring the stencil material
    // into use.
    text->stencilDepth = 3;
    text->stencilMaterial = stencil;
    text->DisableMasking();
    EXPECT_EQ(text->sharedMaterial, stencil);
    EXPECT_EQ(text->materialInstance, nullptr);
}
// Runs both colour setters on both components through the base class, each on a fresh material.
TEST_F(QLR_TextMaterialsTest, ColoursAreWrittenAsFractionsOnAPrivateCopy)
{
    using Apply = void (QLR_Text::*)(Api::Color32);
    const struct
    {
        const char* name;
        bool canvas;
        Apply apply;
        const char* property;
    } cases[] = {
        {"3D face", false, &QLR_Text::ApplyFaceColor, "_FaceColor"},
        {"3D outline", false, &QLR_Text::ApplyOutlineColor, "_OutlineColor"},
        {"UI face", true, &QLR_Text::ApplyFaceColor, "_FaceColor"},
        {"UI outline", true, &QLR_Text::ApplyOutlineColor, "_OutlineColor"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declares both colour properties, so a write to either can be read back. They start with
        // red 0, which the check of the original relies on.
        Material* drawn =
            MaterialOf("Coloured", {{"_GradientScale", 5.0f}}, {}, m_Font->m_Atlas, 1, {"_FaceColor", "_OutlineColor"});
        QLR_Text* text = c.canvas ? static_cast<QLR_Text*>(CanvasText()) : World(drawn);
        text->sharedMaterial = drawn;
        // TorvicCallVirtual takes the method as a template argument, so the pointer in the row
        // cannot be passed on and only selects between the two calls.
        if (c.apply == &QLR_Text::ApplyFaceColor)
            TorvicCallVirtual<&QLR_Text::ApplyFaceColor>(text, Api::Color32{255, 51, 0, 102});
        else
            TorvicCallVirtual<&QLR_Text::ApplyOutlineColor>(text, Api::Color32{255, 51, 0, 102});
        Material* copy = text->sharedMaterial;
        ASSERT_NE(copy, drawn);
        EXPECT_EQ(text->materialInstance, copy);
        // Read through the property the row names, so a setter that wrote to the other colour
        // would be noticed.
        const Api::Color written = copy->GetColor(PropertyId(c.property));
        EXPECT_EQ(written.r, 1.0f);
        EXPECT_EQ(written.g, 0.2f);
        EXPECT_EQ(written.b, 0.0f);
        EXPECT_EQ(written.a, 0.4f);
        EXPECT_EQ(drawn->GetColor(PropertyId(c.property)).r, 0.0f) << "the shared original is untouched";
        DestroyAfterTest(copy);
    }
}

// The getters read the shared material when there is one and otherwise return the field, which
// holds the last value read.
TEST_F(QLR_TextMaterialsTest, TheColourAndWidthGettersReadTheSharedMaterialAndKeepWhatTheyRead)
{
    QLR_CanvasText* text = CanvasText();
    text->sharedMaterial = nullptr;
    EXPECT_EQ(text->get_faceColor().r, 255) << "white until set, without a material";
    EXPECT_EQ(text->get_outlineColor().r, 0);
    Material* drawn =
        MaterialOf("Read", {{"_OutlineWidth", 0.25f}}, {}, m_Font->m_Atlas, 1, {"_FaceColor", "_OutlineColor"});
    // One channel in range, one above, one below and one exact: 0.5 * 255 = 127.5 becomes 127, 2
    // is clamped to 255, -1 to 0, and 0.2 gives 51.
    drawn->SetColor(PropertyId("_FaceColor"), Api::Color{0.5f, 2.0f, -1.0f, 0.2f});
    // The 0.1 tests the truncation again: 25.5 becomes 25, not 26.
    drawn->SetColor(PropertyId("_OutlineColor"), Api::Color{0.0f, 0.1f, 1.0f, 1.0f});
    text->sharedMaterial = drawn;
    const Api::Color32 face = text->get_faceColor();
    const Api::Color32 outline = text->get_outlineColor();
    // Clamped, times 255 and truncated.
    EXPECT_EQ((std::vector<int>{face.r, face.g, face.b, face.a}), (std::vector<int>{127, 255, 0, 51}));
    EXPECT_EQ((std::vector<int>{outline.r, outline.g, outline.b, outline.a}), (std::vector<int>{0, 25, 255, 255}));
    EXPECT_EQ(text->get_outlineWidth(), 0.25f);
    // With the material gone the getters can answer only from the fields, and these no longer hold
    // the initial white and black.
    text->sharedMaterial = nullptr;
    EXPECT_EQ(text->get_faceColor().r, 127) << "the value read is kept in the field";
    EXPECT_EQ(text->get_outlineColor().g, 25);
    EXPECT_EQ(text->get_outlineWidth(), 0.25f);
}

// Three materials but only one sub-mesh object, so the list has a copy of the text's material, a
// copy of the sub-mesh's and an empty entry.
TEST_F(QLR_TextMaterialsTest, TheInstanceListHoldsTheTextsCopyAndEachSubMeshsOwn)
{
    QLR_CanvasText* text = CanvasText();
    Lay(text, {u"ab"}, 3);
    Material* main = Drawn("Main");
    text->sharedMaterial = main;
    Material* subMaterial = Drawn("Sub");
    QLR_ChildMeshUI* sub = Sub(text, 1, subMaterial, true);
    // Reading the property makes the copies, so the text and the sub-mesh hold new materials from
    // here on.
    TorvicArrayOf<Material*>* list = text->get_instanceMaterials();
    ASSERT_EQ(TorvicArrayLength(list), 3);
    EXPECT_EQ(TorvicArrayAt(list, 0), text->materialInstance);
    EXPECT_NE(TorvicArrayAt(list, 0), main);
    EXPECT_EQ(TorvicArrayAt(list, 1), sub->material);
    EXPECT_NE(TorvicArrayAt(list, 1), subMaterial);
    EXPECT_EQ(TorvicArrayAt(list, 2), nullptr) << "no sub-mesh object at 2";
    // The same array, not an equal one: both fields of the text refer to it after the call.
    EXPECT_EQ(text->sharedMaterials, list);
    DestroyAfterTest(TorvicArrayAt(list, 0));
    DestroyAfterTest(TorvicArrayAt(list, 1));
}
TEST_F(QLR_TextMaterialsTest, The3DTextsMaskModeTurnsOneKeywordOnAndAnUnknownModeNone)
{
    // Mode 0 clears the keywords, 1 leaves only B and 2 only A. Mode 3 matches none of them and
    // changes no keyword, so all three stay on as they started.
    const struct
    {
        int32_t mode;
        bool a, b, c;
    } cases[] = {{0, false, false, false}, {1, false, true, false}, {2, true, false, false}, {3, true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // All three keywords start on; otherwise a mode that changes nothing would look the same
        // as one that clears them.
        Material* material =
            MaterialOf("Masked", {{"_MaskSoftnessX", 0}, {"_MaskSoftnessY", 0}},
                       {Props::MaskKeywordA, Props::MaskKeywordB, Props::MaskKeywordC}, nullptr, 1, {"_ClipRect"});
        QLR_WorldText* text = World(material);
        text->sharedMaterial = material;
        // Four different components and two different softness values, so a swapped argument would
        // show in the checks of z and of the vertical softness.
        text->ApplyMaskMode(static_cast<QLR_MaskMode>(c.mode), Api::Vector4{1, 2, 3, 4}, 5, 6);
        EXPECT_EQ(Props::HasKeyword(material->get_shaderKeywords(), Props::MaskKeywordA), c.a);
        EXPECT_EQ(Props::HasKeyword(material->get_shaderKeywords(), Props::MaskKeywordB), c.b);
        EXPECT_EQ(Props::HasKeyword(material->get_shaderKeywords(), Props::MaskKeywordC), c.c);
        EXPECT_EQ(material->GetVector(Props::ClipRectId).z, 3.0f);
        EXPECT_EQ(material->GetFloat(Props::MaskSoftnessYId), 6.0f);
        // The property has to return the mode it was given, including the one ApplyMaskMode has no
        // case for.
        text->set_maskMode(static_cast<QLR_MaskMode>(c.mode));
        EXPECT_EQ(static_cast<int32_t>(text->get_maskMode()), c.mode);
    }
}

// Unlike the UI text, the 3D text switches masking on in the material it draws with, and keeps its
// copy only in materialInstance. Without a clip rectangle nothing happens at all.
TEST_F(QLR_TextMaterialsTest, The3DTextsOverflowMaskingKeepsAnOffRendererCopyAndIgnoresMaterialsWithoutClipRectangle)
{
    for (bool clip : {false, true})
    {
        SCOPED_TRACE(clip);
        Material* material = clip ? MaterialOf("Clipping", {}, {}, nullptr, 1, {"_ClipRect"}) : MaterialOf("Plain", {});
        QLR_WorldText* text = World(material);
        text->sharedMaterial = material;
        text->EnableMasking();
        EXPECT_EQ(text->isMaskingEnabled, clip);
        // Asked of the original material, since the renderer goes on drawing with that one.
        EXPECT_EQ(Props::UsesMasking(material), clip);
        EXPECT_EQ(text->materialInstance != nullptr, clip);
        EXPECT_EQ(MeshRendererOf(text)->get_sharedMaterial(), material) << "the copy stays off the renderer";
        if (clip)
        {
            // Handed over before DisableMasking runs, while the field is certain to hold the copy.
            DestroyAfterTest(text->materialInstance);
            text->DisableMasking();
            EXPECT_FALSE(text->isMaskingEnabled);
            EXPECT_FALSE(Props::UsesMasking(material));
        }
    }
    // A trigger asked for the masking copy makes it before the pass.
    Material* clipping = MaterialOf("Clipping", {}, {}, nullptr, 1, {"_ClipRect"});
    // A second text for the deferred route, where the copy is made during PrepareAndGenerate and
    // not by a direct call to EnableMasking.
    QLR_WorldText* text = World(clipping);
    text->sharedMaterial = clipping;
    // Sets by hand the state a trigger would leave: masking wanted, its update outstanding, and an
    // awake, changed text for the pass to work on.
    text->isMaskingEnabled = true;
    text->maskUpdateRequired = true;
    text->isAwake = true;
    text->propertiesChanged = true;
    text->PrepareAndGenerate();
    // The request is used up by the pass, so the next one does not repeat the masking update.
    EXPECT_FALSE(text->maskUpdateRequired);
    ASSERT_NE(text->materialInstance, nullptr);
    DestroyAfterTest(text->materialInstance);
}
} // namespace QLR_TextMaterialsTests
