/*
 * Clips made in memory go through CreateAnimationSetBindings, and the tests check the slots, the
 * constant transform values and the per-clip curve tables that come out. TestClip makes the input,
 * and Built runs the build with a recording allocator and destroys the result when it leaves
 * scope, so a test that uses Built also checks that the destroy gives back what the build took.
 * The curve numbers expected in the tests follow from the order of a clip's bindings: a binding's
 * first curve comes right after the last curve of the binding before it.
 */
#include "Runtime/Animation/Assets/AnimationSetBindings.h"

#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"
#include "Runtime/Animation/Vintral/BuiltinValueNames.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vintral;

namespace
{
constexpr uint32_t kHipsPath = 0x1111;
constexpr uint32_t kArmPath = 0x2222;

// The defaults make a plain float curve binding; objectReference 1 turns it into an
// object-reference curve, and customType kAnimatorParameterBinding into an animator parameter.
GenericBinding Generic(int32_t typeID, uint32_t attribute, uint8_t customType = 0, uint8_t objectReference = 0,
                       uint32_t path = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.typeID = typeID;
    binding.customType = customType;
    binding.isPPtrCurve = objectReference;
    return binding;
}

// The Euler rotation order travels in customType; the build hands it on per clip in kEulerOrders.
GenericBinding Transform(uint32_t path, uint32_t attribute, uint8_t order = 0)
{
    return Generic(kTransformClassID, attribute, order, 0, path);
}

// A clip whose first `animated` curves are streamed and whose others hold the constants.
struct TestClip
{
    // Declared first, so that the records below can be made in it and their memory outlives the
    // other members.
    memory::ChainedAllocator allocator{kMemAnimation};
    ClipMuscleConstant* constant = NewBlobRecord<ClipMuscleConstant>(allocator);
    std::vector<GenericBinding> bindings;
    std::vector<int32_t> references{71, 72};

