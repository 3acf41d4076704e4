// The text component base over a real canvas object: its defaults and buffers, the slot order of
// its operations, and every setter's flags and calls, recorded by a subclass that overrides them.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Managed::QuilloTests
{
using Quillo::QLR_Text;

// Records the dirty marks (V, L, M, A for all) and the variant operations the setters call.
struct RecordingText : QLR_Text
{
    // One record is shared by every RecordingText, so calls from several texts land in it in the
    // order they happen. NewText and ClearFlags empty it, and a test that skips both would compare
    // against calls left over from earlier steps.
    static inline std::vector<std::string> s_Calls;
    static void Note(const char* call) { s_Calls.emplace_back(call); }

    // The four marks only write their letter and do not call the base, so a setter's flags on
    // QLR_Text stay as the setter left them and the record shows the order of the marks. A text
    // set that also relays out gives V then L.
    void MarkGeometryDirty() { Note("V"); }
    void MarkLayoutDirty() { Note("L"); }
    void MarkMaterialDirty() { Note("M"); }
    void MarkAllDirty() { Note("A"); }
    // With nothing loaded here, a bare font asset without glyphs or material is enough for the
    // font row, which expects LoadFont ahead of both marks.
    void LoadFont() { Note("LoadFont"); }
    // As the variants do, it keeps the material.
    void InstallSharedMaterial(VorunEngine::Material* value)
    {
        Note("InstallSharedMaterial");
        // The sharedMaterial row sets the same material twice and expects the second call to be
        // silent. This store gives the field the value that the second call is compared with.
        sharedMaterial = value;
    }
    // The array is ignored, which lets the rows for sharedMaterials and instanceMaterials both
    // pass null. Both setters are expected to arrive at this one operation.
    void InstallSharedMaterials(MaterialArray*) { Note("InstallSharedMaterials"); }
    float GetMaterialPadding()
    {
        Note("GetMaterialPadding");
        // An arbitrary value that a test can recognise: after set_instanceMaterial, padding must
        // be 2.5, which shows that the setter stores what this operation returns and does not
        // merely call it.
        return 2.5f;
    }
    void ApplyFaceColor(Color32) { Note("ApplyFaceColor"); }
    void ApplyOutlineColor(Color32) { Note("ApplyOutlineColor"); }
    void ApplyOutlineWidth(float) { Note("ApplyOutlineWidth"); }
    void ApplyShaderDepth() { Note("ApplyShaderDepth"); }
    void ApplyCulling() { Note("ApplyCulling"); }
    void RefreshPadding() { Note("RefreshPadding"); }
    void UpdateMarginSize() { Note("UpdateMarginSize"); }
    void OnCrossFadeColor(Color, float, bool, bool) { Note("OnCrossFadeColor"); }
    void OnCrossFadeAlpha(float, float, bool) { Note("OnCrossFadeAlpha"); }
};

// Naming QLR_Text as the base makes this a runtime subclass of the text component. The struct's
// methods are not C++ overrides, so the registrations in the body are what put them in place of
// the base operations.
TORVIC_CLASS("QuilloTests.dll", RecordingText, QLR_Text, "QuilloTests", "RecordingText", kTorvicTypePublic)
{
    // Each name has to match the base operation it replaces, and all seventeen recording methods
    // above are listed. When adding another, add its line here too, or the setters will have no
    // way to reach it.
    Virtual<&RecordingText::MarkGeometryDirty>("MarkGeometryDirty");
    Virtual<&RecordingText::MarkLayoutDirty>("MarkLayoutDirty");
    Virtual<&RecordingText::MarkMaterialDirty>("MarkMaterialDirty");
    Virtual<&RecordingText::MarkAllDirty>("MarkAllDirty");
    Virtual<&RecordingText::LoadFont>("LoadFont");
    Virtual<&RecordingText::InstallSharedMaterial>("InstallSharedMaterial");
    Virtual<&RecordingText::InstallSharedMaterials>("InstallSharedMaterials");
    // The base has two forms of GetMaterialPadding, one of which takes a material. The cast states
    // that the form without arguments is the one replaced; the other stays with the base.
    Virtual<static_cast<float (RecordingText::*)()>(&RecordingText::GetMaterialPadding)>("GetMaterialPadding");
    Virtual<&RecordingText::ApplyFaceColor>("ApplyFaceColor");
    Virtual<&RecordingText::ApplyOutlineColor>("ApplyOutlineColor");
    Virtual<&RecordingText::ApplyOutlineWidth>("ApplyOutlineWidth");
    Virtual<&RecordingText::ApplyShaderDepth>("ApplyShaderDepth");
    Virtual<&RecordingText::ApplyCulling>("ApplyCulling");
    Virtual<&RecordingText::RefreshPadding>("RefreshPadding");
    Virtual<&RecordingText::UpdateMarginSize>("UpdateMarginSize");
    Virtual<&RecordingText::OnCrossFadeColor>("OnCrossFadeColor");
    Virtual<&RecordingText::OnCrossFadeAlpha>("OnCrossFadeAlpha");
}
} // namespace Managed::QuilloTests

namespace QLR_TextTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::QuilloTests::RecordingText;
using Calls = std::vector<std::string>;

