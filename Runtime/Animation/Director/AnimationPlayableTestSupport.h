/*
 * Gives animation tests poses whose values follow from one base number. The layout allocates its
 * constant, value arrays, flags and buffers from its own blob, and the leaf playable merely points
 * at such arrays, so they are usable as long as the layout lives. The fixture joins the two with
 * graph helpers: it makes leaves filled from its layout and keeps the clips it produces until
 * teardown.
 */
#pragma once
// Test-only: a small value layout with its defaults and constants, a leaf playable that writes a
// fixed set of values into whatever buffer it is evaluated into, and clips made in memory.
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Root position and rotation (path 0), a child's position and rotation, two floats, an integer.
struct TestValueLayout
{
    static constexpr uint32_t kChildPath = 0x1234u;

    TestValueLayout() : blob(kMemAnimation)
    {
        // The last number of an entry is its index among values of the same type, which is why
        // positions, rotations and floats each count from 0 again. The table's length has to match
        // the 7 given to the allocation and the copy loop below.
        const vintral::ValueConstant entries[] = {
            {0, vintral::kPositionType, 0},
            {0, vintral::kQuaternionType, 0},
            {kChildPath, vintral::kPositionType, 1},
            {kChildPath, vintral::kQuaternionType, 1},
            {101, vintral::kFloatType, 0},
            {102, vintral::kFloatType, 1},
            {103, vintral::kIntType, 0},
        };
        constant = vintral::NewValueArrayConstant(vintral::kLastType, 7, blob);
        for (uint32_t i = 0; i < 7; ++i)
            constant->m_ValueArray.Get()[i] = entries[i];
        // Built from the constant, so the entries above have to be filled in first.
        defaults = vintral::NewValueArray(*constant, blob);
        // The defaults become positions (10, 11, 12), floats 10 and 11, and integer 7.
        SetAll(*defaults, 10.0f, 7);
        constants.valueConstant = constant;
        constants.defaultValues = defaults;
        // Indices within the type, not into the entry table: the root rotation is table entry 1
        // but quaternion 0.
        constants.rootPositionIndex = 0;
        constants.rootRotationIndex = 0;
        constants.hasRootTransformValues = 1;
    }

    vintral::ValueArray* NewValues(float base, int32_t integer)
    {
        vintral::ValueArray* values = vintral::NewValueArray(*constant, blob);
        SetAll(*values, base, integer);
        return values;
    }
    vintral::AnimationPoseBuffer* NewBuffer()
    {
        return vintral::CreatePlayableEvalOutput(*constant, false, false, false, blob);
    }
    // As a leaf's mask, 1 selects all values and 0 none; a test can then change single flags.
    vintral::ValueFlagArray* NewFlags(uint8_t value)
    {
        vintral::ValueFlagArray* flags = vintral::NewValueFlagArray(*constant, blob);
        vintral::SetAllFlags(*flags, value);
        return flags;
    }

    // Positions (base, base + 1, base + 2), identity rotations, floats base and base + 1.
    static void SetAll(vintral::ValueArray& values, float base, int32_t integer)
    {
        // The loops follow the counts in the array itself. Rotations are not written here and keep
        // what `values` already held.
        for (uint32_t i = 0; i < values.m_PositionCount; ++i)
            values.m_PositionValues[i] = vintral::float3(base, base + 1.0f, base + 2.0f);
        for (uint32_t i = 0; i < values.m_FloatCount; ++i)
            values.m_FloatValues[i] = base + float(i);
        for (uint32_t i = 0; i < values.m_IntCount; ++i)
            values.m_IntValues[i] = integer;
    }

    vintral::memory::ChainedAllocator blob;
    vintral::ValueArrayConstant* constant = nullptr;
    vintral::ValueArray* defaults = nullptr;
    AnimationEvalConstants constants;
};

// Writes its values where its mask is set and marks them, in both passes.
class FixedPosePlayable : public AnimationPlayable
{
  public:
    // Writes the complete masked set, not just the root, and ignores the input. `lastBuffer` is
    // shared with the pose pass, so it names the buffer of whichever pass ran last, while the
    // counters tell the passes apart.
    void EvaluateMotionPass(const AnimationEvalConstants&, const AnimationEvalInput&,
                            vintral::AnimationPoseBuffer& buffer) override
    {
        Write(buffer);
        lastBuffer = &buffer;
        ++motionPasses;
    }
    void EvaluatePosePass(const AnimationEvalConstants&, const AnimationEvalInput& input,
                          AnimationPoseBufferRef& bufferRef) override
    {
        Write(*bufferRef.buffer);
        // A humanoid pose of one muscle and one left-hand muscle at the first value.
        if (vintral::HumanPose* pose = bufferRef.buffer->humanPose)
        {
            // Reset first, so that the two muscles set below are the ones that differ from
            // identity. With base 1 both become 1.
            pose->SetIdentity();
            pose->m_DoFArray[0] = values->m_FloatValues[0];
            pose->m_LeftHandPose.m_DoFArray[0] = values->m_FloatValues[0];
            bufferRef.buffer->humanPoseWritten = true;
        }
        // Combined with OR, so a leaf whose footIK is 0 does not erase what another playable
        // reported in the same buffer reference.
        bufferRef.footIKApplied |= footIK;
        lastBuffer = bufferRef.buffer;
        lastInput = input;
        ++posePasses;
    }

    // Reports the weight it was gathered with.
    void GatherClipStates(dynamic_array<ClipState>& list, float weight) override
    {
        list.emplace_back().weight = weight;
    }

    // Not owned. Both this and the mask have to be set before a pass runs, as Write dereferences
    // them without a check.
    vintral::ValueArray* values = nullptr;
    vintral::ValueFlagArray* mask = nullptr;
    uint8_t footIK = 0;
    const vintral::AnimationPoseBuffer* lastBuffer = nullptr;
    AnimationEvalInput lastInput;
    int motionPasses = 0;
    int posePasses = 0;

  private:
    void Write(vintral::AnimationPoseBuffer& buffer) const
    {
        // Marks left from an earlier use of the buffer are cleared before the new ones are set.
        // Values outside the mask are not overwritten, so a reader has to go by the flags.
        vintral::ClearFlags(*buffer.mask);
        vintral::CopyMaskedValues(*values, *buffer.values, *mask);
        vintral::CopyFlags(*mask, *buffer.mask);
    }
};

class AnimationPlayableFixture : public testing::Test, protected PlayableGraphFixture
{
  protected:
    ~AnimationPlayableFixture() override
    {
        // The clips are produced outside any graph, so the fixture destroys them itself.
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
    }
    // A clip from 0 to `length` seconds with two constant curves, 0.25 and 0.75.
    AnimationClip& NewClip(float length, bool loop)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Clips.push_back(clip);
        GiveClipConstant(*clip, 0.0f, length, loop);
        return *clip;
    }
    // The leaf writes all its values until a test clears flags in its mask. Base 1 gives positions
    // (1, 2, 3) and floats 1 and 2.
    FixedPosePlayable& NewFixedPose(PlayableGraph& graph, float base, int32_t integer)
    {
        FixedPosePlayable& playable = NewPlayable<FixedPosePlayable>(graph);
        playable.values = layout.NewValues(base, integer);
        playable.mask = layout.NewFlags(1);
        return playable;
    }

    TestValueLayout layout;
    std::vector<AnimationClip*> m_Clips;
};
