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
// builds its bindings when the chain ends in a constant. Bit 4 set (bit 2 clear): four field
// bytes come next (after the picks); an Animator with those fields (culling and update modes,
// root motion, its own hierarchy or the flattened one, no avatar or the walker's generic one,
// speed, and a frame script) plays the loaded controller on the walker's Hero/Hips/Spine for 30
// frames, then goes away before the controller. The walker's two clips, built by the data writer
// at start-up, are there for the controller to name.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/Animation/Director/WalkerControllerBundle.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Tools/DataWriter/AnimationClipDescription.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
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

InMemoryTransfer::Bytes Write(AnimatorController& controller)
{
    return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(controller, transfer); });
}

constexpr size_t kMaxOverrides = 4;
constexpr int kFrames = 30;
constexpr size_t kFieldBytes = 4;

// The walker's clips, for a controller to name, and its generic avatar; for the whole run.
std::vector<AnimationClip*> g_Clips;
Avatar* g_Avatar = nullptr;

// The data writer's clip, written and read back as the player loads it.
AnimationClip* MakeWalkerClip(const rapidjson::Value& description)
{
    auto produce = []
    {
        return static_cast<AnimationClip*>(
            Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    };
    AnimationClip* authored = produce();
    std::string error;
    FUZZ_CHECK(ReadDescribedAnimationClip(description, *authored, error));
    const InMemoryTransfer::Bytes bytes = SerializedFileWriter::WriteObjectData(*authored);
    DestroySingleObject(authored);
    AnimationClip* clip = produce();
    InMemoryTransfer::ReadStreamOf(
        bytes, [&](auto& transfer) { TransferObjectRoot(*clip, transfer); }, kTransferOptionFileData);
    clip->OnCreatedOrLoaded(0);
    return clip;
}

// Hero (node 0), Hips and Hips/Spine in their default places.
Avatar* MakeWalkerAvatar()
{
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(nullptr, Avatar::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    memory::ChainedAllocator& blob = avatar->GetAvatarAllocator();
    auto* constant = NewBlobRecord<AvatarConstant>(blob);
    Skeleton* skeleton = MakeSkeleton(3, 0, blob);
    const char* names[] = {"Hero", "Hips", "Spine"};
    const uint32_t hips = ChildPathHash(0, "Hips");
    const uint32_t ids[] = {0, hips, ChildPathHash(hips, "Spine")};
    auto* nameIds = NewBlobArray<uint32_t>(blob, 3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = ids[i];
        nameIds[i] = ChildPathHash(0, names[i]);
    }
    SkeletonPose* pose = NewSkeletonPose(*skeleton, blob);
    pose->m_X[1].t = float3(0.0f, 5.0f, 0.0f);
    pose->m_X[2].t = float3(0.0f, 1.0f, 0.0f);
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(pose);
    constant->m_DefaultPose.Set(pose);
    constant->m_SkeletonNameIDCount = 3;
    constant->m_SkeletonNameIDArray.Set(nameIds);
    avatar->SetAvatarConstant(constant, 0, {});
    return avatar;
}

// 30 frames of an Animator with the fields over the controller; each frame's script byte picks
// the delta, a parameter write, a jump, a speed change or a switch of the Animator's state.
void Animate(AnimatorController& controller, const uint8_t fields[kFieldBytes])
{
    {
        RendererTestObjects objects;
        GameObject& hero = objects.MakeGameObject("Hero", false);
        Transform& hips = *objects.MakeGameObject("Hips").QueryTransform();
        Transform& spine = *objects.MakeGameObject("Spine").QueryTransform();
        const bool ownHierarchy = (fields[1] & 1) == 0;
        FUZZ_CHECK(hips.SetParent(hero.QueryTransform()));
        FUZZ_CHECK(spine.SetParent(ownHierarchy ? &hips : hero.QueryTransform()));
        Animator& animator = objects.Add<Animator>(hero);
        animator.m_Controller = controller.GetInstanceID();
        animator.m_CullingMode = fields[0] % 3;
        animator.m_UpdateMode = (fields[0] / 3) % 3;
        animator.m_ApplyRootMotion = (fields[0] & 0x10) != 0;
        animator.m_LinearVelocityBlending = (fields[0] & 0x20) != 0;
        animator.m_AllowConstantClipSamplingOptimization = (fields[0] & 0x40) != 0;
        animator.m_KeepAnimatorControllerStateOnDisable = (fields[0] & 0x80) != 0;
        animator.m_HasTransformHierarchy = ownHierarchy;
        animator.m_Avatar = (fields[1] & 2) != 0 ? g_Avatar->GetInstanceID() : kInstanceIDNone;
        animator.SetSpeed(float(int8_t(fields[2])) / 32.0f);
        hero.Activate();
        animator.Initialize();
        const ValueArrayConstant* parameters = controller.GetControllerConstant() != nullptr
                                                   ? controller.GetControllerConstant()->m_Values.Get()
                                                   : nullptr;
        uint8_t script = fields[3];
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // A small linear congruential walk through the script's choices.
            script = uint8_t(script * 37u + 11u);
            const float deltas[] = {0.0f, 1.0f / 30.0f, 0.1f, 0.5f, 2.0f, -0.1f};
            const float delta = deltas[script % 6];
            const uint32_t parameter = parameters != nullptr && parameters->m_Count > 0
                                           ? parameters->m_ValueArray[script % parameters->m_Count].m_ID
                                           : script;
            switch ((script >> 3) % 8)
            {
            case 0: animator.SetFloatByHash(parameter, float(int8_t(script)) / 16.0f); break;
            case 1: animator.SetTriggerByHash(parameter); break;
            case 2: animator.Play(script % 3 - 1, int32_t(parameter), float(script) / 128.0f); break;
            case 3: animator.SetSpeed(float(script % 5) - 1.0f); break;
            case 4: animator.SetEnabled(!animator.GetEnabled()); break;
            case 5: animator.Initialize(); break;
            default: break;
            }
            if (PlayableGraph* graph = animator.GetGraphHandle().Resolve())
                graph->EvaluateNow(delta);
            AnimatorControllerPlayable::StateInfo info;
            (void)animator.GetAnimatorStateInfo(script % 3, script % 4, info);
        }
    }
    // The Animator queued its graph's destruction.
    GetDirectorManager().ProcessCommands();
}

void ReadOverride(AnimatorOverrideController& controller, InstanceID base, dynamic_array<AnimationClipOverride>& pairs)
{
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(
        [&](auto& transfer)
        {
            EngineString name(kMemString);
            transfer.Transfer("m_Name", name, kTransferMetaAlignAfter);
            transfer.TransferObjectReference("m_Controller", "PPtr<RuntimeAnimatorController>", base);
            transfer.Transfer("m_Clips", pairs);
            transfer.Align();
        });
    InMemoryTransfer::ReadStreamOf(bytes, [&](auto& transfer) { TransferObjectRoot(controller, transfer); });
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

void FuzzController(uint8_t mode, const InMemoryTransfer::Bytes& bytes, const std::vector<uint8_t>& picks,
                    const uint8_t* fields)
{
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    AnimatorController* controller = ProduceController();
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(*controller, transfer); }, options);
    else
        InMemoryTransfer::ReadCheckedOf(
            *g_Tree, bytes, [&](auto& transfer) { TransferObjectRoot(*controller, transfer); }, options);
    controller->OnCreatedOrLoaded(0);
    if (controller->GetControllerConstant() != nullptr)
        FUZZ_CHECK(controller->GetAnimationSetBindings() != nullptr);
    if (const AnimationSetBindings* bindings = controller->GetAnimationSetBindings())
        FUZZ_CHECK(bindings->m_ClipSet->m_Count == controller->GetAnimationClips().size());
    (void)controller->GetStringForHash(static_cast<uint32_t>(bytes.size()));
    const InMemoryTransfer::Bytes written = Write(*controller);
    AnimatorController* again = ProduceController();
    InMemoryTransfer::ReadStreamOf(written, [&](auto& transfer) { TransferObjectRoot(*again, transfer); });
    FUZZ_CHECK(Write(*again) == written);
    if ((mode & 8) != 0)
        FuzzOverrides(*controller, picks);
    if (fields != nullptr)
        Animate(*controller, fields);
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
    StartRendererTestRuntime(
        [](TypeRegistry& registry)
        {
            RegisterAnimationAssetClasses(registry);
            RegisterAnimatorClass(registry);
            RegisterTextureClasses(registry);
        });
    InitializeAnimationModule();
    rapidjson::Document walker;
    walker.Parse(kWalkerBundle);
    FUZZ_CHECK(!walker.HasParseError());
    for (const rapidjson::Value& asset : walker["scenes"][0]["assets"].GetArray())
        if (std::string(asset["class"].GetString()) == "AnimationClip")
            g_Clips.push_back(MakeWalkerClip(asset["clip"]));
    g_Avatar = MakeWalkerAvatar();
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
    uint8_t fields[kFieldBytes] = {};
    const bool animate = (data[0] & 0x10) != 0;
    for (size_t i = 0; animate && i < kFieldBytes && at < size; ++i)
        fields[i] = data[at++];
    FuzzController(data[0], InMemoryTransfer::Bytes(data + at, data + size), picks, animate ? fields : nullptr);
    return 0;
}
