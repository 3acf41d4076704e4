// The Animator's runtime records: the avatar data it evaluates with and the bindings of its clip
// set to the transforms and properties below it, built in the order of a full set-up and freed
// again by Teardown. Main thread.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatarRoot.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Vintral/RuntimeStateRecords.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/PlayableOutput.h"

#include <algorithm>

namespace
{
// A renderer's animated material property.
constexpr int32_t kRendererMaterialBinding = 22;

// Gives null both for an id that resolves to nothing and for an object of another type; the type
// check is what makes the static_cast valid.
template <typename T> T* ResolveAs(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(T::GetClassType()) ? static_cast<T*>(object) : nullptr;
}

// Binds a playable before its inputs, dropping its earlier binding first so that a repeated call
// starts clean. Unconnected inputs are skipped. The dirty mark is cleared last, once the whole
// subtree below is bound.
void BindSubtree(AnimationPlayable& playable, const AnimationEvalConstants& constants)
{
    playable.Unbind();
    playable.Bind(constants);
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(&playable, i))
            BindSubtree(*child, constants);
    playable.childBindingsDirty = 0;
}

void UnbindSubtree(AnimationPlayable& playable)
{
    playable.Unbind();
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(&playable, i))
            UnbindSubtree(*child);
}

// The animation playable behind each bound output, as its source stands now.
template <typename Visit> void VisitBoundPlayables(const dynamic_array<AnimatorOutputBinding>& outputs, Visit visit)
{
    // The recorded binding serves only to find the output. It is made anew from the output at each
    // visit, so a source changed since recording is followed, and an output that no longer
    // resolves is skipped.
    for (const AnimatorOutputBinding& recorded : outputs)
        if (PlayableOutput* output = recorded.output.Resolve(); output != nullptr)
            if (AnimationPlayable* playable = FindAnimationInputOfOutput(MakeAnimatorOutputBinding(*output)))
                visit(*playable);
}

} // namespace

// The pose buffer of the value layout and the current values the workspace holds for it.
void FreePoseBuffers(AnimatorAvatarData& data, vintral::memory::Allocator& allocator)
{
    vintral::DestroyPlayableEvalOutput(data.poseBuffer, allocator);
    // The record outlives this call, and BuildBindings can return before it makes a new buffer, so
    // the pointer must not keep the freed one.
    data.poseBuffer = nullptr;
    if (data.workspace != nullptr)
        vintral::DetachAvatarEvalValues(*data.workspace, allocator);
}

vintral::xform GlobalXformOf(Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    const Vector3f scale = transform.GetWorldScaleLossy();
    vintral::xform x;
    x.t = vintral::float3(position.x, position.y, position.z);
    x.q = vintral::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    x.s = vintral::float3(scale.x, scale.y, scale.z);
    return x;
}

// The bind output was built from the avatar constant and the skeleton binding, so the bindings are
// freed while those still exist.
Animator::~Animator()
{
    FreeBindings();
    DestroyAnimatorEvaluationData(&avatarData, allocator);
    avatarUser.Detach();
}

Avatar* Animator::GetAvatar() const { return ResolveAs<Avatar>(m_Avatar); }

// Falls back to the Animator's own transform when there is no avatar, its skeleton is empty or
// nothing matches. Null therefore means that there is no game object or that it has no transform.
// With a transform hierarchy the match is by structure, without one by the names of direct
// children.
Transform* Animator::GetAvatarRoot()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* start = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    const Avatar* avatar = GetAvatar();
    const vintral::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const vintral::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (start == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return start;
    Transform* found = FindAvatarRoot(*skeleton, constant->m_SkeletonNameIDArray.Get(),
                                      int32_t(constant->m_SkeletonNameIDCount), *start, m_HasTransformHierarchy);
    return found != nullptr ? found : start;
}

