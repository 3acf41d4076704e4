/*
 * Drives the bind output through build, default reading, writes and destruction on a three-level
 * Character/Hips/Spine scene that the fixture makes anew for each test. A TestSet supplies three
 * animated curves and one constant curve, and the height passed to it decides whether the constant
 * matches what is already there. The variant with transforms is compared with the scene, the
 * optimised variant with an avatar's default pose. Integer defaults are read through an output put
 * together by hand. Where a test ends on a live count of zero, everything taken from the recording
 * allocator has been given back.
 */
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"

#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Bindings/NamedTransformTest.h"
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace vintral;

namespace
{
// Hashes a path below the root, such as Hips/Spine, or a bare name; the terminating zero stays out
// of the hash.
uint32_t Crc(const char* text) { return CRC32(text, std::strlen(text)); }

// A clip set over Character/Hips/Spine: Hips's rotation, the root's position and the root's
// scale animated, then Spine's position held at `spineY`. The values follow the set's order:
// transforms last, each with its index inside its section.
struct TestSet
{
    // Declared first, so it is ready when the constructor takes the value table from it, and
    // destroyed last.
    memory::ChainedAllocator blob{kMemAnimation};
    // Record i describes value entry i of the constructor, so both lists must keep the same order.
    // The constant curve has to come last, because the set splits the two groups by a count.
    TransformBinding transforms[4] = {{Crc("Hips"), kBindQuaternionRotation},
                                      {0, kBindPosition},
                                      {0, kBindScale},
                                      {Crc("Hips/Spine"), kBindPosition}};
    // The x, y and z of the one constant curve, Spine's position.
    float constants[3] = {0.0f, 0.0f, 0.0f};
    ClipBindingTable table;
    AnimationSetBindings set;

    // The set is left pointing at this object's own members, so a TestSet must stay where it was
    // built and outlive the outputs bound from it.
    explicit TestSet(float spineY)
    {
        constants[1] = spineY;
        // The type passed here does not last: all four entries are overwritten by the copy below.
        ValueArrayConstant* values = NewValueArrayConstant(kLastType, 4, blob);
        // The last number counts within one section. The root's position has position 0, so
        // Spine's gets 1, while the rotation and the scale each start their own section at 0.
        const ValueConstant entries[] = {{Crc("Hips"), kQuaternionType, 0},
                                         {0, kPositionType, 0},
                                         {0, kScaleType, 0},
                                         {Crc("Hips/Spine"), kPositionType, 1}};
        std::copy(std::begin(entries), std::end(entries), values->m_ValueArray.Get());
        table.m_Bindings = values;
        set.m_ClipSet = &table;
        set.m_AnimatedTransformCount = 3;
        set.m_TransformBindingCount = 4;
        set.m_TransformBindings = transforms;
        // Counts floats, not curves: one position curve takes three.
        set.m_ConstantValueCount = 3;
        set.m_ConstantValues = constants;
    }
};

// Holds the scene and the allocator that the tests share; a test that destroys a transform must
// not use its pointer afterwards.
class AnimatorBindOutputTest : public NamedTransformTest
{
  protected:
    // The values are picked to be recognised later. Hips's rotation has length 1 (0.36 + 0.64), so
    // normalising leaves it as it is, and Spine's height of 1 is what the constant curve is
    // compared with.
    void SetUp() override
    {
        NamedTransformTest::SetUp();
        root = &Named("Character", nullptr);
        hips = &Named("Hips", root);
        spine = &Named("Spine", hips);
        spine->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        hips->SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
        root->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    }

    // Puts the flags in a known state, so that a flag found set later comes from the write under
    // test.
    static void ClearChanged(std::initializer_list<Transform*> transforms)
    {
        for (Transform* transform : transforms)
            transform->SetHasChanged(false);
    }

