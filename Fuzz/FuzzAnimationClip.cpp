// Animation clips from outside: the bytes after the first nine are read as a clip through the
// binary read or the checked read of the current stored type tree (its clip version lowered, so
// the upgrades run), then its events are fired over the window that bytes 1-8 give (two
// floats), the motion queries are asked and the clip is written back. The first byte: bit 0
// the checked read, bit 1 the other byte order (checked read only), bit 2 the option that leaves
// the compressed rotations out, bits 4-5 how many versions the stored clip drops.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr size_t kHeaderSize = 9;
// Windows over more loop cycles than this are skipped: every cycle they cover fires its events.
constexpr double kMostCycles = 100000.0;

TypeTree* g_Tree;
size_t g_Fired;

struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

bool CountEvent(AnimationEvent& event, Object*, Object* sender, const Managed::VorunEngine::AnimatorStateInfo* state,
                const Managed::VorunEngine::AnimatorClipInfo* clip)
{
    FUZZ_CHECK(sender == nullptr && state != nullptr && clip != nullptr);
    ++g_Fired;
    return true;
}

float FloatAt(const uint8_t* data)
{
    float value;
    std::memcpy(&value, data, sizeof(value));
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterAnimationAssetClasses);
    Object* probe = Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*probe, *g_Tree, 0);
    probe->CleanupOnMainThread();
    DestroySingleObject(probe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const uint8_t mode = data[0];
    const uint32_t options = (mode & 4) != 0 ? kTransferOptionOmitCompressedRotations : 0u;
    const InMemoryTransfer::Bytes bytes(data + kHeaderSize, data + size);
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    if ((mode & 1) != 0)
    {
        TypeTree tree = *g_Tree;
        TypeTreeNode& root = tree.Node(tree.Root());
        root.m_Version = static_cast<uint16_t>(root.m_Version - ((mode >> 4) & 3));
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRootOf{*clip},
                                        options | ((mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u));
    }
    else
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRootOf{*clip}, options);

    const float duration = clip->GetDuration();
    FUZZ_CHECK(clip->GetRuntimeAsset() == nullptr || clip->GetMuscleClip() != nullptr);
    clip->IsHumanMotion();
    clip->GetApparentSpeed();
    AnimationClipEventWindow window;
    window.from = FloatAt(data + 1);
    window.to = FloatAt(data + 5);
    const double span = std::fabs(static_cast<double>(window.to) - window.from);
    const bool bounded = std::isfinite(span) && (duration == 0.0f || !clip->IsLooping() ||
                                                 span / std::fabs(static_cast<double>(duration)) < kMostCycles);
    if (bounded)
    {
        g_Fired = 0;
        clip->FireAnimationEvents(window, &CountEvent, clip);
    }
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{*clip}, options);
    clip->CleanupOnMainThread();
    DestroySingleObject(clip);
    return 0;
}
