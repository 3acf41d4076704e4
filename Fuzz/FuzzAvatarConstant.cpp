// Avatar constants from outside: the bytes after the first are read as an avatar constant
// through the binary read or through the checked read of the current stored type tree (its
// versions lowered by the first byte, so the upgrades run), into a chained allocator. The blob
// is written back, its skeletons are validated against their poses and posed when they pass.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/BlobReadTestHelpers.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/TransferTestHelpers.h"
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
    const TransferTest::Bytes bytes(data + 1, data + size);
    const bool checked = (data[0] & 1u) != 0;
    const int32_t versionDrop = (data[0] >> 1) & 3;
    memory::ChainedAllocator allocator(kMemAnimation);
    OffsetPtr<AvatarConstant> record;
    FuzzReadBlob(bytes, checked, versionDrop, record, allocator);
    FUZZ_CHECK(!record.IsNull());
    TransferTest::WriteStreamOf(FuzzBlobRoot<AvatarConstant>{record, allocator});
    const AvatarConstant& avatar = *record;
    Pose(avatar.m_AvatarSkeleton.Get(), avatar.m_AvatarSkeletonPose.Get(), allocator);
    Pose(avatar.m_RootMotionSkeleton.Get(), avatar.m_RootMotionSkeletonPose.Get(), allocator);
    if (const Human* human = avatar.m_Human.Get())
        Pose(human->m_Skeleton.Get(), human->m_SkeletonPose.Get(), allocator);
    return 0;
}
