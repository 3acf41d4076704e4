// The Animator's two half-frame updates over all animation outputs of a phase: the first half
// evaluates the motion pass and writes the root's animated values, the second evaluates the pose
// pass and writes the bound transforms and properties. Called on the main thread after the
// director has prepared the graphs (the state machines stepped); the passes run as one job per
// Animator and the transform writes as one job per transform hierarchy, each batch waited for
// before the main thread goes on.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorOutputEvaluation.h"
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"
#include "Runtime/Animation/Director/AnimationPassSteps.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/AvatarEvaluationSteps.h"
#include "Runtime/Animation/Vintral/PoseValueTransfers.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>
#include <functional>

namespace
{
Animator* TargetOf(PlayableOutput* output)
{
    auto* animation = dynamic_cast<AnimationPlayableOutput*>(output);
    if (animation == nullptr || animation->GetAcceptedKind() != kAnimationPlayableKind)
        return nullptr;
    return animation->GetTarget();
}

// Records of one transform hierarchy, consecutive in the sorted list.
struct AnimatorWriteGroups
{
    dynamic_array<AnimatorJobRecord*> records{kMemTempAlloc};
    // Group i is records[starts[i]] up to records[starts[i + 1]].
    dynamic_array<uint32_t> starts{kMemTempAlloc};
    uint32_t Count() const { return starts.empty() ? 0 : uint32_t(starts.size() - 1); }
};

// A list of records, or of pointers to records of another list.
AnimatorJobRecord& RecordOf(AnimatorJobRecord& record) { return record; }
AnimatorJobRecord& RecordOf(AnimatorJobRecord* record) { return *record; }

// One step of every record of the list.
template <typename Entry> struct AnimatorStepBatch
{
    Entry* records;
    void (*step)(AnimatorJobRecord&);
};

void RunBatch(ParallelJobFunction function, void* data, uint32_t count)
{
    JobFence fence;
    ScheduleParallelJob(fence, function, data, count, nullptr, kJobScheduleImmediately);
    CompleteFence(fence);
}

// No two jobs write into one transform hierarchy: one group per hierarchy, in address order.
template <typename Entry> AnimatorWriteGroups GroupJobsByHierarchy(dynamic_array<Entry>& list)
{
    AnimatorWriteGroups groups;
    for (Entry& entry : list)
        groups.records.push_back(&RecordOf(entry));
    std::stable_sort(groups.records.begin(), groups.records.end(),
                     [](const AnimatorJobRecord* a, const AnimatorJobRecord* b)
                     { return std::less<>()(a->hierarchy, b->hierarchy); });
    for (size_t i = 0; i < groups.records.size(); ++i)
        if (i == 0 || groups.records[i]->hierarchy != groups.records[i - 1]->hierarchy)
            groups.starts.push_back(uint32_t(i));
    groups.starts.push_back(uint32_t(groups.records.size()));
    return groups;
}

template <typename Entry> void RunStep(void* data, uint32_t index)
{
    const auto& batch = *static_cast<const AnimatorStepBatch<Entry>*>(data);
    batch.step(RecordOf(batch.records[index]));
}

template <typename Entry> void RunSteps(dynamic_array<Entry>& list, void (*step)(AnimatorJobRecord&))
{
    AnimatorStepBatch<Entry> batch{list.data(), step};
    if (!list.empty())
        RunBatch(&RunStep<Entry>, &batch, uint32_t(list.size()));
}

// The mask of one pass: the root values and the gravity weight for the motion pass, every other
// value for the pose pass.
void FillPassMask(const AnimationEvalConstants& constants, bool motion, vintral::ValueFlagArray& mask)
{
    vintral::SetAllFlags(mask, motion ? 0 : 1);
    const uint8_t root = motion ? 1 : 0;
    vintral::SetTransformFlags(constants.rootPositionIndex, constants.rootRotationIndex, constants.rootScaleIndex, mask,
                               root);
    if (constants.gravityWeightIndex >= 0 && uint32_t(constants.gravityWeightIndex) < mask.m_FloatCount)
        mask.m_FloatValues[uint32_t(constants.gravityWeightIndex)] = root;
}
} // namespace

void Animator::UpdateFirstHalf(const dynamic_array<PlayableOutput*>& outputs, int32_t)
{
    UpdateOutputs(outputs, true, false, false);
}