class QLR_TextTest : public QuilloTest
{
  protected:
    // Builds a 200 by 50 graphic of the recording class and empties the record last, so that
    // anything noted during creation is not counted. The change flags are left as creation set
    // them, which is why tests of flags call ClearFlags as well.
    RecordingText* NewText(const char* name = "Text")
    {
        auto* text =
            reinterpret_cast<RecordingText*>(MakeGraphicOf(TorvicClassOf<RecordingText>(), name, nullptr, {200, 50}));
        RecordingText::s_Calls.clear();
        return text;
    }
    static void ClearFlags(QLR_Text* text)
    {
        // The fields are written directly, not through set_propertiesChanged, because that setter
        // has effects of its own: it asks for a new parse and marks everything dirty. The record
        // is emptied in the same step so that flags and calls start level.
        text->propertiesChanged = text->sizeRecalcRequired = text->parseRequired = false;
        RecordingText::s_Calls.clear();
    }
    static std::string Flags(QLR_Text* text)
    {
        // The letters come in a fixed order, P for propertiesChanged, S for sizeRecalcRequired and
        // R for parseRequired, whatever order the setter raised them in. Properties and parse
        // without size read "PR", and no flag gives an empty string.
        return std::string(text->propertiesChanged ? "P" : "") + (text->sizeRecalcRequired ? "S" : "") +
               (text->parseRequired ? "R" : "");
    }
    // The length comes from strlen, so the text ends at the first zero byte and the pointer must
    // not be null. Rows that want a null string pass nullptr to the setter directly.
    static TorvicString* String(const char* utf8) { return torvic_string_new_utf8(utf8, std::strlen(utf8)); }
};

TEST_F(QLR_TextTest, ANewTextHasTheDefaultsAndItsWorkingBuffers)
{
    QLR_Text* text = NewText();
    EXPECT_EQ(text->fontSize, 36.0f);
    EXPECT_EQ(text->baseFontSize, 36.0f);
    EXPECT_EQ(text->fontWeight, 400);
    EXPECT_EQ(text->alignment, 257);
    EXPECT_EQ(text->justificationRatio, 0.4f);
    // The index -1 goes together with get_hasOverflow being false, since 0 would be a real first
    // character.
    EXPECT_EQ(text->firstOverflowCharacter, -1);
    EXPECT_FALSE(text->get_hasOverflow());
    EXPECT_TRUE(text->richText && text->parseControlCharacters && text->visibilityIgnored &&
                text->visibleDescenderOnly);
    EXPECT_EQ(text->renderFlags, 255);
    // One sum covers three limits: 99999 three times is 299997. The setter rows further down also
    // rely on each limit starting at 99999, because they pass that number as the equal value.
    EXPECT_EQ(text->visibleCharacterLimit + text->visibleWordLimit + text->visibleLineLimit, 3 * 99999);
    EXPECT_EQ(text->shownPage, 1);
    EXPECT_EQ(text->flexibleWidth, -1.0f);
    EXPECT_EQ(text->flexibleHeight, -1.0f);
    EXPECT_EQ(text->color.a, 1.0f);
    EXPECT_EQ(text->vertexGradient.bottomRight.g, 1.0f);
    EXPECT_EQ(text->faceColor.r, 255);
    EXPECT_EQ(text->outlineColor.r, 0);
    EXPECT_EQ(text->outlineColor.a, 255);
    EXPECT_EQ(text->htmlColor.b, 255);
    EXPECT_EQ(text->highlightColor.a, 255);
    EXPECT_EQ(text->lineHeightTag, -32767.0f);
    EXPECT_EQ(text->widthTag, -1.0f);

    // The buffers must exist as soon as the component does, before any text is set. Their lengths
    // are part of what is checked: 128 places for a tag's characters and 16 for its number list.
    EXPECT_EQ(TorvicArrayLength(text->materialReferences), 32);
    EXPECT_EQ(text->materialReferenceIndexLookup->get_Count(), 0);
    EXPECT_EQ(TorvicArrayLength(text->tagChars), 128);
    EXPECT_EQ(TorvicArrayLength(text->tagNumberList), 16);
    EXPECT_EQ(TorvicArrayLength(text->formatBuffer), 256);
    // Copying the capacities into plain integers lets one loop check thirteen stacks regardless of
    // what each of them holds.
    const int32_t stacks[] = {text->materialReferenceStack.capacity,
                              text->sizeStack.capacity,
                              text->fontWeightStack.capacity,
                              text->alignmentStack.capacity,
                              text->indentStack.capacity,
                              text->colorStack.capacity,
                              text->underlineColorStack.capacity,
                              text->strikethroughColorStack.capacity,
                              text->highlightColorStack.capacity,
                              text->colorGradientStack.capacity,
                              text->styleStack.capacity,
                              text->actionStack.capacity,
                              text->baselineOffsetStack.capacity};
    for (int32_t capacity : stacks)
        EXPECT_EQ(capacity, 16);
}

