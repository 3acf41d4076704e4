/*
 * Implements the engine's IAnimation and ties the animation module into the engine.
 * InitializeAnimationModule creates the single VintralAnimation, publishes it and installs the
 * skinning job, the output update callbacks and the script class callback; CleanupAnimationModule
 * takes these back before it frees the instance. The instance keeps no state of its own: bindings
 * are passed on to the AnimationBindingCache, and the Animator methods work on the component they
 * are given.
 */
#include "Runtime/Animation/Animator/VintralAnimation.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorSkinningJobRun.h"
#include "Runtime/Animation/AnimatorSkinningJob.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Bindings/AnimationBindingCache.h"
#include "Runtime/Animation/Director/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Owned by this module. InitializeAnimationModule takes a non-null value to mean that the module
// is already running.
VintralAnimation* g_VintralAnimation = nullptr;

// Each new script class is told once whether it is a state machine behaviour and whether its
// instances are shared by every Animator, so that no later query walks its bases or attributes.
void SetAnimationClassFlags(MonoScriptCache* cache)
{
    const AnimationScriptingClasses* classes = GetAnimationScriptingClasses();
    ScriptingClassPtr klass = cache->GetClass();
    // Without the module's scripting classes or a class in the cache, the flags stay as they were.
    if (classes == nullptr || klass == nullptr)
        return;
    const bool behaviour =
        classes->StateMachineBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, classes->StateMachineBehaviour);
    const bool shared = classes->SharedBetweenAnimatorsAttribute != nullptr &&
                        ScriptingClassHasAttribute(klass, classes->SharedBetweenAnimatorsAttribute);
    cache->SetAnimationClassFlags(behaviour, shared);
}

// The type is checked before the cast, so null and components of other classes both come back as
// null, and the callers need only one test.
Animator* AsAnimator(Vorun::Component* component)
{
    return component != nullptr && component->Is(Animator::GetClassType()) ? static_cast<Animator*>(component)
                                                                           : nullptr;
}
} // namespace

void VintralAnimation::RegisterBindingInterface(const RuntimeType* type, int32_t bindingKind,
                                                IAnimationBinding* binding)
{
    // With no cache the registration is dropped, not kept for later.
    if (AnimationBindingCache* cache = AnimationBindingCache::Get(); cache != nullptr)
        cache->RegisterInterface(type, bindingKind, binding);
}

void VintralAnimation::UnregisterBinding(const RuntimeType* type, int32_t bindingKind)
{
    if (AnimationBindingCache* cache = AnimationBindingCache::Get(); cache != nullptr)
        cache->UnregisterInterface(type, bindingKind);
}

// Writes each index at the position of its hash, so the output needs room for count entries. With
// node hashes 100, 200 and 300, the input {200, 7, 100} writes 1, then -1, and returns false with
// the third entry untouched.
bool VintralAnimation::MapBoneHashesToSkeletonIndices(Vorun::Component* component, const uint32_t* hashes,
                                                      int32_t count, int16_t* outSkeletonIndices)
{
    Animator* animator = AsAnimator(component);
    if (animator == nullptr || animator->m_HasTransformHierarchy)
        return false;
    auto* avatar = static_cast<Avatar*>(ResolvePPtr(animator->m_Avatar));
    // A reference that resolves to an object of another class counts as having no avatar.
    if (avatar != nullptr && !avatar->Is(Avatar::GetClassType()))
        avatar = nullptr;
    // Any link of this chain can be null: the avatar, its constant or the skeleton within it. All
    // three end in the same silent false.
    const vintral::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const vintral::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t node = vintral::FindNodeById(*skeleton, hashes[i]);
        // Stored before the check, so that a miss leaves its -1 in the output and shows the caller
        // which bone failed.
        outSkeletonIndices[i] = static_cast<int16_t>(node);
        if (node < 0)
        {
            // The avatar can't be null here, since the skeleton was reached through it. Its
            // instance ID ties the message to that asset.
            ErrorStringObject(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check "
                                           "if the Avatar is generated in optimized mode, or if the Avatar is valid "
                                           "for the attached SkinnedMeshRenderer.",
                                           avatar->GetName())
                                  .c_str(),
                              avatar->GetInstanceID());
            return false;
        }
    }
    // A count of zero also ends here: true, with nothing read or written.
    return true;
}

// Hands out the address of the Animator's own fence, not a copy, so the caller must not free it.
// Null when the component is not an Animator.
JobFence* VintralAnimation::GetAnimatorJobFence(Vorun::Component* component)
{
    Animator* animator = AsAnimator(component);
    return animator != nullptr ? &animator->GetJobFence() : nullptr;
}

// The caller owns the result and gives it back through DestroyAnimatedPropertyEvaluator, which
// frees under the same memory label. Only null curves are refused; a count of zero still creates
// an evaluator.
IAnimatedPropertyEvaluator* VintralAnimation::CreateAnimatedPropertyEvaluator(const FloatCurve* curves, size_t count,
                                                                              ScriptingObjectPtr object)
{
    if (curves == nullptr)
        return nullptr;
    return VORUN_NEW(AnimatedPropertyEvaluator, kMemAnimation)(curves, count, object);
}

// Takes the address of the caller's pointer so that it can be cleared, which makes a second call
// with the same variable do nothing.
void VintralAnimation::DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator)
{
    if (evaluator == nullptr)
        return;
    if (*evaluator != nullptr)
        VORUN_DELETE(*evaluator, kMemAnimation);
    *evaluator = nullptr;
}

void InitializeAnimationModule()
{
    // A repeated start would otherwise replace the published instance and register the callbacks
    // again.
    if (g_VintralAnimation != nullptr)
        return;
    g_VintralAnimation = VORUN_NEW(VintralAnimation, kMemAnimation)();
    SetIAnimation(g_VintralAnimation);
    AnimatorSkinningJob = &RunAnimatorSkinningJob;
    SetAnimationOutputUpdateCallbacks(&Animator::UpdateFirstHalf, &Animator::UpdateSecondHalf);
    GetScriptCacheCreatedCallbacks().Register(&SetAnimationClassFlags);
    RegisterStateMachineBehaviourMessages();
    // Controllers and avatars stored under former field names load into the current ones.
    vintral::RegisterAnimationRenamedFields();
}

void CleanupAnimationModule()
{
    // Has to name the same function that start-up registered, as that is how the entry is
    // identified.
    GetScriptCacheCreatedCallbacks().Unregister(&SetAnimationClassFlags);
    // Withdrawn only if it is still this module's instance, so an interface that someone else has
    // published since stays in place. The skinning job below is treated the same way.
    if (GetIAnimation() == g_VintralAnimation)
        SetIAnimation(nullptr);
    if (AnimatorSkinningJob == &RunAnimatorSkinningJob)
        AnimatorSkinningJob = nullptr;
    SetAnimationOutputUpdateCallbacks(nullptr, nullptr);
    // Freed last, once GetIAnimation no longer hands it out.
    VORUN_DELETE(g_VintralAnimation, kMemAnimation);
}