// Fills an empty avatar record, since the pointers are assigned without freeing earlier ones. The
// constant comes first because the working records are sized or built from it, and ready is set
// only after the required records exist.
void Animator::SetupAvatarData()
{
    Avatar* avatar = GetAvatar();
    const vintral::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (avatar != nullptr)
        avatar->AddUser(avatarUser);
    if (constant == nullptr)
    {
        // Without a hierarchy there is nothing to evaluate against, so ready stays 0 and
        // GetAvatarDataForSkinning tries again on its next call.
        if (!m_HasTransformHierarchy)
            return;
        // The generic constant: no skeleton, human or root motion bone; the root an identity.
        avatarData.ownConstant = vintral::BuildRuntimeAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                                     vintral::IdentityXformW1(), allocator);
        constant = avatarData.ownConstant;
        if (constant == nullptr)
            return;
    }
    // Either borrowed from the avatar or equal to ownConstant. Only ownConstant is ever released,
    // so the two pointers must stay separate.
    avatarData.avatarConstant = constant;
    avatarData.state = vintral::CreateAvatarRuntimeState(allocator);
    avatarData.input = vintral::CreateAvatarEvalInput(allocator);
    avatarData.humanPoses = vintral::CreateHumanWorkPoses(*constant, allocator);
    avatarData.workspace = vintral::CreateAvatarEvalOutput(*constant, false, allocator);
    avatarData.ikRequest = AnimatorIKRequest();
    if (avatarData.input == nullptr || avatarData.workspace == nullptr || avatarData.humanPoses == nullptr ||
        avatarData.state == nullptr)
    {
        // This also resets avatarConstant and releases a default constant made above, so no
        // half-built record remains and a later call starts from nothing.
        DestroyAnimatorEvaluationData(&avatarData, allocator);
        avatarUser.Detach();
        return;
    }
    // A missing skeleton binding does not fail the set-up: the record still becomes ready, and the
    // code that needs the binding checks for null itself.
    if (Transform* root = GetAvatarRoot())
        avatarData.skeletonBinding = m_HasTransformHierarchy
                                         ? BuildSkeletonTransformBinding(*root, *constant, allocator)
                                         : BuildExposedTransformBinding(*root, *constant, allocator);
    avatarData.ready = 1;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr)
        avatarData.animatorX = GlobalXformOf(*transform);
}

void DestroyAnimatorEvaluationData(AnimatorAvatarData* data, vintral::memory::Allocator& allocator)
{
    if (data == nullptr)
        return;
    // Must come before the workspace is destroyed, because it detaches the current values from it.
    FreePoseBuffers(*data, allocator);
    vintral::DestroyAvatarEvalInput(data->input, allocator);
    vintral::DestroyAvatarEvalOutput(data->workspace, allocator);
    vintral::DestroyHumanWorkPoses(data->humanPoses, allocator);
    vintral::DestroyAvatarRuntimeState(data->state, allocator);
    DestroySkeletonTransformBinding(data->skeletonBinding, allocator);
    vintral::ReleaseRuntimeAvatarConstant(data->ownConstant, allocator);
    *data = AnimatorAvatarData();
}

// Builds the avatar data on first use, so skinning can ask before the Animator has been bound. The
// result can still be null when the set-up found no constant or failed.
const vintral::AvatarConstant* Animator::GetAvatarDataForSkinning()
{
    if (avatarData.ready == 0)
        SetupAvatarData();
    return avatarData.avatarConstant;
}

// Keeps instance ids instead of pointers, so each later use resolves the clip again and can notice
// that it is gone.
void Animator::CollectClips()
{
    clips.clear();
    dynamic_array<Object*> found(kMemTempAlloc);
    VisitBoundPlayables(boundOutputs, [&](AnimationPlayable& playable) { playable.CollectClips(found); });
    for (Object* clip : found)
        clips.push_back(clip->GetInstanceID());
}

