/*
 * Takes the renderer's animation bindings through the steps a clip would: a path becomes a
 * GenericBinding, BindValue turns that into a BoundCurve aimed at one renderer, and the curve is
 * then read and written through IAnimationBinding. The bindings come from the real registration
 * call, caught by a fake animation module that the fixture installs before each test and takes out
 * after it. A second fake plays the realtime GI runtime and is installed only by the emission
 * test.
 */
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/IEnlighten.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Keeps every binding registered, by kind.
class BindingsByKind : public IAnimation
{
  public:
    void RegisterBindingInterface(const RuntimeType* type, int32_t kind, IAnimationBinding* binding) override
    {
        EXPECT_EQ(type, Renderer::GetClassType());
        // Two bindings registered under one kind would share an entry here, so the count check in
        // SetUp catches that as well as a missing registration.
        bindings[kind] = binding;
    }
    void UnregisterBinding(const RuntimeType*, int32_t kind) override { bindings.erase(kind); }
    bool MapBoneHashesToSkeletonIndices(Vorun::Component*, const uint32_t*, int32_t, int16_t*) override
    {
        return false;
    }
    JobFence* GetAnimatorJobFence(Vorun::Component*) override { return nullptr; }

    std::map<int32_t, IAnimationBinding*> bindings;
};

// Records the emission colours the realtime GI runtime receives.
class EmissionRecorder : public IEnlighten
{
  public:
    bool SetRendererEmissiveColour(Renderer& renderer, const ColorRGBAf& colour) override
    {
        // The colour is copied into the notice but the renderer is kept by address, so compare it
        // while the renderer still exists.
        received.push_back({&renderer, colour});
        return true;
    }
    int32_t QueueRendererAlbedoUpdate(int32_t) override { return 0; }
    void LoadSceneGI(int32_t, int32_t) override {}
    void LoadGIData(int32_t, bool, const std::string&) override {}
    bool PreloadSceneGI(int32_t, int32_t, LightmapSettings&, int32_t) override { return true; }
    void QueueAllAlbedoUpdates() override {}
    void InvalidateEnvironment() override {}
    void SuspendForSceneLoad() override {}
    void ReservedSlot() override {}
    struct Notice
    {
        Renderer* renderer;
        ColorRGBAf colour;
    };
    std::vector<Notice> received;
};

// The runtime is started by the renderer tests' environment.
class RendererAnimationBindingTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The module has to be in place first: registration hands the bindings to whatever module
        // is installed at that moment.
        SetIAnimation(&animation);
        Renderer::RegisterAnimationBindings();
        ASSERT_EQ(animation.bindings.size(), 3u);
    }
    void TearDown() override
    {
        // The fake stays installed until the bindings are destroyed, because the unregister calls
        // must reach it to empty the map.
        Renderer::DestroyAnimationBindings();
        EXPECT_TRUE(animation.bindings.empty());
        SetIAnimation(nullptr);
    }
    PlainTestRenderer& MakeRenderer() { return objects.Add<PlainTestRenderer>(objects.MakeGameObject("Animated")); }
    // Runs both binding steps and returns the curve ready for use. The checks are non-fatal, so a
    // refused path still yields a curve and the test carries on with it.
    BoundCurve Bind(const IAnimationBinding& binding, Renderer& renderer, const char* attribute, bool pptr,
                    const RuntimeType* expectedType)
    {
        GenericBinding generated;
        BoundCurve bound{&renderer, 0};
        EXPECT_TRUE(binding.GenerateBinding(EngineString(attribute), pptr, generated)) << attribute;
        EXPECT_EQ(binding.BindValue(&renderer, generated, bound.boundIndex), expectedType) << attribute;
        return bound;
    }

    BindingsByKind animation;
    RendererTestObjects objects;
};
} // namespace

TEST_F(RendererAnimationBindingTest, MaterialSlotCurvesWriteOnlyExistingSlots)
{
    const IAnimationBinding& slots = *animation.bindings.at(kRendererBindingMaterialSlot);
    PlainTestRenderer& renderer = MakeRenderer();
    // With two slots, index 1 is the last valid one and index 2 the first past the end.
    renderer.SetMaterialCount(2);
    const BoundCurve second = Bind(slots, renderer, "m_Materials.Array.data[1]", true, Material::GetClassType());
    EXPECT_EQ(second.boundIndex, 1u);
    // No material is made for 4242: the slot keeps the instance ID as given, and both reads return
    // that number.
    slots.SetPPtrValue(second, 4242);
    EXPECT_EQ(renderer.GetMaterial(1), 4242);
    EXPECT_EQ(slots.GetPPtrValue(second), 4242);
    EXPECT_EQ(slots.GetFloatValue(second), 0.0f);

    // Binding a slot past the end succeeds; the range matters only when the curve is written or
    // read.
    const BoundCurve third = Bind(slots, renderer, "m_Materials.Array.data[2]", true, Material::GetClassType());
    slots.SetPPtrValue(third, 99);
    EXPECT_EQ(slots.GetPPtrValue(third), 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);

    GenericBinding refused;
    // Refused in turn for an index of -1, a missing closing bracket and a different array path.
    for (const char* attribute : {"m_Materials.Array.data[-1]", "m_Materials.Array.data[1", "m_Materials.Array.size]"})
        EXPECT_FALSE(slots.GenerateBinding(EngineString(attribute), true, refused)) << attribute;
    EXPECT_FALSE(slots.GenerateBinding(EngineString("m_Materials.Array.data[0]"), false, refused));
}

