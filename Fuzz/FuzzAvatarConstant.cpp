// Avatar constants from outside: the bytes after the first are read as an avatar constant
// through the binary read or through the checked read of the current stored type tree (its
// versions lowered by the first byte, so the upgrades run), into a chained allocator. The blob
// is written back, its skeletons are validated against their poses and posed when they pass; a
// human that passes its checks is retargeted from a pose made of the input, solved toward goals
// at full weights and its twists spread.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/HumanIK.h"
#include "Runtime/Animation/Vintral/HumanRetargeting.h"
#include "Runtime/Animation/Vintral/HumanTwist.h"
#include "Runtime/Animation/Vintral/HumanValidation.h"
#include "Runtime/Animation/Vintral/TestSupport/BlobReadTestHelpers.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>

using namespace vintral;

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

void Pose(const Skeleton* skeleton, const SkeletonPose* pose, memory::Allocator& allocator)
{
    if (skeleton == nullptr || pose == nullptr || !ValidateSkeleton(*skeleton, pose))
        return;
    SkeletonPose* global = NewSkeletonPose(*skeleton, allocator);
    PoseLocalToWorld(*skeleton, *pose, *global);
}
// Muscles, goals and weights from the input's bytes, repeated as far as needed.
HumanPose PoseOf(const InMemoryTransfer::Bytes& bytes)
{
    HumanPose pose;
    pose.SetIdentity();
    auto value = [&](size_t i) { return bytes.empty() ? 0.0f : float(bytes[i % bytes.size()]) / 64.0f - 2.0f; };
    for (int32_t m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = value(size_t(m));
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        HumanGoal& goal = pose.m_GoalArray[g];
        goal.m_X.t = float3(value(size_t(60 + g)), value(size_t(70 + g)), value(size_t(80 + g)));
        goal.m_X.q = QuatNormalize(float4(value(size_t(90 + g)), value(size_t(95 + g)), 0.3f, 1.0f));
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 1.0f;
        goal.m_HintT = float3(value(size_t(100 + g)), 0.5f, 0.5f);
    }
    pose.m_LookAtPosition = float3(value(110), value(111), 2.0f);
    pose.m_LookAtWeight = float4(0.5f, 1.0f, 1.0f, 1.0f);
    return pose;
}

void Retarget(const Human& human, const InMemoryTransfer::Bytes& bytes, memory::Allocator& allocator)
{
    if (!ValidateHuman(human))
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    SkeletonPose* local = NewSkeletonPose(skeleton, allocator);
    SkeletonPose* global = NewSkeletonPose(skeleton, allocator);
    SkeletonPose* scratch = NewSkeletonPose(skeleton, allocator);
    const HumanPose pose = PoseOf(bytes);
    HumanPose working;
    ApplyHumanPoseToSkeleton(human, pose, &pose, xform(), working, *local, *global);
    PoseLocalToWorld(skeleton, *local, *global);
    SolveHumanIK(human, working, *local, *global, *scratch);
    SpreadLimbTwists(human, *local, *global);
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
    const bool checked = (data[0] & 1u) != 0;
    const int32_t versionDrop = (data[0] >> 1) & 3;
    memory::ChainedAllocator allocator(kMemAnimation);
    OffsetPtr<AvatarConstant> record;
    FuzzReadBlob(bytes, checked, versionDrop, record, allocator);
    FUZZ_CHECK(!record.IsNull());
    InMemoryTransfer::WriteStreamOf(FuzzBlobRoot<AvatarConstant>{record, allocator});
    const AvatarConstant& avatar = *record;
    Pose(avatar.m_AvatarSkeleton.Get(), avatar.m_AvatarSkeletonPose.Get(), allocator);
    Pose(avatar.m_RootMotionSkeleton.Get(), avatar.m_RootMotionSkeletonPose.Get(), allocator);
    if (const Human* human = avatar.m_Human.Get())
    {
        Pose(human->m_Skeleton.Get(), human->m_SkeletonPose.Get(), allocator);
        Retarget(*human, bytes, allocator);
    }
    return 0;
}
