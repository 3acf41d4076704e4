#pragma once
// The base of the controllers an animator runs. It keeps two link lists: its users (animators
// and override controllers link a slot into it) and its clips (mutual links with the dependents
// of every clip it plays), and tells its users by engine message when it changes.
// Main thread only.
#include "Runtime/Animation/Assets/AnimationClipOverride.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/UserLinks.h"

#include <cstdint>

class MessageIdentifier;
struct AnimationSetBindings;
struct StateMachineBehaviourVectorDescription;
namespace vintral
{
struct ControllerConstant;
}

class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController)
  public:
    static constexpr PersistentTypeID kClassID = 930202;

    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode), m_Users(this), m_Clips(this)
    {
    }
    ~RuntimeAnimatorController() override = default;

    // Tells the users first, so they drop their caches, then ends every link.
    void CleanupOnMainThread() override;

    virtual const vintral::ControllerConstant* GetControllerConstant() = 0;
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    // The clips as stored, instance ids.
    virtual const dynamic_array<InstanceID>& GetAnimationClips() const = 0;
    // Empty for an id the controller does not hold.
    virtual const char* GetStringForHash(uint32_t id) const = 0;
    virtual bool IsMultiThreadedStateMachine() const = 0;
    // The state machine behaviours (instance ids) and which of them belong to which state.
    virtual const dynamic_array<InstanceID>& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const = 0;
    // The override pairs; null for every controller but an override controller.
    virtual const dynamic_array<AnimationClipOverride>* GetClipOverrides() const { return nullptr; }
    // Links the clips list anew to every clip that CollectAnimationClips names and that resolves
    // (loading it when needed); an entry listed twice gets two links.
    virtual void RebuildClipDependencies();
    // The ids of the clips the controller depends on, appended.
    virtual void CollectAnimationClips(dynamic_array<InstanceID>& clips) = 0;

    void NotifyDependents(const MessageIdentifier& message) { m_Users.SendMessageToUsers(message); }
    // Detaches the slot from wherever it was, then links it as the last user.
    void AddUser(UserLinkSlot& user) { m_Users.AttachSlot(user); }
    // One more mutual link between `list` and the users, so the controller's changes reach its owner.
    void AddDependent(UserLinkNode& list) { m_Users.Connect(list); }
    const UserLinkNode& GetUsers() const { return m_Users; }
    const UserLinkNode& GetClipLinks() const { return m_Clips; }

  private:
    UserLinkNode m_Users;
    UserLinkNode m_Clips;
};
