/*
 * Forwards questions about states, names and behaviours to a base controller and answers those
 * about clips from lists of its own. Forwarded calls go through AskBase, which marks the
 * controller busy, so a chain of bases leading back to it ends with an empty answer. Clip lists
 * and set bindings are built on demand and kept until ClearCaches drops them. Messages from the
 * base or a clip end in ClearCachesAndNotify. The base's messages arrive only once
 * OnCreatedOrLoaded has made the link.
 */
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_FULL(AnimatorOverrideController, RuntimeAnimatorController, "AnimatorOverrideController", "",
                            "Animation", AnimatorOverrideController::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&AnimatorOverrideController::InitializeClass, nullptr, nullptr}))

namespace
{
// The cast holds because InitializeClass registers this callback for this class's own type.
void ClearAndNotify(Object* receiver, int32_t, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->ClearCachesAndNotify();
}

// Scripts holding the controller hear of a change through its managed
// "OnInvalidateOverrideController"; a controller no script has reached has no wrapper and nobody
// to tell. An exception of the managed call is logged.
void TellScriptsOfChange(AnimatorOverrideController& controller)
{
    ScriptingObjectPtr wrapper = controller.GetGCHandle().Resolve();
    if (wrapper == nullptr)
        return;
    ScriptingMethodPtr method =
        GetAnimationScriptingClasses()->AnimatorOverrideController_OnInvalidateOverrideController;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(wrapper);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// Sets a re-entrancy flag for the duration of the scope.
class FlagScope
{
  public:
    // The destructor writes false, not the earlier value, so two scopes on one flag must not nest:
    // the inner one would clear it too early. The users here test the flag before opening a scope.
    explicit FlagScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { m_Flag = false; }

  private:
    bool& m_Flag;
};
} // namespace

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Clips(MemLabelId(kMemDynamicArray)), m_Allocator(label),
      m_BaseLink(this), m_OriginalClips(label), m_EffectiveClips(label), m_NoBehaviours(label)
{
}

// The bindings come from m_Allocator, so they are destroyed here in the body, while that member is
// still alive.
AnimatorOverrideController::~AnimatorOverrideController() { ClearCaches(); }

void AnimatorOverrideController::InitializeClass()
{
    for (const MessageIdentifier* message : {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidDeleteMotion})
        GetMessageHandler().SetMessageCallback(GetClassType(), *message, &ClearAndNotify, nullptr);
}

void AnimatorOverrideController::CleanupOnMainThread()
{
    m_BaseLink.Detach();
    RuntimeAnimatorController::CleanupOnMainThread();
}

void AnimatorOverrideController::OnCreatedOrLoaded(int32_t)
{
    // The link makes this controller a dependent of the base, so the base's change messages reach
    // ClearAndNotify.
    if (RuntimeAnimatorController* base = ResolveBase())
        base->AddUser(m_BaseLink);
    // Skipped when a notification is already under way, which also keeps the inner scope from
    // clearing the flag of the outer one.
    if (!m_Notifying)
    {
        FlagScope scope(m_Notifying);
        NotifyDependents(kOnDidModifyAnimatorController);
    }
    // A dependent told above may already have asked for the bindings and so had them built;
    // building again would destroy what it was given.
    if (m_Bindings == nullptr)
        BuildAnimationSetBindings();
}

RuntimeAnimatorController* AnimatorOverrideController::ResolveBase() const
{
    if (m_Controller == kInstanceIDNone || m_ForwardingToBase)
        return nullptr;
    Object* object = ResolvePPtr(m_Controller);
    // The stored id may name an object of another class, so the type is tested before the cast.
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(RuntimeAnimatorController::GetClassType()))
        return nullptr;
    return static_cast<RuntimeAnimatorController*>(object);
}

template <typename Answer, typename Ask> Answer AnimatorOverrideController::AskBase(Answer none, Ask ask) const
{
    RuntimeAnimatorController* base = ResolveBase();
    if (base == nullptr)
        return none;
    // Say A is based on B and B on A. A marks itself and asks B, B marks itself and asks A, and
    // A's ResolveBase now gives null, so A answers with `none` or its own empty list. Without the
    // mark the two would call each other until the stack ran out.
    FlagScope scope(m_ForwardingToBase);
    return ask(*base);
}

const dynamic_array<InstanceID>* AnimatorOverrideController::BaseClips() const
{
    // The pointer is to the base's own list, so it is only good until the base changes or clears
    // that list.
    return AskBase<const dynamic_array<InstanceID>*>(nullptr, [](RuntimeAnimatorController& base)
                                                     { return &base.GetAnimationClips(); });
}

const AnimationClipOverride* AnimatorOverrideController::FindPair(InstanceID original) const
{
    for (const AnimationClipOverride& pair : m_Clips)
        if (pair.m_OriginalClip == original)
            return &pair;
    return nullptr;
}