    Transform* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    memory::RecordingAllocator allocator;
};

// Each case builds an output, checks its records and defaults, writes the root in four ways and
// destroys the output. The scene must be put back at the end of a case, since the next one binds
// and compares against it again.
TEST_F(AnimatorBindOutputTest, TransformCurvesBindTheirTransformsAndTheRootValues)
{
    struct Case
    {
        const char* name;
        float spineY;
        bool bindConstantCurves;
        uint64_t kept;
        uint8_t allConstantsDropped;
    };
    // The height 1.000005 is 5e-6 away from the scene's 1, inside the tolerance, so three curves
    // stay; 1.5 is 0.5 away and all four stay. With constants always bound, even an equal value is
    // kept.
    const Case cases[] = {
        {"the scene holds the constant", 1.0f, true, 3, 1},
        {"within 1e-5", 1.000005f, true, 3, 1},
        {"the constant differs", 1.5f, true, 4, 0},
        {"constants always bound", 1.0f, false, 4, 0},
    };
    for (const Case& c : cases)
    {
        TestSet test(c.spineY);
        AnimatorBindOutput* output =
            BuildBindOutputWithTransforms(test.set, *root, nullptr, c.bindConstantCurves, allocator);
        ASSERT_NE(output, nullptr) << c.name;
        ASSERT_EQ(output->transformBindingCount, c.kept) << c.name;
        EXPECT_EQ(output->allConstantsDropped, c.allConstantsDropped) << c.name;
        EXPECT_EQ(output->layout->valueConstant->m_Count, uint32_t(c.kept)) << c.name;
        // In the order of the set's curves. With three kept, the loop ends before Spine, whose
        // record does not exist then.
        const Transform* targets[] = {hips, root, root, spine};
        const int32_t indices[] = {0, 0, 0, 1};
        for (uint64_t i = 0; i < c.kept; ++i)
        {
            EXPECT_EQ(output->transformBindings[i].target, targets[i]) << c.name << " " << i;
            EXPECT_EQ(output->transformBindings[i].valueIndex, indices[i]) << c.name << " " << i;
        }
        // The set has no rotation curve for the root, and Hips's rotation does not stand in for
        // one, hence the -1 between two valid indices.
        EXPECT_EQ(output->rootPositionIndex, 0) << c.name;
        EXPECT_EQ(output->rootRotationIndex, -1) << c.name;
        EXPECT_EQ(output->rootScaleIndex, 0) << c.name;
        EXPECT_TRUE(HasRootTransformValues(*output, false));
        EXPECT_TRUE(HasRootTransformValues(*output, true));

        // The defaults are the scene's values.
        const ValueArray& defaults = *output->layout->defaultValues;
        EXPECT_FLOAT_EQ(defaults.m_QuaternionValues[0].y, 0.6f) << c.name;
        EXPECT_FLOAT_EQ(defaults.m_QuaternionValues[0].w, 0.8f) << c.name;
        EXPECT_FLOAT_EQ(defaults.m_ScaleValues[0].x, 2.0f) << c.name;
        // With the constant left out, the position section ends after the root's entry and index 1
        // must not be read. When kept, the default is the scene's 1 even in the case whose
        // constant is 1.5.
        if (c.kept == 4)
        {
            EXPECT_FLOAT_EQ(defaults.m_PositionValues[1].y, 1.0f) << c.name;
        }

        // The root takes its bound position and scale; root motion keeps its position.
        const Vector3f rootPosition = root->GetLocalPosition();
        // Saved with the position, because the writes below leave the root at scale 4 while the
        // next case expects 2.
        const Vector3f rootScale = root->GetLocalScale();
        for (const bool skip : {true, false})
        {
            for (const bool notify : {true, false})
            {
                // A fresh array per pass, filled from the defaults so that the entries not set
                // below hold sensible values.
                ValueArray* values = NewValueArray(*output->layout->valueConstant, allocator);
                ASSERT_NE(values, nullptr);
                CopyValues(defaults, *values);
                // Reset before each write. Otherwise the last pass would find the (1, 2, 3) of the
                // pass before it and succeed without writing anything.
                root->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
                values->m_PositionValues[0] = float3(1.0f, 2.0f, 3.0f);
                values->m_ScaleValues[0] = float3(4.0f, 4.0f, 4.0f);
                WriteRootTransform(*output, *values, *root, skip, notify);
                FreeValueArray(values, allocator);
                EXPECT_EQ(root->GetLocalPosition(), skip ? Vector3f(9.0f, 9.0f, 9.0f) : Vector3f(1.0f, 2.0f, 3.0f))
                    << c.name << skip << notify;
                // Expected in all four passes: skipping covers position and rotation, not scale.
                EXPECT_EQ(root->GetLocalScale(), Vector3f(4.0f, 4.0f, 4.0f)) << c.name << skip << notify;
            }
        }
        root->SetLocalPosition(rootPosition);
        root->SetLocalScale(rootScale);
        DestroyBindOutput(output, allocator);
        // Checked per case, so a block left behind is reported under the case that lost it.
        EXPECT_EQ(allocator.LiveCount(), 0u) << c.name;
    }
}

// The same avatar is used first with no human bones and then with one. Hips's curve must lose its
// target in the second round, while its value keeps its place in the layout.
TEST_F(AnimatorBindOutputTest, HumanBonesOfAHumanoidAvatarAreLeftToTheMuscles)
{
    memory::ChainedAllocator blob(kMemAnimation);
    auto* avatar = NewBlobRecord<AvatarConstant>(blob);
    Skeleton* skeleton = MakeSkeleton(3, 0, blob);
    // A curve finds its skeleton node by path hash, so these must equal the hashes in the TestSet.
    const uint32_t ids[] = {0, Crc("Hips"), Crc("Hips/Spine")};
    std::copy(std::begin(ids), std::end(ids), skeleton->m_ID.Get());
    avatar->m_AvatarSkeleton.Set(skeleton);
    // Human bone 0 is skeleton node 1, Hips. The array stays set in both rounds, and the count
    // alone turns the bone on.
    int32_t* humanBones = NewBlobArray<int32_t>(blob, 1);
    humanBones[0] = 1;
    avatar->m_HumanSkeletonIndexArray.Set(humanBones);

    // A constant of 1.5 differs from the scene's 1, so Spine's curve is kept and record 3 exists
    // to be checked.
    TestSet test(1.5f);
    for (const uint32_t humanBoneCount : {0u, 1u})
    {
        avatar->m_HumanSkeletonIndexCount = humanBoneCount;
        AnimatorBindOutput* output = BuildBindOutputWithTransforms(test.set, *root, avatar, true, allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->transformBindings[0].target, humanBoneCount == 0 ? hips : nullptr) << humanBoneCount;
        // Spine lies below a human bone but is not one itself, so it stays bound in both rounds.
        EXPECT_EQ(output->transformBindings[3].target, spine) << humanBoneCount;
        // Per skeleton node, the indices of its kept values, a human bone's too.
        const AnimatorBindLayout& layout = *output->layout;
        ASSERT_EQ(layout.transformIndexCount, 3u);
        EXPECT_EQ(layout.transformIndex[0].m_PositionIndex, 0);
        EXPECT_EQ(layout.transformIndex[0].m_ScaleIndex, 0);
        EXPECT_EQ(layout.transformIndex[1].m_QuaternionIndex, 0) << humanBoneCount;
        EXPECT_EQ(layout.transformIndex[2].m_PositionIndex, 1);
        EXPECT_EQ(layout.transformIndex[2].m_QuaternionIndex, -1);
        DestroyBindOutput(output, allocator);
    }
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

// The steps build on each other: each write starts from the transforms and flags that the one
// before it left.
TEST_F(AnimatorBindOutputTest, OnlyChangedValuesMarkTheirTransformsAndDescendants)
{
    TestSet test(1.5f);
    AnimatorBindOutput* output = BuildBindOutputWithTransforms(test.set, *root, nullptr, true, allocator);
    ASSERT_NE(output, nullptr);
    // A working copy, so the defaults stay as they were read while single entries are changed.
    ValueArray* values = NewValueArray(*output->layout->valueConstant, allocator);
    CopyValues(*output->layout->defaultValues, *values);

    // The scene's own values change nothing.
    ClearChanged({root, hips, spine});
    WriteTransformValues(*output, *values, nullptr, 0);
    EXPECT_FALSE(root->GetHasChanged());
    EXPECT_FALSE(hips->GetHasChanged());
    EXPECT_FALSE(spine->GetHasChanged());

    // A new Hips rotation, unnormalised, reaches Hips and Spine below it.
    values->m_QuaternionValues[0] = float4(0.0f, 0.0f, 0.0f, 2.0f);
    // (0, 0, 0, 2) is normalised to w = 1, which differs from the turned Hips. Spine's own value
    // is unchanged, so its flag can only come from Hips above it, and the root above Hips stays
    // unmarked.
    WriteTransformValues(*output, *values, nullptr, 0);
    EXPECT_FALSE(root->GetHasChanged());
    EXPECT_TRUE(hips->GetHasChanged());
    EXPECT_TRUE(spine->GetHasChanged());
    EXPECT_FLOAT_EQ(hips->GetLocalRotation().w, 1.0f);

    // A rotation of length 0 gives the identity; the skipped root keeps its position.
    hips->SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    // Hips was turned away from the identity just before, so the identity read back below has to
    // come from this write.
    values->m_QuaternionValues[0] = float4(0.0f, 0.0f, 0.0f, 0.0f);
    values->m_PositionValues[0] = float3(5.0f, 0.0f, 0.0f);
    values->m_PositionValues[1] = float3(0.0f, 3.0f, 0.0f);
    // Skipping goes by transform, not by curve, so the root's position and scale are both held
    // back while Hips and Spine are written.
    WriteTransformValues(*output, *values, root, 0);
    EXPECT_FLOAT_EQ(hips->GetLocalRotation().w, 1.0f);
    EXPECT_FLOAT_EQ(hips->GetLocalRotation().y, 0.0f);
    EXPECT_FLOAT_EQ(root->GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(spine->GetLocalPosition().y, 3.0f);
    // The same values without a skip now move the root to x = 5, which shows that the value was
    // there and only held back.
    WriteTransformValues(*output, *values, nullptr, 0);
    EXPECT_FLOAT_EQ(root->GetLocalPosition().x, 5.0f);

    FreeValueArray(values, allocator);
    DestroyBindOutput(output, allocator);
}

// Covers both ends of following a target: a transform that dies before the output, and an output
// that dies before the transform.
TEST_F(AnimatorBindOutputTest, ADestroyedTransformIsSkippedByLaterWrites)
{
    TestSet test(1.5f);
    AnimatorBindOutput* output = BuildBindOutputWithTransforms(test.set, *root, nullptr, true, allocator);
    ASSERT_NE(output, nullptr);
    // Clears only the record of the destroyed transform; the records keep their places, so value
    // indices stay valid.
    DestroySingleObject(spine);
    EXPECT_EQ(output->transformBindings[3].target, nullptr);
    EXPECT_EQ(output->transformBindings[0].target, hips);
    // The defaults still hold a position for Spine, with nobody to take it. Writing and then
    // reading must both pass over the empty target.
    WriteTransformValues(*output, *output->layout->defaultValues, nullptr, 0);
    ReadInitialValues(*output, nullptr, true);
    DestroyBindOutput(output, allocator);

    // A destroyed output no longer follows its transforms.
    output = BuildBindOutputWithTransforms(test.set, *root, nullptr, false, allocator);
    ASSERT_NE(output, nullptr);
    DestroyBindOutput(output, allocator);
    // Were the destroyed output still registered as a follower of Hips, this would reach into its
    // freed block.
    DestroySingleObject(hips);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

// An int field near the int limits reads as a float that rounds past them; the default takes the
// nearest limit instead of an undefined conversion.
TEST_F(AnimatorBindOutputTest, IntegerPropertiesReadIntoTheDefaultsWithinTheIntRange)
{
    // The output and layout are locals and the values belong to the blob, so DestroyBindOutput
    // must not be called on them.
    memory::ChainedAllocator blob(kMemAnimation);
    ValueArrayConstant* constant = NewValueArrayConstant(kIntType, 1, blob);
    ValueArray* defaults = NewValueArray(*constant, blob);
    ASSERT_NE(defaults, nullptr);
    AnimatorBindLayout layout{};
    layout.valueConstant = constant;
    layout.defaultValues = defaults;
    int32_t field = 0;
    BoundProperty property;
    property.address = &field;
    property.kind = kBoundInt;
    // A cleared target means a record that was not found, so a live object is needed here,
    // although the field lies outside it.
    property.target = root;
    AnimatorBindOutput output{};
    output.integerBindingCount = 1;
    output.integerBindings = &property;
    output.layout = &layout;
    // The largest int, 2147483647, becomes 2147483648 as a float, one past the range, and has to
    // come back as the limit. The smallest, -2147483648, is exact as a float.
    for (const int32_t value : {7, -7, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    {
        field = value;
        ReadInitialValues(output, nullptr, true);
        EXPECT_EQ(defaults->m_IntValues[0], value);
    }
}

// The optimised Character: Hips and Spine flattened below it; the avatar keeps the original
// Character/Hips/Spine with Hips turned and Spine at (0, 1, 0) in its default pose.
TEST_F(AnimatorBindOutputTest, WithoutTransformsTheCurvesReachTheSkeletonAndTheDefaultsComeFromThePose)
{
    // A second Character beside the fixture's, with both children directly below the root.
    Transform& flat = Named("Character", nullptr);
    Named("Hips", &flat);
    Named("Spine", &flat);
    memory::ChainedAllocator blob(kMemAnimation);
    auto* avatar = NewBlobRecord<AvatarConstant>(blob);
    Skeleton* skeleton = MakeSkeleton(3, 0, blob);
    const uint32_t ids[] = {0, Crc("Hips"), Crc("Hips/Spine")};
    auto* names = NewBlobArray<uint32_t>(blob, 3);
    const char* nameTexts[] = {"Character", "Hips", "Spine"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Parents -1, 0 and 1 form a chain, so the skeleton keeps the depth that the scene has
        // lost. The ids hash paths and the names hash bare names: Spine is Hips/Spine in one and
        // Spine in the other.
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = ids[i];
        names[i] = Crc(nameTexts[i]);
    }
    SkeletonPose* pose = NewSkeletonPose(*skeleton, blob);
    // Set in the pose and nowhere in the flat scene, so a default of 7 can only have been read
    // from the pose.
    pose->m_X[0].t = float3(7.0f, 0.0f, 0.0f);
    pose->m_X[1].q = float4(0.0f, 0.6f, 0.0f, 0.8f);
    pose->m_X[2].t = float3(0.0f, 1.0f, 0.0f);
    avatar->m_AvatarSkeleton.Set(skeleton);
    avatar->m_DefaultPose.Set(pose);
    avatar->m_SkeletonNameIDCount = 3;
    avatar->m_SkeletonNameIDArray.Set(names);
    auto* humanBones = NewBlobArray<int32_t>(blob, 1);
    humanBones[0] = 1;

    struct Case
    {
        const char* name;
        float spineY;
        uint32_t humanBoneCount;
        // Spine's index in the position section, or -1 when its constant was left out.
        int32_t spinePosition;
        // Hips, then Spine: the root's scale curve scales everything below it but a human bone.
        uint8_t scaledBelow[2];
    };
    // The pose has Spine at 1, so a constant of 1 is dropped and one of 1.5 takes position 1. With
    // Hips a human bone, the root's scale stops there and does not reach Spine below it either,
    // which gives two zeros.
    const Case cases[] = {
        {"the pose holds the constant", 1.0f, 0, -1, {1, 1}},
        {"the constant differs from the pose", 1.5f, 0, 1, {1, 1}},
        {"Hips a human bone", 1.0f, 1, -1, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        avatar->m_HumanSkeletonIndexCount = c.humanBoneCount;
        avatar->m_HumanSkeletonIndexArray.Set(c.humanBoneCount != 0 ? humanBones : nullptr);
        TestSet test(c.spineY);
        // Built before the output, which needs it to place the scale marks, one per exposed
        // transform.
        SkeletonTransformBinding* exposed = BuildExposedTransformBinding(flat, *avatar, allocator);
        ASSERT_NE(exposed, nullptr);
        ASSERT_EQ(exposed->exposedCount, 2u);
        AnimatorBindOutput* output = BuildBindOutput(test.set, flat, avatar, *exposed, true, allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->transformBindingCount, 0u);
        EXPECT_FALSE(HasRootTransformValues(*output, false)) << "the root's curves reach node 0 only";
        const AnimatorBindLayout& layout = *output->layout;
        ASSERT_EQ(layout.transformIndexCount, 3u);
        EXPECT_EQ(layout.transformIndex[0].m_PositionIndex, 0);
        EXPECT_EQ(layout.transformIndex[0].m_ScaleIndex, 0);
        EXPECT_EQ(layout.transformIndex[1].m_QuaternionIndex, 0) << "human bones too: the write leaves them out";
        EXPECT_EQ(layout.transformIndex[2].m_PositionIndex, c.spinePosition);
        // The defaults are the pose's, not the scene's nor the stored constant's.
        const ValueArray& defaults = *layout.defaultValues;
        EXPECT_FLOAT_EQ(defaults.m_PositionValues[0].x, 7.0f);
        EXPECT_FLOAT_EQ(defaults.m_QuaternionValues[0].y, 0.6f);
        if (c.spinePosition >= 0)
        {
            EXPECT_FLOAT_EQ(defaults.m_PositionValues[uint32_t(c.spinePosition)].y, 1.0f);
        }
        ASSERT_EQ(output->scaledBelowCount, 2u);
        EXPECT_EQ(output->scaledBelow[0], c.scaledBelow[0]);
        EXPECT_EQ(output->scaledBelow[1], c.scaledBelow[1]);
        DestroyBindOutput(output, allocator);
        DestroySkeletonTransformBinding(exposed, allocator);
    }
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
} // namespace