void Animator::UpdateSecondHalf(const dynamic_array<PlayableOutput*>& outputs, int32_t)
{
    UpdateOutputs(outputs, false, true, false);
}

bool Animator::EnsureInitialized()
{
    if (avatarData.ready == 0)
        Initialize();
    ApplySpeedToControllerPlayable();
    return avatarData.ready != 0;
}

void Animator::CollectJobs(const dynamic_array<PlayableOutput*>& outputs, dynamic_array<AnimatorJobRecord>& list,
                           dynamic_array<AnimatorJobRecord*>* humans, bool first, bool forced)
{
    for (PlayableOutput* output : outputs)
    {
        Animator* animator = TargetOf(output);
        if (animator == nullptr || output->GetSourcePlayable() == nullptr)
            continue;
        if (!forced && !animator->IsManagerRegistered())
            continue;
        if (!animator->EnsureInitialized())
            continue;
        const bool culled = animator->isVisible == 0;
        if (first && culled && animator->m_CullingMode == kCullCompletely && animator->avatarData.forceEvaluate == 0)
            continue;
        if (!first && culled)
            continue;
        AnimationPlayable* playable = FindAnimationInputOfOutput(MakeAnimatorOutputBinding(*output));
        if (playable == nullptr)
            continue;
        const AnimatorOutputEntry entry{output->weight, playable->GetHandle()};
        const bool controller = playable == animator->controllerPlayable.Resolve();
        // The index is of this collection's list when the record there is the Animator's.
        const uint32_t index = animator->jobRecordIndex;
        if (index < list.size() && list[index].animator == animator)
            list[index].AddOutput(entry, controller);
        else
        {
            animator->jobRecordIndex = uint32_t(list.size());
            list.emplace_back(*animator, entry);
        }
    }
    if (humans == nullptr)
        return;
    for (AnimatorJobRecord& record : list)
        if (record.animator->IsHumanoid())
        {
            humans->push_back(&record);
            record.animator->avatarData.ikRequest = AnimatorIKRequest{1, 0, 0};
        }
}