TEST_F(RendererAnimationBindingTest, SortingOrderRoundsAndReceiveShadowsFollowsTheValue)
{
    const IAnimationBinding& properties = *animation.bindings.at(kRendererBindingProperties);
    PlainTestRenderer& renderer = MakeRenderer();
    const BoundCurve order = Bind(properties, renderer, "m_SortingOrder", false, &BuiltinType::Float);
    // The expected orders agree with floor(value + 0.5): 2.5 gives floor(3.0) = 3, -2.5 gives
    // floor(-2.0) = -2 and -2.6 gives floor(-2.1) = -3.
    const struct
    {
        float value;
        int16_t expected;
    } cases[] = {{2.5f, 3}, {-2.5f, -2}, {-2.6f, -3}, {0.4f, 0}, {-0.4f, 0}, {7.49f, 7}};
    for (const auto& c : cases)
    {
        properties.SetFloatValue(order, c.value);
        EXPECT_EQ(renderer.GetSortingOrder(), c.expected) << c.value;
        // Reading gives back the stored integer, not the value written: after 7.49 the curve reads
        // 7.
        EXPECT_EQ(properties.GetFloatValue(order), float(c.expected));
    }

    const BoundCurve shadows = Bind(properties, renderer, "m_ReceiveShadows", false, &BuiltinType::Float);
    // A value this close to zero counts as off, while -0.5 counts as on, so distance from zero
    // decides and not the sign. Reads return exactly 0 or 1.
    properties.SetFloatValue(shadows, 0.0005f);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(properties.GetFloatValue(shadows), 0.0f);
    properties.SetFloatValue(shadows, -0.5f);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_EQ(properties.GetFloatValue(shadows), 1.0f);
}

TEST_F(RendererAnimationBindingTest, MaterialPropertyPathsBindTheirKindComponentAndNameHash)
{
    const IAnimationBinding& properties = *animation.bindings.at(kRendererBindingMaterialProperty);
    using Binding = RendererMaterialAnimationBinding;
    // The component letter alone picks the kind, since no material is involved: "a" and "w" are
    // both component 3 but differ in kind. For "_Tint.a", kind 1 and component 3 make the top four
    // bits 0111; for "_Offset.y", kind 0 and component 1 make them 0001.
    const struct
    {
        const char* path;
        const char* name;
        uint32_t kind;
        uint32_t component;
    } bound[] = {{"material._Glow", "_Glow", Binding::kFloat, 0},
                 {"material._Tint.a", "_Tint", Binding::kColorComponent, 3},
                 {"material._Tint.g", "_Tint", Binding::kColorComponent, 1},
                 {"material._Offset.y", "_Offset", Binding::kVectorComponent, 1},
                 {"material._Offset.w", "_Offset", Binding::kVectorComponent, 3}};
    PlainTestRenderer& renderer = MakeRenderer();
    for (const auto& each : bound)
    {
        GenericBinding generated;
        ASSERT_TRUE(properties.GenerateBinding(EngineString(each.path), false, generated)) << each.path;
        EXPECT_EQ(generated.attribute & Binding::kNameMask, GetPropertyNameHash(each.name)) << each.path;
        EXPECT_EQ(generated.attribute >> Binding::kKindShift, each.kind) << each.path;
        // The kind sits above the component, so it has to be masked off here; the kind itself
        // needs only the shift.
        EXPECT_EQ((generated.attribute >> Binding::kComponentShift) & 3, each.component) << each.path;
        // Binding resolves the hash to the registered name's id.
        uint32_t value = 0;
        EXPECT_EQ(properties.BindValue(&renderer, generated, value), &BuiltinType::Float);
        EXPECT_EQ(value & Binding::kNameMask, static_cast<uint32_t>(FastPropertyName(each.name).index)) << each.path;
        // Compares the top four bits alone, which must survive when the hash below them is
        // replaced by the id.
        EXPECT_EQ(value & ~Binding::kNameMask, generated.attribute & ~Binding::kNameMask) << each.path;
    }
    GenericBinding refused;
    // In turn: an unknown letter, two letters, an empty component, a wrong prefix and no prefix at
    // all.
    for (const char* path : {"material._Tint.q", "material._Tint.rg", "material._Tint.", "materials._Tint", "_Tint"})
        EXPECT_FALSE(properties.GenerateBinding(EngineString(path), false, refused)) << path;
    EXPECT_FALSE(properties.GenerateBinding(EngineString("material._Glow"), true, refused));
}