// Appends to the list without clearing it, and the cast drops playables of other types. Being
// const, it leaves the Animator's own list and layer count alone.
void Animator::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& list) const
{
    dynamic_array<AnimationPlayable*> found(kMemTempAlloc);
    VisitBoundPlayables(boundOutputs, [&](AnimationPlayable& playable) { playable.CollectControllerPlayables(found); });
    for (AnimationPlayable* playable : found)
        if (auto* controller = dynamic_cast<AnimatorControllerPlayable*>(playable))
            list.push_back(controller);
}

void Animator::CollectControllerPlayables()
{
    controllerPlayables.clear();
    CollectControllerPlayables(controllerPlayables);
    maxLayerCount = 0;
    for (const AnimatorControllerPlayable* playable : controllerPlayables)
        maxLayerCount = std::max(maxLayerCount, playable->GetLayerCount());
}

// Chooses the clip set, then replaces the bindings and pose buffers made for the previous one.
// When no set can be had it returns before freeing anything, so the earlier bindings stay in use.
void Animator::Rebind()
{
    CollectClips();
    AnimationSetBindings* set = nullptr;
    bool owned = false;
    auto* controller = ResolveAs<RuntimeAnimatorController>(m_Controller);
    // A single output can borrow the set its controller already holds. With two outputs, for
    // example, that set need not cover both, so one is created from the clips of all outputs and
    // belongs to this Animator.
    if (controller != nullptr && boundOutputs.size() == 1)
        set = controller->GetAnimationSetBindings();
    else if (!clips.empty())
    {
        set = CreateAnimationSetBindings(clips, allocator);
        owned = set != nullptr;
        // A change of any of these clips, or of a controller played below an output, reaches
        // the Animator.
        VisitBoundPlayables(boundOutputs, [&](AnimationPlayable& playable) { playable.LinkDependencies(clipsLink); });
        for (const InstanceID id : clips)
            if (Motion* motion = ResolveAs<Motion>(id))
                motion->AddDependent(clipsLink);
    }
    if (set == nullptr)
        return;
    // Both hold data in the old value layout, so both go before a new layout is built.
    // FreeBindings also empties the evaluation constants, which is why they are refilled at the
    // end.
    FreeBindings();
    FreePoseBuffers(avatarData, allocator);
    BuildBindings(set, owned);
    UpdateEvalConstants();
}

// Builds the bind output for a set, then the buffers shaped by its layout. Expects the old
// bindings and pose buffers to be freed already.
void Animator::BuildBindings(AnimationSetBindings* set, bool ownsSet)
{
    // Recorded before any early return, so that FreeBindings can destroy an owned set even when no
    // bind output was made.
    bindings.set = set;
    bindings.ownsSet = ownsSet;
    Transform* root = GetAvatarRoot();
    const vintral::AvatarConstant* constant = avatarData.avatarConstant;
    if (root == nullptr || (!m_HasTransformHierarchy && constant == nullptr))
        return;
    bindings.bindRoot = root;
    if (m_HasTransformHierarchy)
        bindings.bindOutput =
            BuildBindOutputWithTransforms(*set, *root, constant, m_AllowConstantClipSamplingOptimization, allocator);
    else if (avatarData.skeletonBinding != nullptr)
        bindings.bindOutput = BuildBindOutput(*set, *root, constant, *avatarData.skeletonBinding,
                                              m_AllowConstantClipSamplingOptimization, allocator);
    // Without a workspace the bind output is kept, but no pose buffer is made and both flags below
    // stay 0.
    if (bindings.bindOutput == nullptr || avatarData.workspace == nullptr)
        return;
    const bool human =
        constant != nullptr && constant->m_Human.Get() != nullptr && constant->m_HumanSkeletonIndexCount > 0;
    // Any one source is enough. With m_ApplyRootMotion off, a generic avatar and a bone index of
    // -1, a clip set that has root motion still makes this true, so the buffers get room for it
    // although the Animator is not set to apply it.
    const bool rootMotion = m_ApplyRootMotion || human ||
                            (constant != nullptr && constant->m_RootMotionBoneIndex >= 0) ||
                            (set->m_ClipSet != nullptr && set->m_ClipSet->m_HasRootMotion != 0);
    const vintral::ValueArrayConstant& layout = *bindings.bindOutput->layout->valueConstant;
    avatarData.poseBuffer = vintral::CreatePlayableEvalOutput(layout, rootMotion, human, false, allocator);
    // The current values start as the defaults, so a value that no clip writes still has a defined
    // content.
    if (vintral::AttachAvatarEvalValues(*avatarData.workspace, rootMotion, layout, allocator))
        vintral::CopyValues(*bindings.bindOutput->layout->defaultValues, *avatarData.workspace->m_Values);
    // Kept so that UpdateEvalConstants reports what the buffers were really built with, even if
    // the settings change afterwards.
    bindings.rootMotion = rootMotion ? 1 : 0;
    bindings.human = human ? 1 : 0;
}

