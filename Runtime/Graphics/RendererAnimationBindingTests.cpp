/*
 * Drives both renderer bindings through a fake animation module that records what is registered.
 * Each test starts with the pair registered, looks one binding up by kind, turns a property path
 * into a bound curve with Bind, then writes and reads values through the binding interface and
 * compares them with the renderer's own state. TearDown destroys the bindings while the fake is
 * still installed, so that it sees them go.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererTestSupport.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Keeps every binding registered, by kind.
class BindingsByKind : public IAnimation
{
  public:
    void RegisterBinding(const RuntimeType* type, int32_t kind, IAnimationBinding* binding) override
    {
        EXPECT_EQ(type, Renderer::GetClassType());
        // A repeated kind would overwrite its entry, so the size of 2 checked in SetUp also shows
        // that the two kinds differ.
        bindings[kind] = binding;
    }
    void UnregisterBinding(const RuntimeType*, int32_t kind) override { bindings.erase(kind); }

    std::map<int32_t, IAnimationBinding*> bindings;
};

// The runtime is started by the renderer tests' environment.
class RendererAnimationBindingTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The fake must be installed first, as registration does nothing without an animation
        // module.
        SetIAnimation(&animation);
        Renderer::RegisterAnimationBindings();
        ASSERT_EQ(animation.bindings.size(), 2u);
    }
    void TearDown() override
    {
        Renderer::DestroyAnimationBindings();
        EXPECT_TRUE(animation.bindings.empty());
        SetIAnimation(nullptr);
    }
    PlainTestRenderer& MakeRenderer() { return objects.Add<PlainTestRenderer>(objects.MakeGameObject("Animated")); }
    // Runs the two binding steps in order: the path becomes a generic binding, then BindValue
    // fills in the bound index and names the value type.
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
    renderer.SetMaterialCount(2);
    const BoundCurve second = Bind(slots, renderer, "m_Materials.Array.data[1]", true, Material::GetClassType());
    EXPECT_EQ(second.boundIndex, 1u);
    slots.SetPPtrValue(second, 4242);
    EXPECT_EQ(renderer.GetMaterial(1), 4242);
    EXPECT_EQ(slots.GetPPtrValue(second), 4242);
    EXPECT_EQ(slots.GetFloatValue(second), 0.0f);

    // Slot 2 is one past the end of two slots. Binding still succeeds, because the path alone
    // decides it; the write is then dropped, the read gives 0 and the material array does not
    // grow.
    const BoundCurve third = Bind(slots, renderer, "m_Materials.Array.data[2]", true, Material::GetClassType());
    slots.SetPPtrValue(third, 99);
    EXPECT_EQ(slots.GetPPtrValue(third), 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);

    GenericBinding refused;
    // Each path fails a different check: the slot number -1, the missing closing bracket, and the
    // wrong prefix.
    for (const char* attribute : {"m_Materials.Array.data[-1]", "m_Materials.Array.data[1", "m_Materials.Array.size]"})
        EXPECT_FALSE(slots.GenerateBinding(EngineString(attribute), true, refused)) << attribute;
    // The path is valid here, but the curve does not carry object references.
    EXPECT_FALSE(slots.GenerateBinding(EngineString("m_Materials.Array.data[0]"), false, refused));
}

TEST_F(RendererAnimationBindingTest, SortingOrderRoundsAndReceiveShadowsFollowsTheValue)
{
    const IAnimationBinding& properties = *animation.bindings.at(kRendererBindingProperties);
    PlainTestRenderer& renderer = MakeRenderer();
    const BoundCurve order = Bind(properties, renderer, "m_SortingOrder", false, &BuiltinType::Float);
    // The halves show the direction of rounding: 2.5 goes up to 3 and -2.5 goes up to -2, while
    // -2.6 is nearer to -3.
    const struct
    {
        float value;
        int16_t expected;
    } cases[] = {{2.5f, 3}, {-2.5f, -2}, {-2.6f, -3}, {0.4f, 0}, {-0.4f, 0}, {7.49f, 7}};
    for (const auto& c : cases)
    {
        properties.SetFloatValue(order, c.value);
        EXPECT_EQ(renderer.GetSortingOrder(), c.expected) << c.value;
        EXPECT_EQ(properties.GetFloatValue(order), float(c.expected));
    }

    const BoundCurve shadows = Bind(properties, renderer, "m_ReceiveShadows", false, &BuiltinType::Float);
    // 0.0005 lies inside the dead zone around zero and -0.5 outside it; the sign plays no part,
    // and the value reads back as 1, not -0.5.
    properties.SetFloatValue(shadows, 0.0005f);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(properties.GetFloatValue(shadows), 0.0f);
    properties.SetFloatValue(shadows, -0.5f);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_EQ(properties.GetFloatValue(shadows), 1.0f);
}
