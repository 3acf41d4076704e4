// Shared stencil and fallback materials over real materials, the stencil reference of objects
// under UI masks, and the fallback clean-up at the next camera or canvas rendering.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UIRawImage.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace QLR_MaterialManagerTests
{
namespace Api = Managed::VorunEngine;
using Managed::Quillo::QLR_MaterialManager;
using Managed::Quillo::QLR_ShaderProperties;
using Ids = QLR_ShaderProperties;

// The manager keeps its tables in static members that outlive a test, so the fixture empties them
// after each one and destroys the derived materials handed to Keep.
class QLR_MaterialManagerTest : public QuilloTest
{
  protected:
    void TearDown() override
    {
        // Whatever a test left shared is destroyed before its objects go.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        QLR_MaterialManager::s_FallbackCleanupList->Clear();
        QLR_MaterialManager::s_FallbackMaterials->Clear();
        QLR_MaterialManager::s_FallbackKeyByMaterial->Clear();
        // A request left standing would let the next test's first rendering run the clean-up,
        // which breaks a test that expects a queued material to survive that rendering.
        QLR_MaterialManager::s_CleanupPending = false;
        // Looking each id up again skips materials the test has already seen destroyed, so nothing
        // is destroyed twice.
        for (int32_t id : m_Derived)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTest::TearDown();
    }
    Api::Material* Stenciled(const char* name = "Text")
    {
        // Both stencil properties start at 0, so a 1 or a 4 read later from a copy must have been
        // written by the manager.
        return MaterialOf(name, {{"_GradientScale", 5.0f}, {"_StencilRef", 0.0f}, {"_StencilCompare", 0.0f}});
    }
    // Marks a material for destruction in TearDown and passes it through, so it can wrap the
    // acquiring call; null is passed on without being recorded.
    Api::Material* Keep(Api::Material* derived)
    {
        if (derived != nullptr)
            m_Derived.push_back(derived->GetInstanceID());
        return derived;
    }
    // The engine's conversion to bool is false for a destroyed object even while its managed
    // wrapper is still referenced, so this may be asked after a release.
    static bool Alive(Api::Material* material) { return Api::Object::op_Implicit(material); }
    // Counts the distinct stencil copies, not their users: a copy with two users is one entry.
    static int32_t Entries() { return QLR_MaterialManager::s_MaskingMaterials->get_Count(); }

    Api::UI::RawImage* Image(const char* name, GameObject* parent = nullptr)
    {
        return static_cast<Api::UI::RawImage*>(
            MakeGraphicOf(TorvicClassOf<Api::UI::RawImage>(), name, parent, Vector2f(40.0f, 40.0f)));
    }
    // Goes from the managed graphic to the native object behind it, which is the form AddScript
    // and the parent argument of Image take.
    static GameObject& ObjectOf(Api::UI::Graphic* graphic)
    {
        return *static_cast<GameObject*>(graphic->get_gameObject()->m_CachedPtr);
    }

    // Instance ids rather than pointers, because a listed material may be gone by the time
    // TearDown runs.
    std::vector<int32_t> m_Derived;
};

TEST_F(QLR_MaterialManagerTest, AStencilMaterialIsSharedPerBaseAndIdAndGoesWithItsLastUser)
{
    Api::Material* base = Stenciled();
    // The keyword is set before the first acquisition because the copies take over the base's
    // keywords when they are made.
    base->EnableKeyword(Ids::MaskKeywordA);
    Api::Material* one = Keep(QLR_MaterialManager::AcquireStencilMaterial(base, 1));
    Api::Material* three = Keep(QLR_MaterialManager::AcquireStencilMaterial(base, 3));
    ASSERT_NE(one, base);
    EXPECT_NE(three, one);
    // The same base and reference find the existing copy and raise its count from 1 to 2; the
    // entry is at index 0 because it was acquired first.
    EXPECT_EQ(QLR_MaterialManager::AcquireStencilMaterial(base, 1), one);
    EXPECT_EQ(QLR_MaterialManager::s_MaskingMaterials->get_Item(0)->count, 2);
    const struct
    {
        Api::Material* material;
        float reference;
    } made[] = {{one, 1.0f}, {three, 3.0f}};
    for (const auto& m : made)
    {
        EXPECT_EQ(Read(m.material, Ids::StencilReferenceId), m.reference);
        EXPECT_EQ(Read(m.material, Ids::StencilCompareId), 4.0f);
        EXPECT_EQ(NativeOf(m.material).GetHideFlags(), 61);
        EXPECT_TRUE(NativeOf(m.material).IsKeywordEnabled("QUILLO_MASK_SOFT")) << "the base's keywords";
        EXPECT_EQ(QLR_MaterialManager::FindBaseMaterial(m.material), base);
    }
    EXPECT_EQ(Read(base, Ids::StencilReferenceId), 0.0f) << "the base is left as it was";

    // Two acquisitions need two releases: the first takes the count from 2 to 1 and leaves the
    // copy alive, the second reaches 0, destroys it and removes its entry, leaving only the one
    // for reference 3.
    QLR_MaterialManager::ReleaseStencilMaterial(one);
    EXPECT_TRUE(Alive(one));
    EXPECT_EQ(QLR_MaterialManager::s_MaskingMaterials->get_Item(0)->count, 1);
    QLR_MaterialManager::ReleaseStencilMaterial(one);
    EXPECT_FALSE(Alive(one)) << "the last user destroys it";
    EXPECT_EQ(Entries(), 1);
    // Releasing looks for the material among the stencil copies, so passing the base matches
    // nothing although a copy made from it is still listed.
    QLR_MaterialManager::ReleaseStencilMaterial(base);
    EXPECT_EQ(Entries(), 1) << "a material the manager does not know changes nothing";

    // Without a _StencilRef property no copy can be made; the caller gets the base back and no
    // entry to release.
    Api::Material* plain = MaterialOf("Plain", {{"_GradientScale", 5.0f}});
    LogCapture log;
    EXPECT_EQ(QLR_MaterialManager::AcquireStencilMaterial(plain, 1), plain);
    EXPECT_EQ(log.CountMessage("Material Plain has no stencil reference property; the text is drawn unmasked."), 1u);
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_MaterialManager::AcquireStencilMaterial(nullptr, 1); }),
              "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_MaterialManager::ReleaseStencilMaterial(nullptr); }),
              "NullReferenceException");
}

