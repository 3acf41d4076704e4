/*
 * Checks how an Animator is stored and what its defaults are, on instances that belong to no game
 * object. Global set-up starts the renderer test runtime with the Animator test classes before the
 * tests run and stops it after them. The tests then look at the type tree, copy one Animator into
 * another through a stream, read layouts of several versions and reset changed fields. Every
 * Animator comes from the fixture's Make and is destroyed in its TearDown.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class AnimatorEnvironment : public testing::Environment
{
  public:
    void SetUp() override { StartRendererTestRuntime(RegisterAnimatorTestClasses); }
    void TearDown() override { StopRendererTestRuntime(); }
};
// googletest owns the environment and deletes it. The constant exists for its initialiser, which
// registers the environment before main runs the tests.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new AnimatorEnvironment);

constexpr uint32_t kNotEditableMeta = 0x800000;

// Animators outside game objects, for their stored form.
class AnimatorTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // Objects live until the end of the test, so references from several Make calls stay valid
        // together.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }

    Animator& Make()
    {
        Object* object = Object::Produce(nullptr, Animator::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // Listed before Reset, so TearDown already knows the object; Reset then puts the fields at
        // their defaults before a test sees them.
        m_Objects.push_back(object);
        object->Reset();
        return static_cast<Animator&>(*object);
    }

    std::vector<Object*> m_Objects;
};

TEST_F(AnimatorTest, TheTypeTreeIsVersionThreeWithTheFieldsInOrder)
{
    Animator& animator = Make();
    TypeTree tree;
    BuildTypeTreeForObject(animator, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
    EXPECT_STREQ(tree.Root().GetName(), "Base");
    EXPECT_STREQ(tree.Root().GetType(), "Animator");
    struct Field
    {
        const char* name;
        const char* type;
        bool notEditable;
    };
    const Field expected[] = {
        {"m_Avatar", "PPtr<Avatar>", false},
        {"m_Controller", "PPtr<RuntimeAnimatorController>", false},
        {"m_CullingMode", "int", false},
        {"m_UpdateMode", "int", false},
        {"m_ApplyRootMotion", "bool", true},
        {"m_LinearVelocityBlending", "bool", true},
        {"m_HasTransformHierarchy", "bool", true},
        {"m_AllowConstantClipSamplingOptimization", "bool", true},
        {"m_KeepAnimatorControllerStateOnDisable", "bool", true},
    };
    // The behaviour's fields come first.
    TypeTreeIterator child = tree.Root().Children();
    // Skips the fields of the base behaviour. If m_Avatar is missing, the loop ends on a null
    // iterator, which the first ASSERT below reports.
    while (!child.IsNull() && std::strcmp(child.GetName(), "m_Avatar") != 0)
        child = child.Next();
    for (const Field& field : expected)
    {
        ASSERT_FALSE(child.IsNull()) << field.name;
        EXPECT_STREQ(child.GetName(), field.name);
        EXPECT_STREQ(child.GetType(), field.type) << field.name;
        // The mask picks out one bit, so other meta flags on a field do not affect the result.
        EXPECT_EQ((child.GetNode().m_MetaFlag & kNotEditableMeta) != 0, field.notEditable) << field.name;
        child = child.Next();
    }
    // Nothing may follow the list, so a field added to the Animator's stored form has to be added
    // above too.
    EXPECT_TRUE(child.IsNull());
}

TEST_F(AnimatorTest, FieldsRoundTripThroughTheStream)
{
    Animator& source = Make();
    // Values such as the culling mode, the update mode and the hierarchy flag differ from the
    // defaults the copy starts with, so leaving one of them out of the transfer shows up.
    source.m_Avatar = 42;
    source.m_Controller = 77;
    source.m_CullingMode = Animator::kCullCompletely;
    source.m_UpdateMode = kAnimatorUpdateUnscaledTime;
    source.m_ApplyRootMotion = true;
    source.m_LinearVelocityBlending = true;
    source.m_HasTransformHierarchy = false;
    source.m_AllowConstantClipSamplingOptimization = false;
    source.m_KeepAnimatorControllerStateOnDisable = true;
    Animator& copy = Make();
    const StreamCopyResult sizes = CopyObjectThroughStream(source, copy);
    EXPECT_EQ(sizes.written, sizes.consumed);
    EXPECT_EQ(copy.m_Avatar, 42);
    EXPECT_EQ(copy.m_Controller, 77);
    EXPECT_EQ(copy.m_CullingMode, Animator::kCullCompletely);
    EXPECT_EQ(copy.m_UpdateMode, kAnimatorUpdateUnscaledTime);
    EXPECT_TRUE(copy.m_ApplyRootMotion);
    EXPECT_TRUE(copy.m_LinearVelocityBlending);
    EXPECT_FALSE(copy.m_HasTransformHierarchy);
    EXPECT_FALSE(copy.m_AllowConstantClipSamplingOptimization);
    EXPECT_TRUE(copy.m_KeepAnimatorControllerStateOnDisable);
}

TEST_F(AnimatorTest, OlderVersionsChooseTheUpdateModeWithTheirPhysicsBool)
{
    struct Case
    {
        int32_t version;
        bool animatePhysics;
        // A value of -1 leaves m_UpdateMode out of the stored data altogether.
        int32_t storedUpdateMode;
        int32_t expectedUpdateMode;
    };
    // Version 3 has no such bool: a stray one is not read.
    const Case cases[] = {
        {1, true, -1, kAnimatorUpdateAnimatePhysics},
        {2, true, -1, kAnimatorUpdateAnimatePhysics},
        {2, false, -1, kAnimatorUpdateNormal},
        {3, true, kAnimatorUpdateUnscaledTime, kAnimatorUpdateUnscaledTime},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        bool animatePhysics = c.animatePhysics;
        int32_t cullingMode = Animator::kCullUpdateTransforms;
        int32_t updateMode = c.storedUpdateMode;
        const StoredLayout stored = MakeStoredLayout("Animator", c.version,
                                                     [&](auto& transfer)
                                                     {
                                                         transfer.Transfer("m_CullingMode", cullingMode);
                                                         if (updateMode >= 0)
                                                             transfer.Transfer("m_UpdateMode", updateMode);
                                                         transfer.Transfer("m_AnimatePhysics", animatePhysics);
                                                         transfer.Align();
                                                     });
        Animator& animator = Make();
        // Starts from a mode that the old versions must replace: for version 2 with the bool
        // false, no m_UpdateMode is stored, and the result must be Normal and not the UnscaledTime
        // left here.
        animator.m_UpdateMode = kAnimatorUpdateUnscaledTime;
        ReadStoredLayout(stored, animator);
        EXPECT_EQ(animator.m_CullingMode, Animator::kCullUpdateTransforms);
        EXPECT_EQ(animator.m_UpdateMode, c.expectedUpdateMode);
        // The physics mode goes with graph phase 0; the other two modes tested here go with phase
        // 3.
        EXPECT_EQ(animator.GetGraphUpdatePhase(), c.expectedUpdateMode == kAnimatorUpdateAnimatePhysics ? 0 : 3);
    }
}

TEST_F(AnimatorTest, ResetRestoresTheDefaults)
{
    Animator& animator = Make();
    animator.m_CullingMode = Animator::kCullCompletely;
    animator.m_UpdateMode = kAnimatorUpdateAnimatePhysics;
    animator.m_ApplyRootMotion = true;
    animator.m_HasTransformHierarchy = false;
    animator.m_KeepAnimatorControllerStateOnDisable = true;
    // All five fields now differ from their defaults, so no expectation below can pass by Reset
    // leaving a field alone.
    animator.Reset();
    EXPECT_EQ(animator.m_CullingMode, Animator::kAlwaysAnimate);
    EXPECT_EQ(animator.m_UpdateMode, kAnimatorUpdateNormal);
    EXPECT_FALSE(animator.m_ApplyRootMotion);
    EXPECT_TRUE(animator.m_HasTransformHierarchy);
    EXPECT_FALSE(animator.m_KeepAnimatorControllerStateOnDisable);
}
} // namespace