void Animator::UpdateOutputs(const dynamic_array<PlayableOutput*>& outputs, bool first, bool second, bool forced)
{
    if (first)
    {
        // An Animator that dropped its controller playable makes it again.
        for (PlayableOutput* output : outputs)
            if (Animator* animator = TargetOf(output); animator != nullptr && output->GetSourcePlayable() == nullptr)
                animator->EnsureInitialized();
        dynamic_array<AnimatorJobRecord> motion(kMemTempAlloc);
        CollectJobs(outputs, motion, nullptr, true, forced);
        for (AnimatorJobRecord& record : motion)
        {
            Animator* animator = record.animator;
            CompleteFence(animator->jobFence);
            animator->avatarData.poseWritten = 0;
            // The graph runs on unscaled time for an Animator that asks for it.
            if (animator->avatarData.input != nullptr)
                animator->avatarData.input->m_DeltaTime = animator->GraphDeltaTime();
            if (Transform* transform = animator->GetGameObject().QueryTransform())
                animator->avatarData.animatorX = GlobalXformOf(*transform);
            animator->BindDirtyPlayables();
            animator->PrepareBlendBuffers(record);
        }
        RunSteps(motion,
                 [](AnimatorJobRecord& record)
                 {
                     record.animator->EvaluatePass(record, true);
                     record.animator->ConvertMotionDeltas();
                     record.animator->GatherClipStates(record);
                 });
        // The list is walked on after the scripts: none of its Animators may go away at once.
        const uint32_t restrictions = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
        for (AnimatorJobRecord& record : motion)
        {
            if (record.animator->avatarData.ready != 0)
                record.animator->FireAnimationEvents(record);
            if (record.animator->avatarData.ready != 0)
                record.animator->SendStateMachineMessages(kStateMessageEnter | kStateMessageExit | kStateMessageUpdate);
        }
        // A script's "OnAnimatorMove" is one of those scripts.
        for (AnimatorJobRecord& record : motion)
        {
            Animator* animator = record.animator;
            if (AnimatorControllerPlayable* playable = animator->GetControllerPlayable())
                playable->MarkStarted();
            if (animator->avatarData.ready != 0)
            {
                animator->guardFlags |= kGuardRootMotion;
                animator->ApplyRootMotion();
                animator->guardFlags &= ~kGuardRootMotion;
            }
            if (animator->isVisible == 0 && animator->GraphDeltaTime() != 0.0f)
                animator->avatarData.forceEvaluate = 0;
        }
        SetExecutionRestrictions(restrictions);
    }
    if (!second)
        return;
    dynamic_array<AnimatorJobRecord> pose(kMemTempAlloc);
    dynamic_array<AnimatorJobRecord*> humans(kMemTempAlloc);
    CollectJobs(outputs, pose, &humans, false, forced);
    for (AnimatorJobRecord& record : pose)
        record.animator->PrepareBlendBuffers(record);
    AnimatorWriteGroups groups = GroupJobsByHierarchy(pose);
    AnimatorWriteGroups humanGroups = GroupJobsByHierarchy(humans);
    RunSteps(pose, [](AnimatorJobRecord& record) { record.animator->EvaluatePass(record, false); });
    int32_t ikLayers = 0;
    for (AnimatorJobRecord& record : pose)
    {
        record.animator->avatarData.poseToWrite = 1;
        ikLayers = std::max(ikLayers, record.animator->GetIKLayerCount());
    }
    for (AnimatorJobRecord* record : humans)
    {
        Animator* animator = record->animator;
        // The human pose is placed, and its goals set, in the space of the transform's globals.
        if (Transform* transform = animator->GetGameObject().QueryTransform())
            animator->avatarData.animatorX = GlobalXformOf(*transform);
        animator->avatarData.state->m_AvatarX =
            vintral::Compose(animator->avatarData.animatorX, animator->avatarData.bodyMotionX);
    }
    if (!humans.empty())
    {
        RunSteps(humans, [](AnimatorJobRecord& record) { record.animator->RetargetHumanPose(); });
        RunSteps(humans, [](AnimatorJobRecord& record) { record.animator->SolveIK(); });
        RunBatch(&Animator::WritePoseJob, &humanGroups, humanGroups.Count());
        // Each IK layer's callbacks set goals that a solve and a write then take to the bones.
        for (int32_t layer = 0; layer < ikLayers; ++layer)
        {
            for (AnimatorJobRecord* record : humans)
            {
                Animator* animator = record->animator;
                if (animator->avatarData.ready == 0)
                    continue;
                const uint8_t pass = animator->LayerHasIKPass(layer) ? 1 : 0;
                if (pass != 0)
                    animator->SendIKCallbacks(layer);
                animator->avatarData.ikRequest = AnimatorIKRequest{0, pass, pass};
            }
            RunSteps(humans, [](AnimatorJobRecord& record) { record.animator->SolveIK(); });
            RunBatch(&Animator::WritePoseJob, &humanGroups, humanGroups.Count());
        }
    }
    RunBatch(&Animator::WritePoseJob, &groups, groups.Count());
    const uint32_t restrictions = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    for (AnimatorJobRecord& record : pose)
        record.animator->PostUpdate();
    SetExecutionRestrictions(restrictions);
}

void Animator::WritePoseJob(void* data, uint32_t index)
{
    const auto& groups = *static_cast<const AnimatorWriteGroups*>(data);
    for (uint32_t i = groups.starts[index]; i < groups.starts[index + 1]; ++i)
        groups.records[i]->animator->WritePose();
}

bool Animator::IsHumanoid() const
{
    const vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    const vintral::AvatarEvalOutput* workspace = avatarData.workspace;
    return bindings.human != 0 && avatarData.skeletonBinding != nullptr && avatarData.state != nullptr &&
           avatarData.humanPoses != nullptr && avatarData.humanPoses->m_Poses[0] != nullptr && buffer != nullptr &&
           buffer->humanPose != nullptr && workspace != nullptr && workspace->m_HumanPoses[0] != nullptr &&
           workspace->m_HumanPoses[1] != nullptr && workspace->m_Pose != nullptr &&
           vintral::AvatarHasHuman(*avatarData.avatarConstant);
}

int32_t Animator::GetIKLayerCount() const
{
    return maxLayerCount > 0 ? maxLayerCount : int32_t(avatarData.ikPassRequested);
}

bool Animator::LayerHasIKPass(int32_t layer) const
{
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    CollectControllerPlayables(controllers);
    for (const AnimatorControllerPlayable* controller : controllers)
        if (controller->HasIKPass(layer))
            return true;
    return layer == 0 && avatarData.ikPassRequested != 0;
}