TEST_F(QLR_MaterialManagerTest, MaterialsMadeElsewhereAreCountedForgottenReleasedAndDestroyedTogether)
{
    Api::Material* base = Stenciled("Base");
    Api::Material* own = Keep(Stenciled("Own stencil"));
    QLR_MaterialManager::RegisterStencilMaterial(base, own, 5);
    // Registering the same pair again adds a user to the existing entry instead of a second entry.
    QLR_MaterialManager::RegisterStencilMaterial(base, own, 5);
    EXPECT_EQ(QLR_MaterialManager::s_MaskingMaterials->get_Item(0)->count, 2);
    LogCapture log;
    // Releasing through the base takes one user off, from 2 to 1, and logs how many remain.
    QLR_MaterialManager::ReleaseByBaseMaterial(base);
    EXPECT_EQ(log.CountMessage("Stencil material Own stencil has 1 users left."), 1u);
    // Forgetting removes the entry even though one user is still counted, and leaves the material
    // to whoever made it.
    QLR_MaterialManager::ForgetStencilMaterial(own);
    EXPECT_EQ(Entries(), 0);
    EXPECT_TRUE(Alive(own)) << "forgetting does not destroy";
    // With the entry forgotten the base has no stencil copy left to find, so the same call now
    // only logs.
    QLR_MaterialManager::ReleaseByBaseMaterial(base);
    EXPECT_EQ(log.CountMessage("No stencil material is made from Base."), 1u);

    Api::Material* made[3];
    // References 1, 2 and 3 give three separate copies of one base, so the next call has several
    // entries to go through.
    for (int32_t i = 0; i < 3; ++i)
        made[i] = Keep(QLR_MaterialManager::AcquireStencilMaterial(base, i + 1));
    // Destroys every copy whatever its count; each of these still has a user.
    QLR_MaterialManager::DestroyAllStencilMaterials();
    EXPECT_EQ(Entries(), 0);
    for (Api::Material* material : made)
        EXPECT_FALSE(Alive(material));
    // On an empty list the call does nothing but log.
    QLR_MaterialManager::DestroyAllStencilMaterials();
    EXPECT_EQ(log.CountMessage("There are no stencil materials to destroy."), 1u);
}

