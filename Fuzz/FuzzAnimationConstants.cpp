// Animation constant blobs from outside: the bytes after the first are read as a clip constant,
// a controller constant (with its blend trees) or a skeleton, through the binary read or through
// the checked read of the current stored type tree (its versions lowered by the first byte, so
// the upgrades run), into a chained allocator. The blob is then walked by writing it
// back, a skeleton that validates is posed and a controller that passes its check has its blend
// trees evaluated.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/BlendTreeWeights.h"
#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/ControllerValidation.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Animation/Vintral/TestSupport/BlobReadTestHelpers.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>

using namespace vintral;

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

void Pose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    if (!ValidateSkeleton(skeleton, nullptr))
        return;
    SkeletonPose* local = NewSkeletonPose(skeleton, allocator);
    SkeletonPose* global = NewSkeletonPose(skeleton, allocator);
    FUZZ_CHECK(ValidateSkeleton(skeleton, local));
    PoseLocalToWorld(skeleton, *local, *global);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        WriteBoneMuscles(skeleton, *local, float4(0.5f, -0.25f, 0.125f, 0.0f), static_cast<int32_t>(i));
        ReadBoneMuscles(skeleton, *local, static_cast<int32_t>(i));
        FUZZ_CHECK(FindNodeById(skeleton, skeleton.m_ID[i]) <= static_cast<int32_t>(i));
    }
}

// A controller that passes its check has every blend tree evaluated over parameters at 0.5.
void Evaluate(const ControllerConstant& controller, memory::Allocator& allocator)
{
    if (!ValidateControllerConstant(controller) || controller.m_Values.IsNull())
        return;
    const ValueArrayConstant& constant = *controller.m_Values;
    ValueArray* parameters = NewValueArray(constant, allocator);
    for (uint32_t i = 0; i < parameters->m_FloatCount; ++i)
        parameters->m_FloatValues[i] = 0.5f;
    for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[m];
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
            {
                const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[t];
                BlendTreeWorkBuffers* buffers = CreateBlendTreeWorkBuffers(tree.m_NodeCount, allocator);
                BlendLeafList* leaves = CreateBlendLeafList(tree.m_NodeCount, allocator);
                ComputeBlendTreeLeaves(tree, constant, *parameters, *leaves, *buffers, nullptr);
                for (uint32_t l = 0; l < leaves->m_Count && leaves->m_Leaves[l].m_ClipID >= 0; ++l)
                    FUZZ_CHECK(leaves->m_Leaves[l].m_LeafOrdinal < int32_t(tree.m_NodeCount));
            }
        }
    }
}

template <typename R> void Read(const InMemoryTransfer::Bytes& bytes, bool checked, int32_t versionDrop)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    OffsetPtr<R> record;
    FuzzReadBlob(bytes, checked, versionDrop, record, allocator);
    FUZZ_CHECK(!record.IsNull());
    InMemoryTransfer::WriteStreamOf(FuzzBlobRoot<R>{record, allocator});
    if constexpr (std::is_same_v<R, Skeleton>)
        Pose(*record, allocator);
    if constexpr (std::is_same_v<R, ControllerConstant>)
        Evaluate(*record, allocator);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    RegisterAnimationRenamedFields();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    const bool checked = (data[0] & 4u) != 0;
    const int32_t versionDrop = (data[0] >> 3) & 3;
    switch (data[0] & 3u)
    {
    case 0: Read<ClipMuscleConstant>(bytes, checked, versionDrop); break;
    case 1: Read<ControllerConstant>(bytes, checked, versionDrop); break;
    default: Read<Skeleton>(bytes, checked, versionDrop); break;
    }
    return 0;
}