void Animator::RetargetHumanPose()
{
    if (avatarData.ready == 0 || !IsHumanoid())
        return;
    vintral::AvatarEvalOutput& workspace = *avatarData.workspace;
    // The frame's pose goes in whole: the last frame's result as the second pose would give the
    // skeleton its muscles instead of this frame's.
    const bool reuse = avatarData.input->m_ReusePose;
    if (!reuse)
        *workspace.m_HumanPoses[1] = *avatarData.poseBuffer->humanPose;
    *workspace.m_HumanPoses[0] = *avatarData.poseBuffer->humanPose;
    vintral::SolveHumanStage(*avatarData.avatarConstant, *avatarData.input, workspace, *avatarData.state,
                             avatarData.stage, *avatarData.humanPoses, true);
    vintral::ClearFirstEvalOnDelta(*avatarData.state, avatarData.input->m_DeltaTime);
}

void Animator::SolveIK()
{
    const AnimatorIKRequest request = avatarData.ikRequest;
    if (avatarData.ready == 0 || !IsHumanoid() || (request.apply == 0 && request.applyPass == 0))
        return;
    vintral::FinishHumanPose(*avatarData.avatarConstant, avatarData.stage, *avatarData.workspace->m_HumanPoses[1],
                             *avatarData.humanPoses, false);
    avatarData.poseToWrite = 1;
}

void Animator::SendIKCallbacks(int32_t layer)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    guardFlags |= kGuardIKCallbacks;
    // The update goes on over its list of Animators: none may go away at once meanwhile.
    const uint32_t restrictions = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    if (gameObject->WillHandleMessage(kOnAnimatorIK))
    {
        MessageData data;
        data.type = &BuiltinType::Int;
        data.data = layer;
        GameObject::SendMessageAny(*gameObject, kOnAnimatorIK, data);
    }
    SetExecutionRestrictions(restrictions);
    SendStateMachineMessages(kStateMessageIK, layer);
    guardFlags &= ~kGuardIKCallbacks;
}

void Animator::BindDirtyPlayables()
{
    // A state that starts gives its clip playables new clips, which bind anew.
    bool dirty = false;
    for (const AnimatorOutputBinding& recorded : boundOutputs)
        if (PlayableOutput* output = recorded.output.Resolve(); output != nullptr)
            if (AnimationPlayable* playable = FindAnimationInputOfOutput(MakeAnimatorOutputBinding(*output)))
                dirty = dirty || playable->childBindingsDirty != 0 || playable->bindingsDirty != 0;
    if (dirty)
        BindPlayables();
}

bool Animator::CanEvaluatePass() const
{
    return avatarData.ready != 0 && bindings.bindOutput != nullptr && avatarData.poseBuffer != nullptr &&
           evalConstants.valueConstant != nullptr;
}

void Animator::PrepareBlendBuffers(const AnimatorJobRecord& record)
{
    // The Animator's allocator serves the main thread only.
    if (CanEvaluatePass() && AnimatorOutputsBlend(record.outputs))
        PrepareAnimatorBlendBuffers(bindings.blend, evalConstants, allocator);
}