    // Curves are numbered through the streamed part and then the constants. With animated 4 and
    // three constants, curves 0 to 3 are streamed and curves 4 to 6 take the constants in order.
    TestClip(std::vector<GenericBinding> clipBindings, uint32_t animated, std::vector<float> constants)
        : bindings(std::move(clipBindings))
    {
        Clip* clip = NewBlobRecord<Clip>(allocator);
        clip->m_StreamedClip.curveCount = animated;
        clip->m_ConstantClip.m_DataCount = uint32_t(constants.size());
        float* data = NewBlobArray<float>(allocator, uint32_t(constants.size()));
        std::copy(constants.begin(), constants.end(), data);
        clip->m_ConstantClip.data.Set(data);
        constant->m_Clip.Set(clip);
    }
    // Points into this clip's vectors and allocator, so the clip must live as long as the source
    // and whatever was built from it.
    AnimationSetClipSource Source() const
    {
        return {constant, bindings.data(), uint32_t(bindings.size()), references.data(), uint32_t(references.size())};
    }
};

// The entries keep pointers to the clips' data, so a test declares its TestClips before the Built
// that uses them.
struct Built
{
    memory::RecordingAllocator allocator;
    AnimationSetBindings* bindings = nullptr;
    Built(std::initializer_list<AnimationSetClipSource> clips)
    {
        std::vector<AnimationSetClipSource> list(clips);
        bindings = CreateAnimationSetBindings(list.data(), uint32_t(list.size()), allocator);
    }
    ~Built()
    {
        // Also runs after a failed build, since the destroy accepts null. The count is read
        // afterwards, while the allocator still exists.
        DestroyAnimationSetBindings(bindings, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
    }
    const ClipBindingEntry& Clip(uint32_t i) const { return bindings->m_ClipSet->m_Entries[i]; }
};
} // namespace

TEST(AnimationSetBindings, ATransformWithOneValueInEveryClipBecomesAConstant)
{
    // The rotation takes four curves and the position three. A secondAnimated of 4 therefore
    // leaves the whole position to the second clip's constants, while 7 streams it and no binding
    // reaches the constants.
    struct Case
    {
        const char* name;
        uint32_t secondAnimated;
        float secondY;
        int32_t animatedTransforms;
        uint64_t constantValues;
    };
    // Both clips: the arm's rotation animated, then "Hips" position (0, y, 0) as constants or animated.
    for (const Case& test : {Case{"same value", 4, 1.0f, 1, 3}, Case{"within 1e-6", 4, 1.0000005f, 1, 3},
                             Case{"another value", 4, 1.5f, 2, 0}, Case{"animated in one clip", 7, 1.0f, 2, 0}})
    {
        const std::vector<GenericBinding> bindings = {Transform(kArmPath, kBindQuaternionRotation),
                                                      Transform(kHipsPath, kBindPosition)};
        TestClip first(bindings, 4, {0, 1, 0});
        // The second case differs from 1 by about 5e-7 and still counts as the same value; 1.5
        // does not, so both transforms stay animated and no constant value is stored.
        TestClip second(bindings, test.secondAnimated, {0, test.secondY, 0});
        Built built{first.Source(), second.Source()};
        const AnimationSetBindings& b = *built.bindings;
        ASSERT_EQ(b.m_TransformBindingCount, 2u) << test.name;
        EXPECT_EQ(b.m_AnimatedTransformCount, test.animatedTransforms) << test.name;
        EXPECT_EQ(b.m_ConstantValueCount, test.constantValues) << test.name;
        if (test.constantValues == 3)
        {
            // The hips moved behind the animated rotation, to index 1, which is
            // m_AnimatedTransformCount here. Value 1 is the y of the stored (0, 1, 0).
            EXPECT_EQ(b.m_TransformBindings[1].path, kHipsPath);
            EXPECT_FLOAT_EQ(b.m_ConstantValues[1], 1.0f);
            // The constant curves come after every varying one: only the rotation is evaluated.
            EXPECT_EQ(built.Clip(0).m_Count, 4u) << test.name;
        }
        else
            EXPECT_EQ(built.Clip(0).m_Count, 7u) << test.name;
    }
}

TEST(AnimationSetBindings, EulerAndQuaternionRotationsOfOnePathShareASlot)
{
    // Euler curves are 0 to 2 and the position 3 to 5 here; in the next clip the position is 0 to
    // 2 and the quaternion 3 to 6. The two clips list their bindings in opposite order, so the
    // shared slots can't come from either clip's own order.
    TestClip euler({Transform(kArmPath, kBindEulerRotation, 3), Transform(kHipsPath, kBindPosition)}, 6, {});
    TestClip quaternion({Transform(kHipsPath, kBindPosition), Transform(kArmPath, kBindQuaternionRotation)}, 7, {});
    Built built{euler.Source(), quaternion.Source()};
    const AnimationSetBindings& b = *built.bindings;
    ASSERT_EQ(b.m_TransformBindingCount, 2u);
    // Positions before rotations.
    EXPECT_EQ(b.m_TransformBindings[0].path, kHipsPath);
    EXPECT_EQ(b.m_TransformBindings[1].path, kArmPath);
    const ClipBindingEntry& first = built.Clip(0);
    // An array holds the first curve that feeds a slot, or -1 when the clip doesn't feed it. The
    // index counts slots of one kind: the arm is transform binding 1 but rotation slot 0.
    EXPECT_EQ(first.m_Arrays[kEulerCurves][0], 0);
    EXPECT_EQ(first.m_Arrays[kEulerOrders][0], 3);
    EXPECT_EQ(first.m_Arrays[kQuaternionCurves][0], -1);
    EXPECT_EQ(first.m_Arrays[kPositionCurves][0], 3);
    const ClipBindingEntry& second = built.Clip(1);
    EXPECT_EQ(second.m_Arrays[kQuaternionCurves][0], 3);
    EXPECT_EQ(second.m_Arrays[kEulerCurves][0], -1);
    // An order of 0 is also what a clip without the Euler curve gets, so kEulerCurves must be
    // looked at first.
    EXPECT_EQ(second.m_Arrays[kEulerOrders][0], 0);
    EXPECT_EQ(second.m_Arrays[kPositionCurves][0], 0);
    EXPECT_EQ(first.m_Arrays[kFloatCurves], nullptr) << "no float slots";
    const ValueArrayConstant& values = *b.m_ClipSet->m_Bindings;
    ASSERT_EQ(values.m_Count, 2u);
    EXPECT_EQ(values.m_ValueArray[0].m_Type, uint32_t(kPositionType));
    // The shared slot has a quaternion value although the first clip feeds it with Euler curves.
    EXPECT_EQ(values.m_ValueArray[1].m_Type, uint32_t(kQuaternionType));
    EXPECT_EQ(values.m_ValueArray[1].m_ID, kArmPath);
}

TEST(AnimationSetBindings, GenericCurvesGetFloatIntegerOrNoSlots)
{
    const uint32_t gravity = GetBuiltinValueNameID(kGravityWeightNameIndex);
    // The four bindings are curves 0 to 3. The animator parameter gets no slot but still uses up
    // curve 2, which is why the gravity weight is fed by curve 3.
    TestClip clip({Generic(114, 77), Generic(212, 5, 0, 1), Generic(kAnimatorClassID, 9, kAnimatorParameterBinding),
                   Generic(114, gravity)},
                  4, {});
    Built built{clip.Source(), AnimationSetClipSource{}};
    const AnimationSetBindings& b = *built.bindings;
    ASSERT_EQ(b.m_FloatBindingCount, 2u);
    ASSERT_EQ(b.m_ObjectReferenceBindingCount, 1u);
    EXPECT_EQ(b.m_ObjectReferenceBindings[0].typeID, 212);
    EXPECT_EQ(b.m_FlaggedIntegerBindingCount, 0u);
    const ClipBindingEntry& entry = built.Clip(0);
    EXPECT_EQ(entry.m_Arrays[kIntegerCurves][0], 1);
    EXPECT_EQ(entry.m_Arrays[kObjectReferenceFlags][0], 1);
    EXPECT_EQ(entry.m_ObjectReferences, clip.references.data());
    EXPECT_EQ(entry.m_ObjectReferenceCount, 2u);
    const ClipBindingTable& set = *b.m_ClipSet;
    EXPECT_EQ(set.m_BuildMark, 4);
    // The slot is looked up through the index, so the test doesn't depend on how the two float
    // bindings are ordered.
    ASSERT_GE(set.m_GravityWeightIndex, 0);
    EXPECT_EQ(b.m_FloatBindings[set.m_GravityWeightIndex].attribute, gravity);
    EXPECT_EQ(entry.m_Arrays[kFloatCurves][set.m_GravityWeightIndex], 3);
    // Floats, then the object reference, with no value for the animator parameter.
    ASSERT_EQ(set.m_Bindings->m_Count, 3u);
    EXPECT_EQ(set.m_Bindings->m_ValueArray[2].m_Type, uint32_t(kIntType));
    EXPECT_EQ(set.m_Bindings->m_ValueArray[2].m_ID, 5u);
    // A clip without runtime data keeps its record, with nothing bound.
    const ClipBindingEntry& empty = built.Clip(1);
    EXPECT_EQ(empty.m_Clip, nullptr);
    EXPECT_EQ(empty.m_Count, 0u);
    for (const int16_t* array : empty.m_Arrays)
        EXPECT_EQ(array, nullptr);
}

TEST(AnimationSetBindings, NoGravityCurveNoClipsAndTheHumanoidSlotsBoundTheCurveCount)
{
    {
        // Built has no default constructor, so the empty braces call the initializer_list one with
        // no clips.
        Built built{};
        ASSERT_NE(built.bindings, nullptr);
        EXPECT_EQ(built.bindings->m_ClipSet->m_Count, 0u);
        EXPECT_EQ(built.bindings->m_ClipSet->m_GravityWeightIndex, -1);
        EXPECT_EQ(built.bindings->m_TransformBindingCount, 0u);
    }
    TestClip clip({Transform(kHipsPath, kBindPosition)}, 0, {0, 1, 0});
    // The position is constant in the only clip and so is left out of evaluation; the count of 9
    // comes from this slot alone, as curve 8 plus one.
    clip.constant->m_IndexArray[20] = 8;
    Built built{clip.Source()};
    EXPECT_EQ(built.Clip(0).m_Count, 9u);
    EXPECT_EQ(built.bindings->m_ClipSet->m_GravityWeightIndex, -1);
}

TEST(AnimationSetBindings, AFailedAllocationAnywhereLeavesNothingBehind)
{
    // Mixing an Euler rotation, a float and an object reference makes the build fill arrays of
    // several kinds, which gives the loop below more places to fail in.
    TestClip euler({Transform(kArmPath, kBindEulerRotation, 3), Generic(114, 77), Generic(212, 5, 0, 1)}, 5, {});
    const AnimationSetClipSource sources[] = {euler.Source(), euler.Source()};
    size_t requests = 0;
    {
        memory::RecordingAllocator allocator;
        DestroyAnimationSetBindings(CreateAnimationSetBindings(sources, 2, allocator), allocator);
        requests = allocator.requests.size();
    }
    // The full build above gave the number of requests; the failure starts one request later on
    // each pass.
    for (size_t failFrom = 0; failFrom < requests; ++failFrom)
    {
        memory::RecordingAllocator allocator;
        allocator.failFrom = failFrom;
        // Null leaves the caller nothing to destroy, so the build must have released its earlier
        // blocks itself.
        EXPECT_EQ(CreateAnimationSetBindings(sources, 2, allocator), nullptr) << failFrom;
        EXPECT_EQ(allocator.LiveCount(), 0u) << failFrom;
    }
}