const vintral::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    return AskBase<const vintral::ControllerConstant*>(nullptr, [](RuntimeAnimatorController& base)
                                                       { return base.GetControllerConstant(); });
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_Bindings == nullptr)
        BuildAnimationSetBindings();
    return m_Bindings;
}

const dynamic_array<InstanceID>& AnimatorOverrideController::GetAnimationClips() const
{
    // An empty list stands for "not built yet", so a base without clips is simply asked again on
    // each call.
    const dynamic_array<InstanceID>* baseClips = m_EffectiveClips.empty() ? BaseClips() : nullptr;
    if (baseClips == nullptr)
        return m_EffectiveClips;
    m_EffectiveClips.reserve(baseClips->size());
    for (InstanceID clip : *baseClips)
    {
        const AnimationClipOverride* pair = FindPair(clip);
        // With the base list {a, b, a} and the pair a to c the result is {c, b, c}. If c is none
        // or does not resolve, a stays in both places, so the list keeps the base's length and
        // order.
        const bool replaced =
            pair != nullptr && pair->m_OverrideClip != kInstanceIDNone && ResolvePPtr(pair->m_OverrideClip) != nullptr;
        m_EffectiveClips.push_back(replaced ? pair->m_OverrideClip : clip);
    }
    return m_EffectiveClips;
}

const char* AnimatorOverrideController::GetStringForHash(uint32_t id) const
{
    return AskBase<const char*>("", [id](RuntimeAnimatorController& base) { return base.GetStringForHash(id); });
}

bool AnimatorOverrideController::IsMultiThreadedStateMachine() const
{
    return AskBase(false, [](RuntimeAnimatorController& base) { return base.IsMultiThreadedStateMachine(); });
}

const dynamic_array<InstanceID>& AnimatorOverrideController::GetBehaviours() const
{
    // The fallback is a member and not a temporary, so the returned reference stays valid after
    // the call.
    return *AskBase(&m_NoBehaviours, [](RuntimeAnimatorController& base) { return &base.GetBehaviours(); });
}

const StateMachineBehaviourVectorDescription& AnimatorOverrideController::GetBehaviourVectorDescription() const
{
    return *AskBase(&m_NoBehaviourDescription,
                    [](RuntimeAnimatorController& base) { return &base.GetBehaviourVectorDescription(); });
}

const dynamic_array<InstanceID>& AnimatorOverrideController::GetOriginalClips() const
{
    const dynamic_array<InstanceID>* baseClips = m_OriginalClips.empty() ? BaseClips() : nullptr;
    if (baseClips == nullptr)
        return m_OriginalClips;
    m_OriginalClips.assign(baseClips->begin(), baseClips->end());
    // std::unique removes only neighbouring duplicates, hence the sort: {9, 4, 9} becomes {4, 9,
    // 9} and then {4, 9}.
    std::sort(m_OriginalClips.begin(), m_OriginalClips.end());
    m_OriginalClips.erase(std::unique(m_OriginalClips.begin(), m_OriginalClips.end()), m_OriginalClips.end());
    return m_OriginalClips;
}

void AnimatorOverrideController::CollectAnimationClips(dynamic_array<InstanceID>& clips)
{
    // Appends one entry per distinct original, in ascending order of the originals, without
    // clearing `clips`. Unlike GetAnimationClips it does not test whether an override resolves.
    for (InstanceID original : GetOriginalClips())
    {
        const AnimationClipOverride* pair = FindPair(original);
        clips.push_back(pair != nullptr ? pair->m_OverrideClip : kInstanceIDNone);
    }
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    // Clearing first makes GetAnimationClips below start from the base's present list, and frees
    // the old bindings before the pointer is overwritten.
    ClearCaches();
    // Both tests count: a base can resolve and still have no constant, as when a chain of override
    // controllers leads back here.
    if (ResolveBase() != nullptr && GetControllerConstant() != nullptr)
    {
        RebuildClipDependencies();
        m_Bindings = CreateAnimationSetBindings(GetAnimationClips(), m_Allocator);
        return;
    }
    // The pairs are lost for good here, so a base that turns up later is shown with its clips
    // unreplaced until pairs are read again.
    m_Clips.clear_dealloc();
}

void AnimatorOverrideController::ClearCaches()
{
    // References handed out earlier by GetOriginalClips and GetAnimationClips see their contents
    // vanish here, and bindings pointers become invalid.
    m_OriginalClips.clear_dealloc();
    m_EffectiveClips.clear_dealloc();
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
}

void AnimatorOverrideController::ClearCachesAndNotify()
{
    // In a ring of controllers the message comes back while the flag is set and stops here.
    if (m_Notifying)
        return;
    FlagScope scope(m_Notifying);
    // The caches go before anyone is told, so a dependent that asks for clips or bindings from
    // inside its callback gets them rebuilt from the new state.
    ClearCaches();
    NotifyDependents(kOnDidModifyAnimatorController);
    TellScriptsOfChange(*this);
}