TEST_F(QLR_MaterialManagerTest, ApplyingAStencilComparesAlwaysForReferenceZero)
{
    Api::Material* material = Stenciled();
    const struct
    {
        int32_t reference;
        // Reference 0 means no mask, so the comparison is 8 and always passes; a non-zero
        // reference needs 4, equal, to draw only where the masks wrote that value.
        float compare;
    } cases[] = {{0, 8.0f}, {5, 4.0f}, {255, 4.0f}};
    for (const auto& c : cases)
    {
        // The material is changed in place and returned, not copied. One material runs through all
        // cases, so 5 has to replace the 8 that reference 0 left behind.
        EXPECT_EQ(QLR_MaterialManager::ApplyStencil(material, c.reference), material);
        EXPECT_EQ(Read(material, Ids::StencilReferenceId), static_cast<float>(c.reference));
        EXPECT_EQ(Read(material, Ids::StencilCompareId), c.compare) << c.reference;
    }
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_MaterialManager::ApplyStencil(nullptr, 1); }), "NullReferenceException");
}

TEST_F(QLR_MaterialManagerTest, TheStencilIdHasOneBitPerActiveMaskLevelUnderTheSortingRoot)
{
    // Nine nested masks, each holding a plain graphic; a second mask beside the first's.
    std::vector<Api::UI::RawImage*> masks;
    std::vector<Api::UI::RawImage*> insides;
    // Each holder becomes the parent of the next, so the graphic inside mask n has n + 1 masks
    // above it: insides[0] has one, insides[7] eight and insides[8] nine.
    GameObject* parent = nullptr;
    for (int32_t depth = 0; depth < 9; ++depth)
    {
        Api::UI::RawImage* holder = Image(("mask" + std::to_string(depth)).c_str(), parent);
        AddScript<Api::UI::Mask>(ObjectOf(holder));
        masks.push_back(holder);
        insides.push_back(Image(("inside" + std::to_string(depth)).c_str(), &ObjectOf(holder)));
        parent = &ObjectOf(holder);
    }
    // A second mask on the outermost object must not add a level, as levels are counted per object
    // and not per component.
    AddScript<Api::UI::Mask>(ObjectOf(masks[0]));
    const struct
    {
        const char* what;
        Api::UI::Graphic* graphic;
        // With n mask levels the id is 2 to the power n, minus 1: two give 3 and eight give 255.
        // Nine would give 511 and are held at 255, the largest value of an eight-bit stencil. A
        // mask does not count itself, hence 0 for the outermost.
        int32_t id;
    } cases[] = {
        {"a mask itself, under none", masks[0], 0},
        {"under one mask (two on that object count once)", insides[0], 1},
        {"under two", insides[1], 3},
        {"under eight", insides[7], 255},
        {"under nine", insides[8], 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLR_MaterialManager::ComputeStencilId(c.graphic->get_gameObject()), c.id) << c.what;
    Api::GameObject* canvas = WrapperOf<Api::GameObject>(*m_CanvasObject);
    EXPECT_EQ(QLR_MaterialManager::ComputeStencilId(canvas), 0) << "the sorting root's own object";
    EXPECT_EQ(QLR_MaterialManager::FindSortingRootCanvas(insides[3]->get_transform()), canvas->get_transform());

    // Only the graphic is switched off; the mask component stays enabled. The object inside it
    // then has one active level instead of two, so its id falls from 3 to 1.
    masks[1]->set_enabled(false);
    EXPECT_EQ(QLR_MaterialManager::ComputeStencilId(insides[1]->get_gameObject()), 1)
        << "a mask whose graphic is inactive does not count";
}

TEST_F(QLR_MaterialManagerTest, AReleasedFallbackMaterialIsDestroyedAtTheNextRenderingUnlessRetainedAgain)
{
    // The gradient scale is 5 here and 9 in the fallback font's material, so the 9 read from the
    // copy shows which of the two supplied it.
    Api::Material* base = MaterialOf("Base", {{"_GradientScale", 5.0f}, {"_TextureWidth", 8.0f}}, {}, Atlas());
    Api::Material* fallbackFont = MaterialOf(
        "Fallback font", {{"_GradientScale", 9.0f}, {"_TextureWidth", 4.0f}, {"_WeightBold", 0.5f}}, {}, Atlas());
    Api::Camera* camera = WrapperOf<Api::Camera>(MakeCamera());
    using Render = void (*)(Api::Camera*);
    // The same scenario runs once per event, since either one alone has to trigger the clean-up.
    // The lambdas capture nothing and so convert to the plain function pointer; the canvas one
    // ignores its camera.
    const struct
    {
        const char* what;
        Render render;
    } renderings[] = {
        {"camera pre-render", [](Api::Camera* c) { Api::Camera::FireOnPreRender(c); }},
        {"canvas will-render", [](Api::Camera*) { Api::Canvas::SendWillRenderCanvases(); }},
    };
    for (const auto& r : renderings)
    {
        // On the second pass the first pass's copy is already destroyed, so this has to build a
        // new one under the same pair of materials.
        Api::Material* fallback = Keep(QLR_MaterialManager::AcquireFallbackMaterial(base, fallbackFont));
        ASSERT_NE(fallback, base);
        EXPECT_EQ(QLR_MaterialManager::AcquireFallbackMaterial(base, fallbackFont), fallback) << r.what;
        // The entry is reached in two steps, from the copy's instance id to its key and from the
        // key to the entry. Two acquisitions leave the count at 0, because only retaining adds a
        // user.
        EXPECT_EQ(QLR_MaterialManager::s_FallbackMaterials
                      ->get_Item(QLR_MaterialManager::s_FallbackKeyByMaterial->get_Item(fallback->GetInstanceID()))
                      ->count,
                  0)
            << r.what << ": made with no user";
        EXPECT_EQ(fallback->get_mainTexture(), fallbackFont->get_mainTexture());
        EXPECT_EQ(Read(fallback, Ids::GradientScaleId), 9.0f);
        EXPECT_EQ(Read(fallback, Ids::WeightBoldId), 0.5f);
        EXPECT_EQ(NativeOf(fallback).GetHideFlags(), 61);

        // The count goes 0, 1, 0, 1. The release queues the copy and requests the clean-up, which
        // then finds a user again, spares the copy and still empties the queue.
        QLR_MaterialManager::RetainFallbackMaterial(fallback);
        QLR_MaterialManager::ReleaseFallbackMaterial(fallback);
        QLR_MaterialManager::RetainFallbackMaterial(fallback);
        r.render(camera);
        EXPECT_TRUE(Alive(fallback)) << r.what << ": retained again before the rendering";
        EXPECT_EQ(QLR_MaterialManager::s_FallbackCleanupList->get_Count(), 0);

        // The first release drops the last user and queues the copy; the second queues it once
        // more. The clean-up must cope with the duplicate and destroy the copy a single time.
        QLR_MaterialManager::ReleaseFallbackMaterial(fallback);
        QLR_MaterialManager::ReleaseFallbackMaterial(fallback);
        EXPECT_EQ(QLR_MaterialManager::s_FallbackCleanupList->get_Count(), 2) << "over-released: queued twice";
        r.render(camera);
        EXPECT_FALSE(Alive(fallback)) << r.what;
        // The dictionary keeps removed slots in count and tallies them in freeCount, so the
        // difference is the number of live entries.
        EXPECT_EQ(QLR_MaterialManager::s_FallbackMaterials->count - QLR_MaterialManager::s_FallbackMaterials->freeCount,
                  0);
        // Raises the event once more, so the handler also runs with nothing left to destroy.
        r.render(camera);
    }
}

TEST_F(QLR_MaterialManagerTest, ADroppedReferenceWaitsForAReleaseToRequestTheCleanUp)
{
    Api::Material* base = Stenciled("Base");
    Api::Material* fallbackFont = MaterialOf("Fallback font", {{"_GradientScale", 9.0f}}, {}, Atlas());
    // This material has no _GradientScale, which leads to a plain copy of it instead of a
    // derivation from the base.
    Api::Material* bitmapFont = MaterialOf("Bitmap font", {{"_BitmapPadding", 1.0f}}, {}, Atlas());
    Api::Camera* camera = WrapperOf<Api::Camera>(MakeCamera());
    Api::Material* dropped = Keep(QLR_MaterialManager::AcquireFallbackMaterial(base, fallbackFont));
    Api::Material* plainCopy = Keep(QLR_MaterialManager::AcquireFallbackMaterial(base, bitmapFont));
    EXPECT_NE(plainCopy, dropped) << "another atlas, another key";
    EXPECT_EQ(NativeOf(plainCopy).GetHideFlags(), NativeOf(bitmapFont).GetHideFlags())
        << "a plain copy of the fallback font's material";
    EXPECT_TRUE(NativeOf(plainCopy).HasProperty(ShaderTest::Name("_BitmapPadding")));

    QLR_MaterialManager::RetainFallbackMaterial(dropped);
    // Dropping the last reference queues the material but does not set s_CleanupPending, so the
    // rendering that follows leaves the queue alone.
    QLR_MaterialManager::DropFallbackReference(dropped);
    Api::Camera::FireOnPreRender(camera);
    EXPECT_TRUE(Alive(dropped)) << "queued, but no clean-up was requested";
    // The base is no fallback copy, so no count changes, but the call sets the flag and the next
    // rendering works off what the drop had queued.
    QLR_MaterialManager::ReleaseFallbackMaterial(base);
    EXPECT_TRUE(QLR_MaterialManager::s_CleanupPending) << "an unknown material still requests it";
    Api::Camera::FireOnPreRender(camera);
    EXPECT_FALSE(Alive(dropped));
    // This copy has no user either, yet it survives because the clean-up destroys only queued
    // materials, and it was never retained or released.
    EXPECT_TRUE(Alive(plainCopy));

    // The fallback material's main texture is needed to build the copy, so a material without one
    // raises before anything is cached.
    Api::Material* noAtlas = MaterialOf("No atlas", {{"_GradientScale", 9.0f}});
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_MaterialManager::AcquireFallbackMaterial(base, noAtlas); }),
              "NullReferenceException");
}