TEST_F(QLR_TextTest, TheVariantOperationsTakeConsecutiveSlotsInOrder)
{
    // The object is not used afterwards. It is made so that the class is set up in the runtime
    // before the slots of its methods are read.
    NewText();
    using T = QLR_Text;
    // The order of this table is the rule being tested: entry i must sit i slots after LoadFont.
    // ApplyFaceColor is entry 8, so its slot is LoadFont's plus 8. A virtual operation inserted in
    // the middle of QLR_Text shifts all that follow and needs a row at the same place here. Casts
    // pick one form wherever a name is overloaded.
    const TorvicMethod* slots[] = {
        TorvicMethodOf<&T::LoadFont>(),
        TorvicMethodOf<&T::InstallSharedMaterial>(),
        TorvicMethodOf<&T::GetMaterialInstance>(),
        TorvicMethodOf<&T::SetBaseMaterial>(),
        TorvicMethodOf<&T::CollectSharedMaterials>(),
        TorvicMethodOf<&T::InstallSharedMaterials>(),
        TorvicMethodOf<&T::GetMaterialInstances>(),
        TorvicMethodOf<&T::CopyMaterial>(),
        TorvicMethodOf<&T::ApplyFaceColor>(),
        TorvicMethodOf<&T::ApplyOutlineColor>(),
        TorvicMethodOf<&T::ApplyOutlineWidth>(),
        TorvicMethodOf<&T::ApplyShaderDepth>(),
        TorvicMethodOf<&T::ApplyCulling>(),
        TorvicMethodOf<static_cast<float (T::*)()>(&T::GetMaterialPadding)>(),
        TorvicMethodOf<static_cast<float (T::*)(Api::Material*)>(&T::GetMaterialPadding)>(),
        TorvicMethodOf<&T::GetTextRectCorners>(),
        TorvicMethodOf<static_cast<void (T::*)()>(&T::UpdateMeshNow)>(),
        TorvicMethodOf<static_cast<void (T::*)(bool)>(&T::UpdateMeshNow)>(),
        TorvicMethodOf<&T::UploadGeometry>(),
        TorvicMethodOf<static_cast<void (T::*)(int32_t)>(&T::UploadVertexData)>(),
        TorvicMethodOf<static_cast<void (T::*)()>(&T::UploadVertexData)>(),
        TorvicMethodOf<&T::ReloadFontAsset>(),
        TorvicMethodOf<&T::RefreshPadding>(),
        TorvicMethodOf<&T::OnCrossFadeColor>(),
        TorvicMethodOf<&T::OnCrossFadeAlpha>(),
        // The layout and mesh operations follow.
        TorvicMethodOf<&T::ResolveElementsAndBuffers>(),
        TorvicMethodOf<&T::GenerateTextGeometry>(),
        TorvicMethodOf<&T::MeasurePreferredSize>(),
        TorvicMethodOf<&T::GetGeometryBounds>(),
        TorvicMethodOf<&T::UpdateMarginSize>(),
        TorvicMethodOf<&T::StoreGlyphVertices>(),
        TorvicMethodOf<&T::StoreSpriteVertices>(),
        TorvicMethodOf<static_cast<void (T::*)(int32_t, int32_t)>(&T::FillGlyphVertices)>(),
        TorvicMethodOf<static_cast<void (T::*)(int32_t, int32_t, bool)>(&T::FillGlyphVertices)>(),
        TorvicMethodOf<&T::FillSpriteVertices>(),
        TorvicMethodOf<&T::DrawUnderline>(),
        TorvicMethodOf<&T::DrawHighlight>(),
        TorvicMethodOf<&T::SetSubMeshesActive>(),
        TorvicMethodOf<static_cast<void (T::*)()>(&T::ClearMesh)>(),
        TorvicMethodOf<static_cast<void (T::*)(bool)>(&T::ClearMesh)>(),
    };
    // LoadFont's slot is the base for every comparison below, so it is checked before the loop
    // reads it.
    ASSERT_NE(slots[0], nullptr);
    for (size_t i = 0; i < std::size(slots); ++i)
    {
        // This has to be an assertion that stops the test, because the next statement reads the
        // slot and the name through the pointer.
        ASSERT_NE(slots[i], nullptr) << i;
        EXPECT_EQ(slots[i]->slot, slots[0]->slot + static_cast<int32_t>(i)) << slots[i]->name;
    }
}