TEST_F(RendererAnimationBindingTest, MaterialPropertiesReadFromTheBlockThenTheMaterialsAndWriteToTheBlock)
{
    const IAnimationBinding& properties = *animation.bindings.at(kRendererBindingMaterialProperty);
    PlainTestRenderer& renderer = MakeRenderer();
    Material& plain = objects.MakeObject<Material>();
    Material& tinted = objects.MakeObject<Material>();
    tinted.SetColor(FastPropertyName("_Tint"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    tinted.SetFloat(FastPropertyName("_Glow"), 3.0f);
    // Slot 0 is left unset and nothing is set on the material in slot 1, so a read has to pass
    // both to find the values in slot 2.
    renderer.SetMaterialCount(3);
    renderer.StoreMaterial(plain.GetInstanceID(), 1);
    renderer.StoreMaterial(tinted.GetInstanceID(), 2);

    const BoundCurve green = Bind(properties, renderer, "material._Tint.g", false, &BuiltinType::Float);
    const BoundCurve glow = Bind(properties, renderer, "material._Glow", false, &BuiltinType::Float);
    const BoundCurve missing = Bind(properties, renderer, "material._NotOnAnyMaterial", false, &BuiltinType::Float);
    EXPECT_FLOAT_EQ(properties.GetFloatValue(green), 0.5f);
    EXPECT_FLOAT_EQ(properties.GetFloatValue(glow), 3.0f);
    EXPECT_EQ(properties.GetFloatValue(missing), 0.0f);
    // Reading must not create a block, otherwise merely sampling a renderer would give it
    // overrides.
    EXPECT_EQ(renderer.GetPropertyBlock(), nullptr);

    properties.SetFloatValue(glow, 5.0f);
    // Only green is written, yet the block stores a whole colour: it becomes (0.25, 0.125, 0.75,
    // 1), which is why blue reads 0.75 below and not 0.
    properties.SetFloatValue(green, 0.125f);
    const ShaderPropertySheet* block = renderer.GetPropertyBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(properties.GetFloatValue(glow), 5.0f);
    EXPECT_NEAR(properties.GetFloatValue(green), 0.125f, 1e-5f);
    // The other components start from the material's colour; the material is unchanged.
    const BoundCurve blue = Bind(properties, renderer, "material._Tint.b", false, &BuiltinType::Float);
    EXPECT_NEAR(properties.GetFloatValue(blue), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(tinted.GetFloat(FastPropertyName("_Glow")), 3.0f);
}

TEST_F(RendererAnimationBindingTest, OnlyTheBlueComponentOfTheEmissionColourNotifiesTheRealtimeGI)
{
    EmissionRecorder gi;
    SetIEnlighten(&gi);
    const IAnimationBinding& properties = *animation.bindings.at(kRendererBindingMaterialProperty);
    PlainTestRenderer& lit = MakeRenderer();
    // The second argument is the realtime index; setting it is what makes this renderer eligible
    // for notices, while the other one keeps its defaults.
    lit.SetLightmapIndices(0xFFFF, 3);
    PlainTestRenderer& unlit = MakeRenderer();
    const BoundCurve red = Bind(properties, lit, "material._EmissionColor.r", false, &BuiltinType::Float);
    BoundCurve blue = Bind(properties, lit, "material._EmissionColor.b", false, &BuiltinType::Float);
    // Red goes into the block silently. The later blue write sends the block's whole colour, so
    // the single notice carries red 0.5 as well as blue 0.25.
    properties.SetFloatValue(red, 0.5f);
    EXPECT_TRUE(gi.received.empty());
    properties.SetFloatValue(blue, 0.25f);
    ASSERT_EQ(gi.received.size(), 1u);
    EXPECT_EQ(gi.received[0].renderer, &lit);
    EXPECT_NEAR(gi.received[0].colour.r, 0.5f, 1e-5f);
    EXPECT_NEAR(gi.received[0].colour.b, 0.25f, 1e-5f);
    // A renderer without a realtime lightmap, or a vector curve's z of another name, does not.
    blue.targetObject = &unlit;
    // The bound index holds name, component and kind but no renderer, so the same curve works on
    // another target.
    properties.SetFloatValue(blue, 0.75f);
    // "z" and "b" are the same component number, so the component alone must not trigger a notice.
    const BoundCurve otherZ = Bind(properties, lit, "material._Offset.z", false, &BuiltinType::Float);
    properties.SetFloatValue(otherZ, 1.0f);
    EXPECT_EQ(gi.received.size(), 1u);
    // Uninstalled before the recorder goes out of scope. The write that follows also shows that a
    // missing runtime is tolerated.
    SetIEnlighten(nullptr);
    properties.SetFloatValue(Bind(properties, lit, "material._EmissionColor.b", false, &BuiltinType::Float), 0.1f);
    EXPECT_EQ(gi.received.size(), 1u);
}