TEST_F(QLR_MaterialManagerTest, APresetKeepsTheDestinationsAtlasValues)
{
    Api::Texture2D* atlas = Atlas();
    // Both materials get the same properties, so whatever differs after the copy comes from the
    // values set below: 3 in the preset and 7 in the text material.
    const QuilloTest::Values values = {{"_GradientScale", 0.0f}, {"_TextureWidth", 0.0f}, {"_TextureHeight", 0.0f},
                                       {"_WeightNormal", 0.0f},  {"_WeightBold", 0.0f},   {"_OutlineWidth", 0.0f}};
    Api::Material* preset = MaterialOf("Preset", values, {Ids::GlowKeyword}, Atlas());
    Api::Material* text = MaterialOf("Text", values, {}, atlas);
    for (const auto& [property, value] : values)
    {
        preset->SetFloat(Api::Shader::PropertyToID(torvic_string_new_utf8(property, std::strlen(property))), 3.0f);
        text->SetFloat(Api::Shader::PropertyToID(torvic_string_new_utf8(property, std::strlen(property))), 7.0f);
    }
    QLR_MaterialManager::CopyPresetKeepingAtlas(preset, text);
    EXPECT_EQ(text->get_mainTexture(), atlas);
    // These five values belong to the atlas the text material keeps, so they stay at 7; taking the
    // preset's 3 would pair them with the wrong atlas.
    for (int32_t id :
         {Ids::GradientScaleId, Ids::TextureWidthId, Ids::TextureHeightId, Ids::WeightNormalId, Ids::WeightBoldId})
        EXPECT_EQ(Read(text, id), 7.0f);
    EXPECT_EQ(Read(text, Ids::OutlineWidthId), 3.0f) << "the preset's own values";
    EXPECT_TRUE(NativeOf(text).IsKeywordEnabled("QUILLO_GLOW"));

    // Its outline width of 1 would show up in the text material if it were copied; the 3 from the
    // preset has to remain.
    Api::Material* bitmap = MaterialOf("Bitmap", {{"_OutlineWidth", 1.0f}});
    QLR_MaterialManager::CopyPresetKeepingAtlas(bitmap, text);
    EXPECT_EQ(Read(text, Ids::OutlineWidthId), 3.0f) << "a material without a gradient scale is no preset";
}