TEST_F(QLR_TextTest, ASetterActsOnlyOnAChangedValueWithItsFlagsAndCallsInOrder)
{
    // The assets are made before the table because its lambdas capture these locals by reference.
    // They must stay in scope until the last row has run.
    auto* font = NewAsset<QLR_FontAsset>("Font");
    auto* sprites = NewAsset<QLR_SpriteAsset>("Sprites");
    auto* gradient = NewAsset<QLR_ColorGradient>("Gradient");
    Api::Material* material = MaterialOf("Material", {});
    QLR_CornerGradient red{};
    // The single colour fills the corners, so the gradient row has a value that differs from the
    // default white.
    red.Construct(Api::Color{1, 0, 0, 1});
    using Set = std::function<void(QLR_Text*)>;
    // A row gives one setter's full contract. The calls are compared as a sequence, so LoadFont
    // before V and L is a different result from V and L before LoadFont. A new setter needs a row
    // here, and one in alwaysActs if it does not compare values.
    const struct Row
    {
        const char* property;
        Set changed;
        // Sets the value a new text already has, for example 36 for fontSize. It is null where
        // that step is left out. Null does not by itself mean that the setter always acts:
        // instanceMaterial has no equal step, yet a second call with the same material must be
        // silent.
        Set equal;
        const char* flags;
        Calls calls;
    } rows[] = {
        {"text",
         [](QLR_Text* t) { t->set_text(String("Hi")); },
         [](QLR_Text* t) { t->set_text(nullptr); },
         "PSR",
         {"V", "L"}},
        {"isRightToLeft",
         [](QLR_Text* t) { t->set_isRightToLeft(true); },
         [](QLR_Text* t) { t->set_isRightToLeft(false); },
         "PSR",
         {"V", "L"}},
        {"fontAsset",
         [&](QLR_Text* t) { t->set_font(font); },
         [](QLR_Text* t) { t->set_font(nullptr); },
         "PSR",
         {"LoadFont", "V", "L"}},
        {"sharedMaterial",
         [&](QLR_Text* t) { t->set_sharedMaterial(material); },
         [](QLR_Text* t) { t->set_sharedMaterial(nullptr); },
         "PR",
         {"InstallSharedMaterial", "V", "M"}},
        {"sharedMaterials",
         [](QLR_Text* t) { t->set_sharedMaterials(nullptr); },
         nullptr,
         "PR",
         {"InstallSharedMaterials", "V", "M"}},
        {"instanceMaterial",
         [&](QLR_Text* t) { t->set_instanceMaterial(material); },
         nullptr,
         "PR",
         {"GetMaterialPadding", "V", "M"}},
        {"instanceMaterials",
         [](QLR_Text* t) { t->set_instanceMaterials(nullptr); },
         nullptr,
         "PR",
         {"InstallSharedMaterials", "V", "M"}},
        {"color",
         [](QLR_Text* t) {
             t->set_color({1, 0, 0, 1});
         },
         [](QLR_Text* t) {
             // The alpha differs from the default 1 by about 0.000001 and must still count as
             // equal, so colours are compared with a small tolerance and not bit by bit. An exact
             // comparison would raise P and mark the geometry here.
             t->set_color({1, 1, 1, 1.000001f});
         },
         "P",
         {"V"}},
        {"alpha", [](QLR_Text* t) { t->set_alpha(0.5f); }, [](QLR_Text* t) { t->set_alpha(1.0f); }, "P", {"V"}},
        {"useVertexGradient",
         [](QLR_Text* t) { t->set_useVertexGradient(true); },
         [](QLR_Text* t) { t->set_useVertexGradient(false); },
         "P",
         {"V"}},
        {"colorTagsOverridden",
         [](QLR_Text* t) { t->set_colorTagsOverridden(true); },
         [](QLR_Text* t) { t->set_colorTagsOverridden(false); },
         "P",
         {"V"}},
        {"vertexGradient", [&](QLR_Text* t) { t->set_vertexGradient(red); }, nullptr, "P", {"V"}},
        {"gradientPreset", [&](QLR_Text* t) { t->set_gradientPreset(gradient); }, nullptr, "P", {"V"}},
        {"spriteAsset", [&](QLR_Text* t) { t->set_spriteAsset(sprites); }, nullptr, "PSR", {"V", "L"}},
        {"tintSprites",
         [](QLR_Text* t) { t->set_tintSprites(true); },
         [](QLR_Text* t) { t->set_tintSprites(false); },
         "P",
         {"V"}},
        {"faceColor",
         [](QLR_Text* t) {
             // The face colour marks the material as well as the geometry, while the outline
             // colour in the next row marks the geometry alone.
             t->set_faceColor({255, 0, 0, 255});
         },
         [](QLR_Text* t) {
             t->set_faceColor({255, 255, 255, 255});
         },
         "P",
         {"ApplyFaceColor", "V", "M"}},
        {"outlineColor",
         [](QLR_Text* t) {
             t->set_outlineColor({255, 0, 0, 255});
         },
         [](QLR_Text* t) {
             t->set_outlineColor({0, 0, 0, 255});
         },
         "P",
         {"ApplyOutlineColor", "V"}},
        {"outlineWidth",
         [](QLR_Text* t) { t->set_outlineWidth(0.2f); },
         [](QLR_Text* t) { t->set_outlineWidth(0); },
         "P",
         {"ApplyOutlineWidth", "V"}},
        {"fontSize",
         [](QLR_Text* t) { t->set_fontSize(20); },
         [](QLR_Text* t) { t->set_fontSize(36); },
         "PS",
         {"V", "L"}},
        {"fontWeight",
         [](QLR_Text* t) { t->set_fontWeight(700); },
         [](QLR_Text* t) { t->set_fontWeight(400); },
         "PSR",
         {"V", "L"}},
        {"autoSize",
         [](QLR_Text* t) { t->set_autoSize(true); },
         [](QLR_Text* t) { t->set_autoSize(false); },
         "",
         {"V", "L"}},
        {"minFontSize",
         [](QLR_Text* t) { t->set_minFontSize(8); },
         [](QLR_Text* t) { t->set_minFontSize(0); },
         "",
         {"V", "L"}},
        {"maxFontSize",
         [](QLR_Text* t) { t->set_maxFontSize(72); },
         [](QLR_Text* t) { t->set_maxFontSize(0); },
         "",
         {"V", "L"}},
        {"fontStyle",
         [](QLR_Text* t) { t->set_fontStyle(1); },
         [](QLR_Text* t) { t->set_fontStyle(0); },
         "PSR",
         {"V", "L"}},
        {"alignment",
         [](QLR_Text* t) { t->set_alignment(514); },
         [](QLR_Text* t) { t->set_alignment(257); },
         "P",
         {"V"}},
        {"characterSpacing",
         [](QLR_Text* t) { t->set_characterSpacing(1); },
         [](QLR_Text* t) { t->set_characterSpacing(0); },
         "PS",
         {"V", "L"}},
        {"wordSpacing",
         [](QLR_Text* t) { t->set_wordSpacing(1); },
         [](QLR_Text* t) { t->set_wordSpacing(0); },
         "PS",
         {"V", "L"}},
        {"lineSpacing",
         [](QLR_Text* t) { t->set_lineSpacing(1); },
         [](QLR_Text* t) { t->set_lineSpacing(0); },
         "PS",
         {"V", "L"}},
        {"lineSpacingLimit",
         [](QLR_Text* t) { t->set_lineSpacingLimit(1); },
         [](QLR_Text* t) { t->set_lineSpacingLimit(0); },
         "PS",
         {"V", "L"}},
        {"paragraphSpacing",
         [](QLR_Text* t) { t->set_paragraphSpacing(1); },
         [](QLR_Text* t) { t->set_paragraphSpacing(0); },
         "PS",
         {"V", "L"}},
        {"widthReductionLimit",
         [](QLR_Text* t) { t->set_widthReductionLimit(1); },
         [](QLR_Text* t) { t->set_widthReductionLimit(0); },
         "PS",
         {"V", "L"}},
        {"wordWrapping",
         [](QLR_Text* t) { t->set_wordWrapping(true); },
         [](QLR_Text* t) { t->set_wordWrapping(false); },
         "PSR",
         {"V", "L"}},
        {"justificationRatio",
         [](QLR_Text* t) { t->set_justificationRatio(0.5f); },
         [](QLR_Text* t) { t->set_justificationRatio(0.4f); },
         "PS",
         {"V", "L"}},
        {"overflowMode",
         [](QLR_Text* t) { t->set_overflowMode(5); },
         [](QLR_Text* t) { t->set_overflowMode(0); },
         "PS",
         {"V", "L"}},
        {"isLinked", [](QLR_Text* t) { t->set_isLinked(true); }, nullptr, "PS", {"V", "L"}},
        {"kerning",
         [](QLR_Text* t) { t->set_kerning(true); },
         [](QLR_Text* t) { t->set_kerning(false); },
         "PS",
         {"V", "L"}},
        {"extraQuadPadding",
         [](QLR_Text* t) { t->set_extraPadding(true); },
         [](QLR_Text* t) { t->set_extraPadding(false); },
         "P",
         {"RefreshPadding", "V"}},
        {"richText",
         [](QLR_Text* t) { t->set_richText(false); },
         [](QLR_Text* t) { t->set_richText(true); },
         "PSR",
         {"V", "L"}},
        {"parseControlCharacters",
         [](QLR_Text* t) { t->set_parseControlCharacters(false); },
         [](QLR_Text* t) { t->set_parseControlCharacters(true); },
         "PSR",
         {"V", "L"}},
        {"overlay",
         [](QLR_Text* t) { t->set_overlay(true); },
         [](QLR_Text* t) { t->set_overlay(false); },
         "P",
         {"ApplyShaderDepth", "V"}},
        {"orthographic",
         [](QLR_Text* t) { t->set_orthographic(true); },
         [](QLR_Text* t) { t->set_orthographic(false); },
         "P",
         {"V"}},
        {"culling",
         [](QLR_Text* t) { t->set_culling(true); },
         [](QLR_Text* t) { t->set_culling(false); },
         "P",
         {"ApplyCulling"}},
        {"ignoreMaskCulling",
         [](QLR_Text* t) { t->set_ignoreRectMaskCulling(true); },
         [](QLR_Text* t) { t->set_ignoreRectMaskCulling(false); },
         "P",
         {}},
        {"visibilityIgnored",
         [](QLR_Text* t) { t->set_visibilityIgnored(false); },
         [](QLR_Text* t) { t->set_visibilityIgnored(true); },
         "P",
         {}},
        {"uvMappingX",
         [](QLR_Text* t) { t->set_uvMappingX(1); },
         [](QLR_Text* t) { t->set_uvMappingX(0); },
         "P",
         {"V"}},
        {"uvMappingY",
         [](QLR_Text* t) { t->set_uvMappingY(1); },
         [](QLR_Text* t) { t->set_uvMappingY(0); },
         "P",
         {"V"}},
        {"uvLineOffset",
         [](QLR_Text* t) { t->set_uvLineOffset(1); },
         [](QLR_Text* t) { t->set_uvLineOffset(0); },
         "P",
         {"V"}},
        {"renderFlags",
         [](QLR_Text* t) { t->set_renderFlags(0); },
         [](QLR_Text* t) { t->set_renderFlags(255); },
         "P",
         {}},
        {"sortingOrder", [](QLR_Text* t) { t->set_sortingOrder(0); }, nullptr, "P", {"V"}},
        {"firstShownCharacter",
         [](QLR_Text* t) { t->set_firstShownCharacter(3); },
         [](QLR_Text* t) { t->set_firstShownCharacter(0); },
         "P",
         {"V"}},
        {"visibleCharacterLimit",
         [](QLR_Text* t) { t->set_visibleCharacterLimit(3); },
         [](QLR_Text* t) { t->set_visibleCharacterLimit(99999); },
         "P",
         {"V"}},
        {"visibleWordLimit",
         [](QLR_Text* t) { t->set_visibleWordLimit(3); },
         [](QLR_Text* t) { t->set_visibleWordLimit(99999); },
         "P",
         {"V"}},
        {"shownPage", [](QLR_Text* t) { t->set_shownPage(2); }, [](QLR_Text* t) { t->set_shownPage(1); }, "P", {"V"}},
        {"visibleLineLimit",
         [](QLR_Text* t) { t->set_visibleLineLimit(3); },
         [](QLR_Text* t) { t->set_visibleLineLimit(99999); },
         "PR",
         {"V"}},
        {"visibleDescenderOnly",
         [](QLR_Text* t) { t->set_visibleDescenderOnly(false); },
         [](QLR_Text* t) { t->set_visibleDescenderOnly(true); },
         "PR",
         {"V"}},
        {"margin",
         [](QLR_Text* t) {
             // The margin size is updated before the geometry is marked, and neither a layout mark
             // nor the size flag is expected.
             t->set_margin({1, 2, 3, 4});
         },
         [](QLR_Text* t) {
             t->set_margin({0, 0, 0, 0});
         },
         "P",
         {"UpdateMarginSize", "V"}},
        {"linkedText", [](QLR_Text* t) { t->set_linkedText(nullptr); }, nullptr, "PS", {"V", "L"}},
        {"volumetric",
         [](QLR_Text* t)
         {
             // The setter is run with a textInfo in place, as a new text may have none. The null
             // test matters on the repeat, where the existing object must stay. The equal step
             // needs no such preparation because setting false on a new text returns without doing
             // anything.
             if (t->textInfo == nullptr)
                 t->textInfo = QuilloNew<QLR_TextInfo>(t);
             t->set_volumetric(true);
         },
         [](QLR_Text* t) { t->set_volumetric(false); },
         "PR",
         {"V", "L"}},
    };
    // These setters act even when given the value they already hold, so the repeated call must
    // give the same flags and calls as the first. The strings must match the property names in the
    // table exactly, since the loop looks rows up by that text.
    const std::set<std::string> alwaysActs = {"sharedMaterials", "instanceMaterials", "vertexGradient",
                                              "gradientPreset",  "spriteAsset",       "isLinked",
                                              "sortingOrder",    "linkedText"};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.property);
        const bool always = alwaysActs.count(row.property) != 0;
        // A new text for every row keeps one setter's value from becoming another's starting
        // point, and the equal steps depend on untouched defaults.
        QLR_Text* text = NewText(row.property);
        ClearFlags(text);
        if (row.equal)
        {
            // The equal value has to come first, while the property still has its default. After
            // the changed step the same call would be a real change: for fontSize, 36 is equal
            // only until 20 has been set.
            row.equal(text);
            EXPECT_EQ(Flags(text), "") << "an equal value raises nothing";
            EXPECT_EQ(RecordingText::s_Calls, Calls{}) << "an equal value calls nothing";
        }
        row.changed(text);
        EXPECT_EQ(Flags(text), row.flags);
        EXPECT_EQ(RecordingText::s_Calls, row.calls);
        ClearFlags(text);
        // The repeat tells comparing setters from the rest. Setting fontSize to 20 gives "PS" with
        // V and L the first time and nothing the second, while isLinked gives "PS" with V and L
        // both times. The text row makes a new string object on each call, so its silence here
        // means that strings are compared by content and not by reference.
        row.changed(text);
        EXPECT_EQ(Flags(text), always ? row.flags : "") << "the same value again";
        EXPECT_EQ(RecordingText::s_Calls, always ? row.calls : Calls{});
    }
}

