/*
 * Tests the blend-shape binding through a RecordingAnimation that stands in for the animation
 * module and keeps the binding it is given. Each test reaches the binding through the module's
 * interface, as animation code would, and applies it to renderers whose mesh has two named
 * channels or to renderers without a mesh. Setup and teardown register and unregister around every
 * test, so the global binding object does not carry over.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BlendShapePropertyBinding.h"

#include "Runtime/Animation/RecordingAnimation.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The runtime is started by the skinned mesh renderer tests' environment.
class BlendShapePropertyBindingTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The module must be in place before registration, which does nothing without one.
        SetIAnimation(&animation);
        RegisterBlendShapeAnimationBinding();
        ASSERT_NE(animation.binding, nullptr);
    }
    void TearDown() override
    {
        // Unregisters while the module is still set; in the other order the recorder would not be
        // told to drop the binding.
        UnregisterBlendShapeAnimationBinding();
        SetIAnimation(nullptr);
    }

    // A renderer whose mesh has the channels Blink and Smile.
    SkinnedMeshRenderer& MakeRenderer(bool withMesh = true)
    {
        GameObject& gameObject = objects.MakeGameObject("Face");
        auto& renderer = objects.Add<SkinnedMeshRenderer>(gameObject);
        if (!withMesh)
            return renderer;
        Mesh& mesh = objects.MakeObject<Mesh>();
        const Vector3f position(0, 0, 0);
        mesh.SetVertices(&position, 1);
        BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
        for (const char* name : {"Blink", "Smile"})
        {
            MeshBlendShapeChannel channel;
            channel.name.assign(name, kMemGeometry);
            // Built with the same CRC steps as GenerateBinding, since binding compares hashes and
            // not names.
            channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
            // Read before the shape is appended below, so Blink gets frame 0 and Smile frame 1.
            channel.frameIndex = static_cast<int32_t>(shapes.shapes.size());
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
            shapes.shapes.push_back(MeshBlendShape{});
            shapes.fullWeights.push_back(100.0f);
        }
        renderer.SetMesh(mesh.GetInstanceID());
        return renderer;
    }

    RecordingAnimation animation;
    RendererTestObjects objects;
};
} // namespace

TEST_F(BlendShapePropertyBindingTest, ChannelNamesBindByTheirHashAndDriveTheWeights)
{
    EXPECT_EQ(animation.registeredType, SkinnedMeshRenderer::GetClassType());
    EXPECT_EQ(animation.bindingKind, 20);
    const IAnimationBinding& binding = *animation.binding;
    SkinnedMeshRenderer& renderer = MakeRenderer();

    GenericBinding generated;
    ASSERT_TRUE(binding.GenerateBinding(EngineString("blendShape.Smile"), false, generated));
    // Starts at index 0, so the 1 expected for Smile shows that BindValue wrote the index.
    BoundCurve bound{&renderer, 0};
    EXPECT_EQ(binding.BindValue(&renderer, generated, bound.boundIndex), &BuiltinType::Float);
    EXPECT_EQ(bound.boundIndex, 1u);
    // Writes through the binding and reads back both from the renderer and through the binding, so
    // the two must address the same channel.
    binding.SetFloatValue(bound, 60.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 60.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 60.0f);
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);

    GenericBinding unknown;
    // Generating looks at the prefix alone, so a name that no channel has, or none at all, is
    // accepted; the missing channel shows up as a null type from BindValue.
    ASSERT_TRUE(binding.GenerateBinding(EngineString("blendShape.Frown"), false, unknown));
    uint32_t index = 7;
    EXPECT_EQ(binding.BindValue(&renderer, unknown, index), nullptr);
    EXPECT_TRUE(binding.GenerateBinding(EngineString("blendShape."), false, unknown));

    GenericBinding refused;
    // Three separate refusals: the prefix is case-sensitive, object-reference curves are turned
    // down even with a good name, and "blend" is shorter than the prefix.
    EXPECT_FALSE(binding.GenerateBinding(EngineString("BlendShape.Smile"), false, refused));
    EXPECT_FALSE(binding.GenerateBinding(EngineString("blendShape.Smile"), true, refused));
    EXPECT_FALSE(binding.GenerateBinding(EngineString("blend"), false, refused));
    SkinnedMeshRenderer& bare = MakeRenderer(false);
    EXPECT_EQ(binding.BindValue(&bare, generated, index), nullptr);
}

TEST_F(BlendShapePropertyBindingTest, SerializedPathsAndCurveAttributesConvertBothWays)
{
    const IAnimationBinding& binding = *animation.binding;
    SkinnedMeshRenderer& renderer = MakeRenderer();
    struct Case
    {
        const char* path;
        const char* attribute;
    };
    // The mesh has channels 0 and 1. A blank before the number is skipped, -1 gives the prefix
    // without a name, and 5 is past the end. The last two paths fail the prefix comparison before
    // any number is parsed.
    const Case cases[] = {
        {"m_BlendShapeWeights.Array.data[1]", "blendShape.Smile"},
        {"m_BlendShapeWeights.Array.data[ 0]", "blendShape.Blink"},
        {"m_BlendShapeWeights.Array.data[-1]", "blendShape."},
        {"m_BlendShapeWeights.Array.data[5]", ""},
        {"m_BlendShapeWeights.Array.size", ""},
        {"m_Quality", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(binding.SerializedPropertyPathToCurveAttribute(&renderer, c.path).c_str(), c.attribute) << c.path;
    // Index 0 is well formed, but without a mesh there is no channel name to return.
    SkinnedMeshRenderer& bare = MakeRenderer(false);
    EXPECT_STREQ(binding.SerializedPropertyPathToCurveAttribute(&bare, "m_BlendShapeWeights.Array.data[0]").c_str(),
                 "");
    // Index 3 is beyond the two channels and still converts, because this direction just prints
    // the index.
    EXPECT_STREQ(binding.CurveAttributeToSerializedPropertyPath(BoundCurve{&renderer, 3}).c_str(),
                 "m_BlendShapeWeights.Array.data[3]");
}