TEST_F(QLR_MaterialManagerTest, TheModifierChainIsTheOneTheGraphicsUse)
{
    Api::Material* base = StencilMaterial();
    Api::UI::RawImage* holder = Image("mask");
    holder->set_material(base);
    // The mask sits on the same object as its graphic, so the holder's chain includes the mask
    // itself, while the inside graphic is only affected from above.
    AddScript<Api::UI::Mask>(ObjectOf(holder));
    Api::UI::RawImage* inside = Image("inside", &ObjectOf(holder));
    inside->set_material(base);
    // The mask and its own graphic on one object, the inside graphic on the other.
    for (Api::UI::RawImage* graphic : {holder, inside})
    {
        // Comparing with the graphic's own render material checks for the very same shared copy,
        // not just for equal values.
        Api::Material* modified = QLR_MaterialManager::ApplyMaterialModifiers(graphic, base);
        EXPECT_NE(modified, base);
        EXPECT_EQ(modified, graphic->get_renderMaterial());
    }
    Api::Transform* canvas = WrapperOf<Api::GameObject>(*m_CanvasObject)->get_transform();
    // Any component can start the chain, here a transform; with no modifier beside it the material
    // comes back unchanged.
    EXPECT_EQ(QLR_MaterialManager::ApplyMaterialModifiers(canvas, base), base) << "no modifier on the object";
    // Null passes through as null, even on an object that does have modifiers.
    EXPECT_EQ(QLR_MaterialManager::ApplyMaterialModifiers(holder, nullptr), nullptr);
}
} // namespace QLR_MaterialManagerTests