TEST_F(QLR_TextTest, TheChangeFlagItselfParsesAgainAndMarksEverything)
{
    QLR_Text* text = NewText();
    ClearFlags(text);
    // ClearFlags has already left the flag false, so this is an equal value and must do nothing.
    text->set_propertiesChanged(false);
    EXPECT_EQ(Flags(text), "");
    EXPECT_EQ(RecordingText::s_Calls, Calls{});
    text->set_propertiesChanged(true);
    EXPECT_EQ(Flags(text), "PR");
    EXPECT_EQ(RecordingText::s_Calls, Calls{"A"});
    // Only the parse flag is reset by hand. propertiesChanged has to stay true, since ClearFlags
    // would make the next call an equal value and hide the effect being tested.
    text->parseRequired = false;
    RecordingText::s_Calls.clear();
    text->set_propertiesChanged(false);
    // Setting the flag to false lowers P but raises R again, so the result is "R" alone, with one
    // more mark of everything. Code that wants to lower the flag quietly must write the field, as
    // ClearFlags does.
    EXPECT_EQ(Flags(text), "R") << "clearing the flag is a change too";
    EXPECT_EQ(RecordingText::s_Calls, Calls{"A"});
}

TEST_F(QLR_TextTest, ValuesBesideTheFlags)
{
    QLR_Text* text = NewText();
    text->set_color({0.2f, 0.4f, 0.6f, 0.8f});
    text->set_alpha(0.5f);
    EXPECT_EQ(text->color.r, 0.2f) << "alpha changes only the alpha";
    EXPECT_EQ(text->color.a, 0.5f);
    // The green set above is 0.4, which would be 102 as a byte. The 255 shows that color32 still
    // has its starting value, so code that reads it straight after set_color sees the old colour.
    EXPECT_EQ(text->color32.g, 255) << "the colour setters leave the derived bytes alone";

    // With auto-sizing off, the setter writes both fontSize and baseFontSize. With it on, only
    // fontSize follows: 30 is set below while the base stays at 20.
    text->set_fontSize(20);
    EXPECT_EQ(text->baseFontSize, 20.0f);
    text->set_autoSize(true);
    text->set_fontSize(30);
    EXPECT_EQ(text->fontSize, 30.0f);
    EXPECT_EQ(text->baseFontSize, 20.0f) << "auto-sizing keeps the size the user set";

    text->set_text(String("abc"));
    EXPECT_EQ(text->inputSource, 3);

    text->set_firstShownCharacter(4);
    text->set_isLinked(true);
    EXPECT_EQ(text->firstShownCharacter, 4) << "turning the link on keeps the first character";
    // Turning the link off puts the first shown character back to 0, so the 4 set above is lost.
    // The chain test further down depends on the same reset.
    text->set_isLinked(false);
    EXPECT_EQ(text->firstShownCharacter, 0);

    Api::RectTransform* rect = text->get_rectTransform();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(text->cachedRectTransform, rect);
    // Emptying the cache by hand forces the getter to look the component up again, and it must
    // come back with the same object.
    text->cachedRectTransform = nullptr;
    EXPECT_EQ(text->get_rectTransform(), rect) << "an empty cache is filled again";
    // The two getters have different static types, so the addresses are compared as plain
    // pointers. The transform of a canvas object is its RectTransform, not a second component.
    EXPECT_EQ(reinterpret_cast<void*>(text->get_transform()), reinterpret_cast<void*>(rect));

    Api::Material* material = MaterialOf("Material", {});
    text->set_instanceMaterial(material);
    // No InstallSharedMaterial call is expected from set_instanceMaterial, so the setter must
    // store the material in sharedMaterial itself.
    EXPECT_EQ(text->sharedMaterial, material);
    EXPECT_EQ(text->padding, 2.5f);
}