// Gathers what playables need for evaluation. The pointers are borrowed from the bind output, the
// set and the avatar data, so this must run again after any of them is rebuilt. Without a bind
// output everything is emptied, and the null valueConstant tells BindPlayables to stop.
void Animator::UpdateEvalConstants()
{
    const AnimatorBindOutput* output = bindings.bindOutput;
    if (output == nullptr)
    {
        evalConstants = AnimationEvalConstants();
        return;
    }
    // Starting from an empty record leaves the clip fields at their defaults when the set has no
    // clip table.
    evalConstants = AnimationEvalConstants();
    evalConstants.valueConstant = output->layout->valueConstant;
    evalConstants.defaultValues = output->layout->defaultValues;
    evalConstants.bindOutput = output;
    evalConstants.transformIndexMap = output->layout->transformIndex;
    evalConstants.animator = this;
    evalConstants.avatarConstant = avatarData.avatarConstant;
    if (const vintral::ClipBindingTable* table = bindings.set->m_ClipSet; table != nullptr)
    {
        evalConstants.clipBindings = table->m_Entries;
        evalConstants.clipBindingCount = table->m_Count;
        evalConstants.gravityWeightIndex = table->m_GravityWeightIndex;
    }
    evalConstants.genericBindings = bindings.set->m_FloatBindings;
    evalConstants.genericBindingCount = uint32_t(bindings.set->m_FloatBindingCount);
    evalConstants.rootPositionIndex = output->rootPositionIndex;
    evalConstants.rootRotationIndex = output->rootRotationIndex;
    evalConstants.rootScaleIndex = output->rootScaleIndex;
    evalConstants.hasRootTransformValues = HasRootTransformValues(*output, false) ? 1 : 0;
    // Follows the current setting, unlike rootMotionRequested below, which tells whether the
    // buffers were built with root motion. The two can differ: 0 here and 1 there when only the
    // clips bring it.
    evalConstants.rootTransformFlag = m_ApplyRootMotion ? 1 : 0;
    evalConstants.rootMotionRequested = bindings.rootMotion;
    evalConstants.humanRequested = bindings.human;
}

// Hands the constants to every playable tree behind the bound outputs, then brings the pass mask
// and the behaviour flag in line with them.
void Animator::BindPlayables()
{
    // An output attached since the last set-up cleared the bindings: they are built again first,
    // and nothing binds without them.
    if (bindings.bindOutput == nullptr)
        Rebind();
    UpdateEvalConstants();
    if (evalConstants.valueConstant == nullptr)
        return;
    // No pose has been evaluated at this point, so AfterEvaluate is given an empty buffer.
    vintral::AnimationPoseBuffer noBuffer;
    VisitBoundPlayables(boundOutputs,
                        [&](AnimationPlayable& playable)
                        {
                            BindSubtree(playable, evalConstants);
                            playable.AfterEvaluate(evalConstants, noBuffer);
                        });
    // The mask is shaped by the layout, so it is replaced only when the layout pointer differs. A
    // failed allocation leaves the recorded layout null, which makes the next call try again.
    if (bindings.passMaskLayout != evalConstants.valueConstant)
    {
        vintral::FreeValueFlagArray(bindings.passMask, allocator);
        bindings.passMask = vintral::NewValueFlagArray(*evalConstants.valueConstant, allocator);
        bindings.passMaskLayout = bindings.passMask != nullptr ? evalConstants.valueConstant : nullptr;
    }
    // A local list is used so that controllerPlayables and maxLayerCount stay as they were. With
    // no controllers the flag becomes false.
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    CollectControllerPlayables(controllers);
    hasStateMachineBehaviours = std::any_of(controllers.begin(), controllers.end(),
                                            [](const AnimatorControllerPlayable* c) { return c->HasBehaviours(); });
}

