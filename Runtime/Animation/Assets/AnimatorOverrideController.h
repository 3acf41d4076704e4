#pragma once
// A controller that runs its base controller's state machine with some clips replaced. States,
// parameters and names come from the base; the clip list, the clips it depends on and the set
// bindings of its clips are its own, built on demand and dropped whenever the base or one of
// its clips changes. Main thread; transfers run on the loading thread.
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Assets/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

class AnimatorOverrideController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorOverrideController)
  public:
    static constexpr PersistentTypeID kClassID = 221;

    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;
    // Changes of the base and of the override clips clear the caches and reach the users.
    static void InitializeClass();

    void CleanupOnMainThread() override;
    // Links to the base, tells the users and builds the bindings when none are built.
    void OnCreatedOrLoaded(int32_t mode) override;
    DECLARE_TRANSFER_FIELDS();

    const vintral::ControllerConstant* GetControllerConstant() override;
    // Built on first use after the caches were cleared.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The base's clip list with every overridden clip replaced, at each occurrence.
    const dynamic_array<InstanceID>& GetAnimationClips() const override;
    const char* GetStringForHash(uint32_t id) const override;
    bool IsMultiThreadedStateMachine() const override;
    // The base's; empty without a base.
    const dynamic_array<InstanceID>& GetBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const override;
    const dynamic_array<AnimationClipOverride>* GetClipOverrides() const override { return &m_Clips; }
    // Per original clip, the override of the first pair naming it as stored, else none.
    void CollectAnimationClips(dynamic_array<InstanceID>& clips) override;

    // The distinct clips of the base, ascending by instance id.
    const dynamic_array<InstanceID>& GetOriginalClips() const;
    // Without a base that has a constant, the pairs are dropped and no bindings are built.
    void BuildAnimationSetBindings();
    void ClearCaches();
    // ClearCaches, then tells the users; a chain of controllers that leads back here is told once.
    void ClearCachesAndNotify();

  private:
    template <typename Kind>
    friend void TransferAnimatorOverrideControllerLayout(AnimatorOverrideController& controller, Kind& transfer);
    // Null without a base, and while a call is already forwarded to it, so that a chain of
    // controllers that leads back here ends instead of recursing.
    RuntimeAnimatorController* ResolveBase() const;
    // `ask` of the base with the forwarding marked, or `none` without a base.
    template <typename Answer, typename Ask> Answer AskBase(Answer none, Ask ask) const;
    // Null without a base.
    const dynamic_array<InstanceID>* BaseClips() const;
    // The first pair naming the clip as its original, or null.
    const AnimationClipOverride* FindPair(InstanceID original) const;

    InstanceID m_Controller = kInstanceIDNone;
    dynamic_array<AnimationClipOverride> m_Clips;
    AnimationSetBindings* m_Bindings = nullptr;
    vintral::memory::VintralAllocator m_Allocator;
    UserLinkSlot m_BaseLink;
    mutable dynamic_array<InstanceID> m_OriginalClips;
    mutable dynamic_array<InstanceID> m_EffectiveClips;
    // What a controller without a base answers.
    dynamic_array<InstanceID> m_NoBehaviours;
    StateMachineBehaviourVectorDescription m_NoBehaviourDescription;
    mutable bool m_ForwardingToBase = false;
    bool m_Notifying = false;
};
