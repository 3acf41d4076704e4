// Animation constant blobs from outside: the bytes after the first are read as a clip constant,
// a controller constant (with its blend trees) or a skeleton, through the binary read or through
// the checked read of the current stored type tree (its versions lowered by the first byte, so
// the upgrades run), into a chained allocator. The blob is then walked by writing it
// back, and a skeleton that validates is posed.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/TransferTestHelpers.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>

using namespace vintral;

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

template <typename R> struct Root
{
    OffsetPtr<R>& record;
    memory::ChainedAllocator& allocator;
    template <typename Kind> void operator()(Kind& transfer) const
    {
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("Base", record);
    }
};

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

template <typename R> void Read(const TransferTest::Bytes& bytes, bool checked, int32_t versionDrop)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    OffsetPtr<R> record;
    if (checked)
    {
        static const TypeTree s_Tree = []
        {
            memory::ChainedAllocator unused(kMemAnimation);
            OffsetPtr<R> described;
            TypeTree tree;
            TypeTreeBuilder builder(tree, 0);
            Root<R>{described, unused}(builder);
            return tree;
        }();
        TypeTree tree = s_Tree;
        for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            TypeTreeNode& node = tree.Node(TypeTreeIterator(&tree, i));
            if (node.m_Version > 1)
                node.m_Version = static_cast<uint16_t>(node.m_Version > versionDrop ? node.m_Version - versionDrop : 0);
        }
        TransferTest::ReadCheckedOf(tree, bytes, Root<R>{record, allocator});
    }
    else
        TransferTest::ReadStreamOf(bytes, Root<R>{record, allocator});
    FUZZ_CHECK(!record.IsNull());
    TransferTest::WriteStreamOf(Root<R>{record, allocator});
    if constexpr (std::is_same_v<R, Skeleton>)
        Pose(*record, allocator);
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