// Scripts and stored calls reach the members by name, with the argument types they pass.
TEST_F(QLR_TextTest, ScriptsFindTheMembersByTheirManagedNames)
{
    using Managed::System::Object;
    TorvicClass* const boolean = TorvicPrimitiveClass(kTorvicTypeBoolean);
    TorvicClass* const none = nullptr;
    const struct Member
    {
        const char* name;
        // The lookup goes by name and argument type together, so a setter whose parameter type
        // changes is no longer found. Style and alignment are looked up as 32-bit integers. Null
        // stands for a getter, which takes no argument.
        TorvicClass* parameter;
    } members[] = {
        {"set_text", TorvicClassOf<Managed::System::String>()},
        {"set_fontSize", TorvicPrimitiveClass(kTorvicTypeR4)},
        {"set_fontStyle", TorvicPrimitiveClass(kTorvicTypeI4)},
        {"set_alignment", TorvicPrimitiveClass(kTorvicTypeI4)},
        {"set_wordWrapping", boolean},
        {"set_richText", boolean},
        {"set_extraPadding", boolean},
        {"set_font", TorvicClassOf<QLR_FontAsset>()},
        {"set_ignoreRectMaskCulling", boolean},
        {"get_font", none},
        {"get_transform", none},
        {"get_textInfo", none},
        {"get_rectTransform", none},
        {"get_textBounds", none},
    };
    QLR_Text* text = NewText();
    auto* target = reinterpret_cast<Object*>(text);
    std::map<std::string, const TorvicMethod*> found;
    for (const Member& member : members)
    {
        // The address of the single parameter serves as a list of one type. For a getter the list
        // is null and its length 0, and the two must agree.
        TorvicClass* const* types = member.parameter != nullptr ? &member.parameter : nullptr;
        Managed::System::Reflection::MethodInfo* method = Api::Events::VorunEventBase::LookUpInstanceMethod(
            target, String(member.name), Api::Events::TypeListOf(types, member.parameter != nullptr ? 1 : 0));
        // A missing member is reported without stopping, so one run names all that are missing.
        // The null is still stored, and the calls below check for it before they invoke anything.
        EXPECT_NE(method, nullptr) << member.name;
        found[member.name] = method != nullptr ? method->_method : nullptr;
    }

    // The members found by name are the setters themselves.
    auto* font = NewAsset<QLR_FontAsset>("Font");
    bool on = true;
    const struct Call
    {
        const char* name;
        // An object is passed as its own pointer and a boolean as the address of its value, as the
        // runtime's invoke expects. That is why "on" is a named variable that outlives the calls.
        void* argument;
        std::function<bool()> took;
    } calls[] = {
        {"set_font", font, [&] { return text->fontAsset == font; }},
        {"set_extraPadding", &on, [&] { return text->extraQuadPadding; }},
        {"set_ignoreRectMaskCulling", &on, [&] { return text->ignoreMaskCulling; }},
    };
    for (const Call& call : calls)
    {
        SCOPED_TRACE(call.name);
        ASSERT_NE(found[call.name], nullptr);
        void* arguments[] = {call.argument};
        TorvicObject* exception = nullptr;
        // A managed exception comes back through the last argument instead of being thrown to the
        // caller, so it has to be checked after each call.
        torvic_runtime_invoke_api(found[call.name], text, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_TRUE(call.took());
    }
    TorvicObject* exception = nullptr;
    // This relies on the loop above having set the font through set_font. The getter returns an
    // object, so the result is the asset itself and needs no unboxing.
    EXPECT_EQ(reinterpret_cast<void*>(torvic_runtime_invoke_api(found["get_font"], text, nullptr, &exception)),
              reinterpret_cast<void*>(font));
}

TEST_F(QLR_TextTest, AGradientPresetIsCopiedIntoTheCornersWithoutAChangeFlag)
{
    QLR_Text* text = NewText();
    ClearFlags(text);
    // The corners stay white and nothing is marked, so a caller may pass a missing preset without
    // testing it first.
    text->ApplyGradientPreset(nullptr);
    EXPECT_EQ(text->vertexGradient.topLeft.r, 1.0f);
    EXPECT_EQ(RecordingText::s_Calls, Calls{}) << "null does nothing";

    auto* preset = NewAsset<QLR_ColorGradient>("Preset");
    // The colours are given as top left, top right, bottom left and bottom right. Each differs
    // from the others, so a pair of swapped corners would show in the checks below.
    preset->Construct({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0.5f});
    text->ApplyGradientPreset(preset);
    EXPECT_EQ(text->vertexGradient.topLeft.g, 0.0f);
    EXPECT_EQ(text->vertexGradient.topRight.g, 1.0f);
    EXPECT_EQ(text->vertexGradient.bottomLeft.b, 1.0f);
    EXPECT_EQ(text->vertexGradient.bottomRight.a, 0.5f);
    EXPECT_EQ(RecordingText::s_Calls, Calls{"V"});
    // Applying a preset marks the geometry but leaves propertiesChanged down. set_vertexGradient
    // and set_gradientPreset, by contrast, raise P along with the same mark.
    EXPECT_EQ(Flags(text), "");
}

TEST_F(QLR_TextTest, BothTextComponentsNameTheirMenuPath)
{
    const struct
    {
        const TorvicClass* klass;
        const char* menu;
    } cases[] = {
        {TorvicClassOf<QLR_WorldText>(), "Mesh/Quillar - Text"},
        {TorvicClassOf<QLR_CanvasText>(), "UI/Quillar - Text (UI)"},
    };
    for (const auto& c : cases)
    {
        // The path starts empty for each class, so a component without the menu attribute fails
        // against its expected path and cannot pass on the previous one's.
        std::string menu;
        for (const TorvicCustomAttribute& attribute : c.klass->attributes)
            if (attribute.klass == TorvicClassOf<Api::ComponentMenuAttribute>())
                menu = TorvicStringToUtf8(reinterpret_cast<Api::ComponentMenuAttribute*>(attribute.instance)->menuPath);
        EXPECT_EQ(menu, c.menu);
    }
}

TEST_F(QLR_TextTest, ReleasingTheHeadOfAChainReleasesTheWholeChain)
{
    QLR_Text* first = NewText("First");
    QLR_Text* second = NewText("Second");
    QLR_Text* third = NewText("Third");
    // Linking also sets isLinked on the text that is linked to, so the second and third are linked
    // while the head of the chain is not checked for it.
    first->set_linkedText(second);
    second->set_linkedText(third);
    EXPECT_TRUE(second->isLinked);
    EXPECT_TRUE(third->isLinked);
    // These values differ from the defaults of 0, so the zeros expected after the release can only
    // come from a reset.
    second->set_overflowMode(5);
    second->set_firstShownCharacter(7);
    third->set_firstShownCharacter(9);

    // Only the head is touched. Releasing the second turns its link off and returns its overflow
    // mode from 5 to 0 and its first character from 7 to 0. It also drops its own link to the
    // third, whose first character then goes from 9 to 0.
    first->set_linkedText(nullptr);
    EXPECT_EQ(first->linkedText, nullptr);
    EXPECT_EQ(second->linkedText, nullptr) << "the second lets the third go";
    EXPECT_FALSE(second->isLinked);
    EXPECT_FALSE(third->isLinked);
    EXPECT_EQ(second->overflowMode, 0);
    EXPECT_EQ(second->firstShownCharacter, 0);
    EXPECT_EQ(third->firstShownCharacter, 0);
}

TEST_F(QLR_TextTest, CrossFadesRunTheGraphicsFadeThenTheVariants)
{
    QLR_Text* text = NewText();
    // The call goes through the virtual slot declared by Graphic, as a caller that knows only the
    // base class would make it. The cast chooses one overload of FadeColor. Each fade must reach
    // its own hook exactly once, colour first and then alpha.
    TorvicCallVirtual<static_cast<void (Api::UI::Graphic::*)(Api::Color, float, bool, bool)>(
        &Api::UI::Graphic::FadeColor)>(text, Api::Color{1, 0, 0, 1}, 0.0f, true, true);
    TorvicCallVirtual<&Api::UI::Graphic::FadeAlpha>(text, 0.5f, 0.0f, true);
    EXPECT_EQ(RecordingText::s_Calls, (Calls{"OnCrossFadeColor", "OnCrossFadeAlpha"}));
}
} // namespace QLR_TextTests
