// Animator controllers and clip-set bindings from outside. Input: a mode byte, then the bytes.
// Mode bit 2 clear: the bytes are the stored fields of one AnimatorController (bit 0 checked read
// through its own type tree, bit 1 other byte order); it is loaded (its set bindings built),
// asked for names, written and read back to the same bytes, and cleaned up. Bit 2 set: the bytes
// describe up to four clips (per binding: path, attribute, class, custom kind, object-reference
// flag; then animated and constant curve counts, constant values), whose set bindings are built;
// every slot index the build stores lies inside its array and every curve index below the clip's
// curve count. Bit 3 set (bit 2 clear): a count byte n (at most 8) and 2n pick bytes come first;
// override controllers are grown over the loaded controller, each over the one before, with pairs
// picked from the base's clips, none, an id that does not load and the controllers themselves,
// and a pick may turn the chain back on itself; each answers clips consistent with its base, and
// builds its bindings when the chain ends in a constant.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"
#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TransferTestHelpers.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <vector>

using namespace vintral;

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_Tree = nullptr;

AnimatorController* ProduceController()
{
    return static_cast<AnimatorController*>(
        Object::Produce(nullptr, AnimatorController::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

TransferTest::Bytes Write(AnimatorController& controller)
{
    return TransferTest::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(controller, transfer); });
}

constexpr size_t kMaxOverrides = 4;

void ReadOverride(AnimatorOverrideController& controller, InstanceID base, dynamic_array<AnimationClipOverride>& pairs)
{
    const TransferTest::Bytes bytes = TransferTest::WriteStreamOf(
        [&](auto& transfer)
        {
            EngineString name(kMemString);
            transfer.Transfer("m_Name", name, kTransferMetaAlignAfter);
            transfer.TransferObjectReference("m_Controller", "PPtr<RuntimeAnimatorController>", base);
            transfer.Transfer("m_Clips", pairs);
            transfer.Align();
        });
    TransferTest::ReadStreamOf(bytes, [&](auto& transfer) { TransferObjectRoot(controller, transfer); });
}

void CheckOverride(AnimatorOverrideController& controller, RuntimeAnimatorController* base)
{
    const dynamic_array<InstanceID>& effective = controller.GetAnimationClips();
    const dynamic_array<InstanceID>& originals = controller.GetOriginalClips();
    FUZZ_CHECK(std::adjacent_find(originals.begin(), originals.end(),
                                  [](InstanceID a, InstanceID b) { return a >= b; }) == originals.end());
    dynamic_array<InstanceID> collected(kMemTempAlloc);
    controller.CollectAnimationClips(collected);
    FUZZ_CHECK(collected.size() == originals.size());
    if (base != nullptr)
        FUZZ_CHECK(effective.empty() || effective.size() == base->GetAnimationClips().size());
    (void)controller.GetStringForHash(7);
    (void)controller.IsMultiThreadedStateMachine();
    const bool constant = controller.GetControllerConstant() != nullptr;
    const size_t clipCount = controller.GetAnimationClips().size();
    if (const AnimationSetBindings* bindings = controller.GetAnimationSetBindings())
        FUZZ_CHECK(constant && bindings->m_ClipSet->m_Count == clipCount);
    else
        FUZZ_CHECK(!constant);
}

// Grows override controllers over the base, each over the one before.
void FuzzOverrides(AnimatorController& base, const std::vector<uint8_t>& picks)
{
    std::vector<AnimatorOverrideController*> chain;
    for (size_t i = 0; i < kMaxOverrides; ++i)
        chain.push_back(static_cast<AnimatorOverrideController*>(Object::Produce(
            nullptr, AnimatorOverrideController::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
    dynamic_array<InstanceID> pool(kMemTempAlloc);
    pool.assign(base.GetAnimationClips().begin(), base.GetAnimationClips().end());
    pool.push_back(kInstanceIDNone);
    pool.push_back(InstanceID(0x7ffffff0));
    pool.push_back(base.GetInstanceID());
    for (AnimatorOverrideController* controller : chain)
        pool.push_back(controller->GetInstanceID());

    size_t at = 0;
    RuntimeAnimatorController* below = &base;
    std::vector<RuntimeAnimatorController*> bases;
    for (AnimatorOverrideController* controller : chain)
    {
        dynamic_array<AnimationClipOverride> pairs(kMemTempAlloc);
        const size_t count = at < picks.size() ? picks[at++] % 4 : 0;
        for (size_t p = 0; p < count && at + 1 < picks.size(); ++p, at += 2)
            pairs.push_back({pool[picks[at] % pool.size()], pool[picks[at + 1] % pool.size()]});
        // A closing pick of 0xf0 or more puts one of the chain's controllers below this one.
        RuntimeAnimatorController* next = below;
        if (at < picks.size() && picks[at++] >= 0xf0)
            next = chain[picks[at - 1] % chain.size()];
        bases.push_back(next == below ? below : nullptr);
        ReadOverride(*controller, next->GetInstanceID(), pairs);
        controller->OnCreatedOrLoaded(0);
        below = controller;
    }
    for (size_t i = 0; i < chain.size(); ++i)
        CheckOverride(*chain[i], bases[i]);
    base.NotifyDependents(kOnDidModifyAnimatorController);
    for (AnimatorOverrideController* controller : chain)
        CheckOverride(*controller, nullptr);
    for (AnimatorOverrideController* controller : chain)
    {
        controller->CleanupOnMainThread();
        DestroySingleObject(controller);
    }
}

void FuzzController(uint8_t mode, const TransferTest::Bytes& bytes, const std::vector<uint8_t>& picks)
{
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    AnimatorController* controller = ProduceController();
    if ((mode & 1) == 0)
        TransferTest::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(*controller, transfer); }, options);
    else
        TransferTest::ReadCheckedOf(
            *g_Tree, bytes, [&](auto& transfer) { TransferObjectRoot(*controller, transfer); }, options);
    controller->OnCreatedOrLoaded(0);
    if (controller->GetControllerConstant() != nullptr)
        FUZZ_CHECK(controller->GetAnimationSetBindings() != nullptr);
    if (const AnimationSetBindings* bindings = controller->GetAnimationSetBindings())
        FUZZ_CHECK(bindings->m_ClipSet->m_Count == controller->GetAnimationClips().size());
    (void)controller->GetStringForHash(static_cast<uint32_t>(bytes.size()));
    const TransferTest::Bytes written = Write(*controller);
    AnimatorController* again = ProduceController();
    TransferTest::ReadStreamOf(written, [&](auto& transfer) { TransferObjectRoot(*again, transfer); });
    FUZZ_CHECK(Write(*again) == written);
    if ((mode & 8) != 0)
        FuzzOverrides(*controller, picks);
    controller->CleanupOnMainThread();
    FUZZ_CHECK(controller->GetControllerConstant() == nullptr && controller->GetAnimationSetBindings() == nullptr);
    DestroySingleObject(controller);
    DestroySingleObject(again);
}

class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    bool Done() const { return m_At >= m_Size; }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

struct FuzzClip
{
    memory::ChainedAllocator allocator{kMemAnimation};
    ClipMuscleConstant* constant = nullptr;
    std::vector<GenericBinding> bindings;
    uint32_t curves = 0;
};

void ReadClip(Reader& in, FuzzClip& clip)
{
    const uint32_t bindingCount = in.Byte() % 12;
    for (uint32_t b = 0; b < bindingCount; ++b)
    {
        GenericBinding binding;
        binding.path = in.Byte() % 4;
        binding.attribute = in.Byte() % 6;
        const int32_t classes[] = {kTransformClassID, 114, 212, kAnimatorClassID};
        binding.typeID = classes[in.Byte() % 4];
        binding.customType = in.Byte() % 10;
        binding.isPPtrCurve = in.Byte() & 1;
        clip.bindings.push_back(binding);
        clip.curves += uint32_t(binding.typeID == kTransformClassID ? CurveCountForBinding(binding.attribute) : 1);
    }
    if ((in.Byte() & 3) == 0)
        return;
    clip.constant = NewBlobRecord<ClipMuscleConstant>(clip.allocator);
    Clip* data = NewBlobRecord<Clip>(clip.allocator);
    data->m_StreamedClip.curveCount = in.Byte() % 16;
    data->m_ConstantClip.m_DataCount = in.Byte() % 16;
    float* values = NewBlobArray<float>(clip.allocator, data->m_ConstantClip.m_DataCount);
    for (uint32_t i = 0; i < data->m_ConstantClip.m_DataCount; ++i)
        values[i] = float(in.Byte() % 3);
    data->m_ConstantClip.data.Set(values);
    clip.constant->m_Clip.Set(data);
    if ((in.Byte() & 1) != 0)
        clip.constant->m_IndexArray[in.Byte() % kClipSlotCount] = in.Byte() % 8;
}

void FuzzSetBindings(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    std::vector<FuzzClip> clips(1 + in.Byte() % 4);
    std::vector<AnimationSetClipSource> sources;
    for (FuzzClip& clip : clips)
    {
        ReadClip(in, clip);
        sources.push_back({clip.constant, clip.bindings.data(), uint32_t(clip.bindings.size()), nullptr});
    }
    memory::RecordingAllocator allocator;
    if (!in.Done())
        allocator.failFrom = in.Byte();
    AnimationSetBindings* bindings = CreateAnimationSetBindings(sources.data(), uint32_t(sources.size()), allocator);
    if (bindings != nullptr)
    {
        const ClipBindingTable& set = *bindings->m_ClipSet;
        FUZZ_CHECK(set.m_Count == clips.size());
        for (uint32_t c = 0; c < set.m_Count; ++c)
            for (int32_t a = 0; a < kClipBindingArrayCount; ++a)
            {
                const int16_t* array = set.m_Entries[c].m_Arrays[a];
                if (array == nullptr || a == kEulerOrders || a == kObjectReferenceFlags)
                    continue;
                // The arrays' lengths are the slot counts of their kinds, read from the value layout.
                for (uint32_t v = 0; v < set.m_Bindings->m_Count; ++v)
                {
                    const ValueConstant& value = set.m_Bindings->m_ValueArray[v];
                    const bool ofKind =
                        (a == kPositionCurves && value.m_Type == kPositionType) ||
                        ((a == kQuaternionCurves || a == kEulerCurves) && value.m_Type == kQuaternionType) ||
                        (a == kScaleCurves && value.m_Type == kScaleType) ||
                        (a == kFloatCurves && value.m_Type == kFloatType) ||
                        (a == kIntegerCurves && value.m_Type == kIntType);
                    if (ofKind)
                        FUZZ_CHECK(array[value.m_Index] >= -1 && array[value.m_Index] < int32_t(clips[c].curves));
                }
            }
    }
    DestroyAnimationSetBindings(bindings, allocator);
    FUZZ_CHECK(allocator.LiveCount() == 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterAnimationAssetClasses(registry); });
    AnimatorController* prototype = ProduceController();
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*prototype, *g_Tree, 0);
    DestroySingleObject(prototype);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if ((data[0] & 4) != 0)
    {
        FuzzSetBindings(data + 1, size - 1);
        return 0;
    }
    size_t at = 1;
    std::vector<uint8_t> picks;
    if ((data[0] & 8) != 0 && at < size)
    {
        const size_t wanted = 2 * (data[at] % 9);
        ++at;
        const size_t count = std::min(wanted, size - at);
        picks.assign(data + at, data + at + count);
        at += count;
    }
    FuzzController(data[0], TransferTest::Bytes(data + at, data + size), picks);
    return 0;
}