void Animator::EvaluatePass(const AnimatorJobRecord& record, bool motion)
{
    if (!CanEvaluatePass())
        return;
    vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    // Job-temporary: the passes run on job threads.
    vintral::memory::VintralAllocator scratch(kMemTempJobAlloc);
    // The mask made when the playables bound, or one of this pass when the layout changed since.
    const bool ownMask = bindings.passMaskLayout != evalConstants.valueConstant;
    vintral::ValueFlagArray* mask =
        ownMask ? vintral::NewValueFlagArray(*evalConstants.valueConstant, scratch) : bindings.passMask;
    if (mask == nullptr)
        return;
    FillPassMask(evalConstants, motion, *mask);
    AnimationEvalInput input;
    // The motion pass reads floats only for the gravity weight and the parameters clips drive.
    input.valuesRequested =
        !motion || evalConstants.gravityWeightIndex >= 0 ||
                std::any_of(controllerPlayables.begin(), controllerPlayables.end(),
                            [](const AnimatorControllerPlayable* playable) { return playable->DrivesParameters(); })
            ? 1
            : 0;
    input.evalMask = mask;
    input.currentValues = avatarData.workspace != nullptr ? avatarData.workspace->m_Values : nullptr;
    if (avatarData.input != nullptr)
        avatarData.input->m_LinearVelocityBlending = m_LinearVelocityBlending ? 1 : 0;
    input.motionSettings = avatarData.input;
    AnimatorPassContext context;
    context.constants = &evalConstants;
    context.input = &input;
    // Blending outputs evaluate into the buffers the main thread prepared, their weights cleared,
    // for this layout; without them nothing is evaluated.
    const AnimatorBlendBuffers& blend = bindings.blend;
    vintral::AnimationPoseBuffer* blendScratch = nullptr;
    if (AnimatorOutputsBlend(record.outputs) && blend.weights != nullptr && blend.scratch != nullptr &&
        blend.layout == evalConstants.valueConstant)
    {
        context.weights = blend.weights;
        blendScratch = blend.scratch;
    }
    context.sceneValues = avatarData.workspace != nullptr ? avatarData.workspace->m_Values : nullptr;
    AnimationPoseBufferRef reference;
    reference.buffer = buffer;
    const AnimatorPassSteps steps = motion ? MotionPassSteps(context) : PosePassSteps(context);
    const AnimatorOutputsEvaluated evaluated =
        EvaluateAnimatorOutputs(record.outputs, evalConstants, input, reference, steps,
                                motion ? AnimatorPass::kMotion : AnimatorPass::kPose, blendScratch);
    // Without an output nothing of the last frame stays: no values marked, no motion.
    if (evaluated == AnimatorOutputsEvaluated::kNothing && motion)
        animation_pass::MotionPass{evalConstants, input}.Empty(*buffer);
    else if (evaluated == AnimatorOutputsEvaluated::kNothing)
        animation_pass::PosePass{evalConstants, input, reference}.Empty(*buffer);
    // Blended outputs whose weights leave a value below 1 complete it from the default values.
    else if (evaluated == AnimatorOutputsEvaluated::kBlended && motion)
        animation_pass::MotionPass{evalConstants, input}.Complete(*buffer, *context.weights, context.totalWeight);
    else if (evaluated == AnimatorOutputsEvaluated::kBlended)
        animation_pass::PosePass{evalConstants, input, reference}.Complete(*buffer, *context.weights,
                                                                           context.totalWeight);
    if (!motion && evaluated != AnimatorOutputsEvaluated::kNothing)
    {
        avatarData.ikPassRequested = reference.playableIKApplied;
        // The feet reach for their goals where the pose pass asked for IK on the feet.
        if (avatarData.input != nullptr)
            avatarData.input->m_FeetGoals = reference.footIKApplied != 0;
    }
    if (ownMask)
        vintral::FreeValueFlagArray(mask, scratch);
}

void Animator::ApplyRootMotion()
{
    // A script that handles "OnAnimatorMove" moves the object itself.
    if (GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr)
    {
        const bool scripted = gameObject->WillHandleMessage(kOnAnimatorMove);
        if (scripted)
        {
            MessageData data;
            GameObject::SendMessageAny(*gameObject, kOnAnimatorMove, data);
        }
        // A behaviour's "OnStateMove" moves the object itself as well.
        const bool moved = SendStateMachineMessages(kStateMessageMove);
        if (!scripted && !moved && avatarData.ready != 0 && m_ApplyRootMotion && bindings.rootMotion != 0)
            ApplyBuiltinRootMotion();
        else if (!scripted && !moved && avatarData.ready != 0 && !m_ApplyRootMotion)
            CarryBodyMotion();
    }
    const AnimatorBindOutput* output = bindings.bindOutput;
    const vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    Transform* root = bindings.bindRoot;
    if (output == nullptr || buffer == nullptr || buffer->values == nullptr || root == nullptr ||
        !HasRootTransformValues(*output, false))
        return;
    // Without root motion the root takes its animated values; with it only its scale.
    WriteRootTransform(*output, *buffer->values, *root, m_ApplyRootMotion, true);
}

