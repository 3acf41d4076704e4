// Stencil masks over real objects and materials: the settings per nesting depth of the masks and the
// graphics inside them, shared copies, the mask graphic's colour writes, graphics that stay on their
// base material, overriding canvases, materials without stencil properties and disabling a mask.
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UIStencilTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace UIMaskTests
{
namespace Api = Managed::VorunEngine;
namespace Stencil = Api::UI;
using Api::UI::Mask;
using Api::UI::RawImage;
using Api::UI::StencilMaterialCache;

// Reference, operation, comparison, read mask, write mask, colour mask.
using Settings = std::array<int32_t, 6>;

// Builds image hierarchies whose images all start on one base material. A test then compares the
// drawn material with Base() to see whether a stencil copy was put in its place, and reads the
// copy's properties with SettingsOf.
class MaskTest : public StencilTest
{
  protected:
    void SetUp() override
    {
        StencilTest::SetUp();
        m_Base = StencilMaterial();
    }
    // Without a parent argument the null is passed on to the fixture, which places the object.
    RawImage* Image(const char* name, GameObject* parent = nullptr)
    {
        auto* image =
            static_cast<RawImage*>(MakeGraphicOf(TorvicClassOf<RawImage>(), name, parent, Vector2f(40.0f, 40.0f)));
        // All images share this material, so two that need the same settings can be expected to
        // share one copy as well.
        image->set_material(m_Base);
        return image;
    }
    Mask* MaskOn(RawImage* image) { return AddScript<Mask>(ObjectOf(image)); }
    static GameObject& ObjectOf(Api::UI::Graphic* graphic)
    {
        return *static_cast<GameObject*>(graphic->get_gameObject()->m_CachedPtr);
    }
    // The names must stay in the order of the Settings array, since the rows in the tests are
    // compared by position. The colour mask comes last.
    static Settings SettingsOf(Material* material)
    {
        Settings s{};
        const char* names[] = {Stencil::kStencilRefProperty,       Stencil::kStencilOpProperty,
                               Stencil::kStencilCompareProperty,   Stencil::kStencilReadMaskProperty,
                               Stencil::kStencilWriteMaskProperty, Stencil::kColorWriteMaskProperty};
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<int32_t>(Value(*material, names[i]));
        return s;
    }
    static Material* Drawn(Api::UI::Graphic* graphic) { return RendererOf(graphic).GetMaterial(0); }
    // The pop material is a second draw that takes the mask's stencil bit away again once its
    // children are drawn.
    static Material* Popped(Api::UI::Graphic* graphic) { return RendererOf(graphic).GetPopMaterial(0); }
    Material& Base() { return NativeOf(m_Base); }
    // The test shaders have no main texture, which the renderer notes; those lines are left out.
    static int32_t Count(const LogCapture& log, LogType type, const char* text)
    {
        int32_t n = 0;
        // Each comparison result is added as 0 or 1, so an entry counts only when both its type
        // and its text match.
        for (const CapturedLogEntry& entry : log.GetEntries())
            n += entry.type == type && entry.message.find(text) != std::string::npos;
        return n;
    }

    Api::Material* m_Base = nullptr;
};

constexpr int32_t kKeep = Stencil::kStencilKeep;
constexpr int32_t kZero = Stencil::kStencilZero;
constexpr int32_t kReplace = Stencil::kStencilReplace;
constexpr int32_t kEqual = Stencil::kCompareEqual;
constexpr int32_t kAlways = Stencil::kCompareAlways;

// A mask at depth d owns bit 1 << d. At depth 2 that is 4: the mask tests the outer bits with read
// mask 3 and writes 3 + 4 = 7, its pop writes 3 back to clear bit 4, and a graphic inside passes
// only where all three bits are set, comparing with 7 and writing nothing. Depth 0 has no outer
// bits to test, so it uses the always comparison and its pop writes zero. Eight bits end at 255,
// which leaves none for a ninth mask.
TEST_F(MaskTest, EachNestingDepthOwnsOneMoreStencilBitUpToEight)
{
    struct Row
    {
        Settings mask, pop, inside;
    };
    const Row rows[] = {
        {{1, kReplace, kAlways, 255, 255, 15}, {1, kZero, kAlways, 255, 255, 0}, {1, kKeep, kEqual, 1, 0, 15}},
        {{3, kReplace, kEqual, 1, 3, 15}, {1, kReplace, kEqual, 1, 3, 0}, {3, kKeep, kEqual, 3, 0, 15}},
        {{7, kReplace, kEqual, 3, 7, 15}, {3, kReplace, kEqual, 3, 7, 0}, {7, kKeep, kEqual, 7, 0, 15}},
        {{15, kReplace, kEqual, 7, 15, 15}, {7, kReplace, kEqual, 7, 15, 0}, {15, kKeep, kEqual, 15, 0, 15}},
        {{31, kReplace, kEqual, 15, 31, 15}, {15, kReplace, kEqual, 15, 31, 0}, {31, kKeep, kEqual, 31, 0, 15}},
        {{63, kReplace, kEqual, 31, 63, 15}, {31, kReplace, kEqual, 31, 63, 0}, {63, kKeep, kEqual, 63, 0, 15}},
        {{127, kReplace, kEqual, 63, 127, 15}, {63, kReplace, kEqual, 63, 127, 0}, {127, kKeep, kEqual, 127, 0, 15}},
        {{255, kReplace, kEqual, 127, 255, 15}, {127, kReplace, kEqual, 127, 255, 0}, {255, kKeep, kEqual, 255, 0, 15}},
    };
    std::vector<RawImage*> masks;
    std::vector<RawImage*> insides;
    GameObject* parent = nullptr;
    // Nine masks, each the child of the one before, and each with a plain image beside the next
    // mask. The ninth is the one past the limit.
    for (size_t depth = 0; depth <= 8; ++depth)
    {
        const std::string name = "mask" + std::to_string(depth);
        RawImage* image = Image(name.c_str(), parent);
        MaskOn(image);
        masks.push_back(image);
        insides.push_back(Image(("inside" + std::to_string(depth)).c_str(), &ObjectOf(image)));
        parent = &ObjectOf(image);
    }
    // Capturing starts before the rebuild, because the error for the ninth mask is logged during
    // it.
    LogCapture log;
    Run();
    // Stops at depth 7, the last row of the table; the ninth pair is checked separately below.
    for (size_t depth = 0; depth < 8; ++depth)
    {
        SCOPED_TRACE("depth " + std::to_string(depth));
        EXPECT_EQ(SettingsOf(Drawn(masks[depth])), rows[depth].mask);
        EXPECT_EQ(SettingsOf(Popped(masks[depth])), rows[depth].pop);
        EXPECT_EQ(RendererOf(masks[depth]).GetHasPopInstruction(), true);
        EXPECT_EQ(SettingsOf(Drawn(insides[depth])), rows[depth].inside);
    }
    EXPECT_EQ(Drawn(masks[8]), &Base()) << "the ninth mask masks nothing";
    EXPECT_EQ(Count(log, kLogTypeError, "nested deeper"), 1);
    // Depth 8 has no row of its own: the image inside the ninth mask gets the same settings as the
    // one inside the eighth, reference 255.
    EXPECT_EQ(SettingsOf(Drawn(insides[8])), rows[7].inside) << "inside it, the graphic tests its own depth";
}

// First checks that two equal children use one cached copy with two references, then that hiding
// the mask graphic changes only the colour mask.
TEST_F(MaskTest, SameSettingsShareACopyAndAHiddenMaskGraphicWritesNoColour)
{
    RawImage* holder = Image("mask");
    Mask* mask = MaskOn(holder);
    RawImage* a = Image("a", &ObjectOf(holder));
    RawImage* b = Image("b", &ObjectOf(holder));
    Run();
    ASSERT_EQ(Drawn(a), Drawn(b));
    EXPECT_NE(Drawn(a), &Base());
    // Stays 0 when no cache entry holds the drawn material, so a missing entry fails the check
    // too.
    int32_t shared = 0;
    for (int32_t i = 0; i < Entries(); ++i)
        if (StencilMaterialCache::entries->get_Item(i)->stencilMaterial->m_CachedPtr == Drawn(a))
            shared = StencilMaterialCache::entries->get_Item(i)->refCount;
    EXPECT_EQ(shared, 2);

    mask->set_drawMaskGraphic(false);
    EXPECT_TRUE(holder->materialDirty);
    EXPECT_FALSE(a->materialDirty) << "only the mask graphic's material is rebuilt";
    Run();
    // Only the last value differs from a visible mask at depth 0. The stencil is written as
    // before, which is why the children need no new material.
    EXPECT_EQ(SettingsOf(Drawn(holder)), (Settings{1, kReplace, kAlways, 255, 255, 0}));
    // The rebuild above has cleared the dirty mark, so a mark seen now could come only from this
    // second write.
    mask->set_drawMaskGraphic(false);
    EXPECT_FALSE(holder->materialDirty) << "an unchanged value marks nothing";
}

// The two maskable flags are swapped between the runs, which shows that the setter takes effect in
// both directions on graphics that were already built.
TEST_F(MaskTest, UnmaskableGraphicsAndGraphicsWithTheirOwnMaskKeepTheirMaterial)
{
    RawImage* holder = Image("mask");
    MaskOn(holder);
    RawImage* unmaskable = Image("unmaskable", &ObjectOf(holder));
    unmaskable->set_maskable(false);
    RawImage* inner = Image("inner", &ObjectOf(holder));
    MaskOn(inner);
    RawImage* masked = Image("masked", &ObjectOf(holder));
    Run();
    EXPECT_EQ(Drawn(unmaskable), &Base());
    EXPECT_EQ(SettingsOf(Drawn(inner)), (Settings{3, kReplace, kEqual, 1, 3, 15})) << "its own mask's material wins";
    // The graphic keeps no stencil copy of its own here, because its Mask supplies the material
    // that is drawn.
    EXPECT_EQ(inner->stencilMaterial, nullptr);
    unmaskable->set_maskable(true);
    masked->set_maskable(false);
    Run();
    EXPECT_EQ(SettingsOf(Drawn(unmaskable)), (Settings{1, kKeep, kEqual, 1, 0, 15}));
    EXPECT_EQ(Drawn(masked), &Base());
}

// Holder carries both the overriding canvas and a mask. Counting from leaf finds holder's mask and
// stops there, giving depth 1 and reference 1; without the canvas the count would go on to outer,
// giving depth 2 and reference 3. Holder itself starts again at depth 0.
TEST_F(MaskTest, AnOverridingCanvasRestartsTheCount)
{
    RawImage* outer = Image("outer");
    MaskOn(outer);
    RawImage* holder = Image("holder", &ObjectOf(outer));
    UI::Canvas& nested = AddCanvas(ObjectOf(holder), UI::Canvas::kScreenSpaceOverlay);
    nested.SetOverrideSorting(true);
    MaskOn(holder);
    RawImage* leaf = Image("leaf", &ObjectOf(holder));
    Run();
    EXPECT_EQ(SettingsOf(Drawn(leaf)), (Settings{1, kKeep, kEqual, 1, 0, 15}))
        << "the mask on the canvas's own object counts, the one above does not";
    EXPECT_EQ(SettingsOf(Drawn(holder)), (Settings{1, kReplace, kAlways, 255, 255, 15}));
}

TEST_F(MaskTest, AMaterialWithoutStencilPropertiesWarnsAndIsUsedAsItIs)
{
    RawImage* holder = Image("mask");
    MaskOn(holder);
    RawImage* leaf = Image("leaf", &ObjectOf(holder));
    // The empty list gives the material no properties, so there is nowhere to write stencil
    // settings.
    Api::Material* plain = MaterialWith("Plain", {});
    leaf->set_material(plain);
    LogCapture log;
    Run();
    EXPECT_EQ(Drawn(leaf), &NativeOf(plain));
    EXPECT_EQ(Count(log, kLogTypeWarning, "stencil"), 1);
    // Together with the count above this proves that the one stencil warning is this one, so a
    // single missing property is reported and not all of them.
    EXPECT_EQ(Count(log, kLogTypeWarning, "Plain has no stencil property _StencilRef"), 1);
}

TEST_F(MaskTest, DisablingAMaskGivesItsMaterialsBackAndRestoresTheChildren)
{
    RawImage* holder = Image("mask");
    Mask* mask = MaskOn(holder);
    RawImage* leaf = Image("leaf", &ObjectOf(holder));
    Run();
    ASSERT_NE(Drawn(leaf), &Base());
    // One copy draws the mask, one pops it and one belongs to the leaf.
    EXPECT_EQ(Entries(), 3);
    NativeOf(mask).SetEnabled(false);
    // Checked before the next run: it is this mark that makes the rebuild look at the leaf again.
    EXPECT_TRUE(leaf->materialDirty) << "the graphics below are told";
    EXPECT_EQ(mask->maskMaterial, nullptr);
    EXPECT_FALSE(RendererOf(holder).GetHasPopInstruction());
    EXPECT_EQ(RendererOf(holder).GetPopMaterialCount(), 0);
    Run();
    EXPECT_EQ(Drawn(leaf), &Base());
    EXPECT_EQ(Drawn(holder), &Base());
    // The leaf already draws the base material, yet its cache entry lives on until the leaf itself
    // is disabled.
    EXPECT_EQ(Entries(), 1) << "the mask's copies were released; the child holds its own until disabled";
    NativeOf(leaf).SetEnabled(false);
    EXPECT_EQ(Entries(), 0);
}
} // namespace UIMaskTests