// Drops the bindings but keeps the bound outputs and the avatar data, so the next BindPlayables
// finds no bind output and rebuilds through Rebind. Clearing the link stops change notices from
// the old clips; Rebind links again when it creates a set.
void Animator::ClearBindings()
{
    clips.clear();
    FreeBindings();
    VisitBoundPlayables(boundOutputs, [](AnimationPlayable& playable) { UnbindSubtree(playable); });
    clipsLink.Clear();
}

void Animator::FreeBindings()
{
    DestroyBindOutput(bindings.bindOutput, allocator);
    vintral::FreeValueFlagArray(bindings.passMask, allocator);
    FreeAnimatorBlendBuffers(bindings.blend, allocator);
    // A set borrowed from the controller must survive, as the controller still holds it.
    if (bindings.ownsSet)
        DestroyAnimationSetBindings(bindings.set, allocator);
    bindings = AnimatorBindings();
    // These constants point into what was just freed, so they cannot outlive it.
    evalConstants = AnimationEvalConstants();
}

// Lists the renderers whose material properties are animated. A repeat is noticed only against the
// last entry: targets A, A, B give A, B, whereas A, B, A would list A twice.
void Animator::CollectAnimatedRenderers()
{
    animatedRenderers.clear();
    const AnimatorBindOutput* output = bindings.bindOutput;
    if (output == nullptr)
        return;
    for (uint64_t i = 0; i < output->floatBindingCount; ++i)
    {
        const BoundProperty& property = output->floatBindings[i];
        // A property whose target was not found has nothing to report.
        if (property.kind != kRendererMaterialBinding || property.target == nullptr)
            continue;
        const InstanceID id = property.target->GetInstanceID();
        if (animatedRenderers.empty() || animatedRenderers.back() != id)
            animatedRenderers.push_back(id);
    }
}

// Puts the bound objects back to their default values: properties first, then a humanoid's bones,
// then the transforms. Coming last, the transform values win wherever they cover a bone that the
// pose has also written.
void Animator::WriteDefaultValues()
{
    const AnimatorBindOutput* output = bindings.bindOutput;
    // A skeleton binding is built only once avatarConstant is set, so this check also covers the
    // dereference of the constant below.
    if (output == nullptr || avatarData.skeletonBinding == nullptr)
        return;
    vintral::ValueArray& defaults = *output->layout->defaultValues;
    // The parameters that clips drive keep their values.
    if (AnimatorControllerPlayable* playable = GetControllerPlayable();
        playable != nullptr && m_Controller != kInstanceIDNone)
        playable->CopyDrivenParameters(defaults, true);
    WriteValueProperties(*output, defaults);
    WriteObjectProperties(*output, defaults);
    WriteIntegerProperties(*output, defaults);
    // A humanoid's bones take the avatar's default pose below its root.
    if (const vintral::SkeletonPose* pose = vintral::AvatarDefaultPose(*avatarData.avatarConstant);
        pose != nullptr && IsHumanoid())
        WriteSkeletonPose(*avatarData.skeletonBinding, *pose, 1, 0);
    // With root motion applied, the Animator's own transform is named as the one to leave out, so
    // that the defaults do not undo where the motion has carried it.
    const Transform* skip = nullptr;
    if (m_ApplyRootMotion && GetGameObjectPtr() != nullptr)
        skip = GetGameObject().QueryTransform();
    WriteTransformValues(*output, defaults, skip, 0);
}