void Animator::WritePose()
{
    const vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    if (avatarData.poseToWrite == 0)
        return;
    avatarData.poseToWrite = 0;
    if (avatarData.ready == 0 || bindings.bindOutput == nullptr || buffer == nullptr || buffer->values == nullptr)
        return;
    // The human skeleton onto the avatar's pose, its root the Animator's transform, which root
    // motion moves instead.
    const bool human = IsHumanoid();
    if (human)
        vintral::WriteHumanPoseToAvatar(*avatarData.avatarConstant, *avatarData.workspace, avatarData.animatorX,
                                        *avatarData.humanPoses);
    if (!m_HasTransformHierarchy)
        WriteExposedPose(*buffer->values, human);
    else
    {
        if (human)
            WriteSkeletonPose(*avatarData.skeletonBinding, *avatarData.workspace->m_Pose, 1, 0);
        // The root's values were written with the first half.
        WriteTransformValues(*bindings.bindOutput, *buffer->values, bindings.bindRoot, 0);
    }
    if (avatarData.workspace != nullptr && avatarData.workspace->m_Values != nullptr)
        vintral::CopyValues(*buffer->values, *avatarData.workspace->m_Values);
}

void Animator::WriteExposedPose(const vintral::ValueArray& values, bool human)
{
    const vintral::AvatarConstant& constant = *avatarData.avatarConstant;
    const vintral::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const vintral::SkeletonPose* defaults = vintral::AvatarDefaultPose(constant);
    const AnimatorBindLayout& layout = *bindings.bindOutput->layout;
    vintral::SkeletonPose* global = avatarData.workspace != nullptr ? avatarData.workspace->m_Pose : nullptr;
    const SkeletonTransformBinding* exposed = avatarData.skeletonBinding;
    Transform* root = bindings.bindRoot;
    if (skeleton == nullptr || defaults == nullptr || global == nullptr || exposed == nullptr || root == nullptr ||
        global->m_Count != skeleton->m_Count || layout.transformIndexCount != skeleton->m_Count)
        return;
    const TransformAccess rootAccess = root->GetTransformAccessUnsynced();
    if (rootAccess.hierarchy == nullptr)
        return;
    vintral::memory::VintralAllocator scratch(kMemTempJobAlloc);
    vintral::SkeletonPose* local = vintral::NewSkeletonPose(*skeleton, scratch);
    if (local == nullptr)
        return;
    // A humanoid's human nodes come from its skeleton pose; every other node from the values.
    const int32_t* humanNodes = human && constant.m_HumanSkeletonReverseIndexCount == skeleton->m_Count
                                    ? constant.m_HumanSkeletonReverseIndexArray.Get()
                                    : nullptr;
    vintral::PoseCopyPrefix(human ? *global : *defaults, *local);
    vintral::FillPoseFromValues(skeleton->m_Count, *defaults, values, layout.transformIndex, *local, humanNodes, 1);
    const vintral::xform rootX = GlobalXformOf(*rootAccess.hierarchy, rootAccess.index);
    avatarData.animatorX = rootX;
    local->m_X[0] = rootX;
    vintral::PoseLocalToWorld(*skeleton, *local, *global);
    vintral::FreeSkeletonPose(local, scratch);
    for (uint64_t i = 0; i < exposed->exposedCount; ++i)
    {
        Transform* transform = exposed->exposed[i].transform;
        if (transform == nullptr)
            continue;
        const vintral::xform x = vintral::InverseCompose(rootX, global->m_X[exposed->exposed[i].skeletonIndex]);
        WriteBoundPosition(*transform, x.t, 0);
        WriteBoundRotation(*transform, x.q, 0);
        if (i < bindings.bindOutput->scaledBelowCount && bindings.bindOutput->scaledBelow[i] != 0)
            WriteBoundScale(*transform, x.s, 0);
    }
    avatarData.poseWritten = 1;
}

void Animator::PostUpdate()
{
    GameObject* gameObject = GetGameObjectPtr();
    const vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The property writes may reach scripts, which cannot set up or tear down the Animator now.
    guardFlags |= kGuardWriteBack;
    if (bindings.bindOutput != nullptr && buffer != nullptr && buffer->values != nullptr)
    {
        WriteValueProperties(*bindings.bindOutput, *buffer->values);
        if (avatarData.ready != 0)
        {
            WriteObjectProperties(*bindings.bindOutput, *buffer->values);
            WriteIntegerProperties(*bindings.bindOutput, *buffer->values);
        }
        if (Transform* transform = gameObject->QueryTransform())
            transform->QueueChanges();
    }
    if (GraphDeltaTime() != 0.0f)
        avatarData.forceEvaluate = 0;
    guardFlags &= ~kGuardWriteBack;
}
