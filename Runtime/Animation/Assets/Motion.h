#pragma once
// The base of everything an animator state plays. A motion keeps the list of the controllers
// that use it and tells them, by engine message, when it changes or goes away.
// Main thread only.
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/UserLinks.h"

class MessageIdentifier;

class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion)
  public:
    static constexpr PersistentTypeID kClassID = 930201;

    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Dependents(this) {}
    ~Motion() override = default;

    // Ends every link, on both sides.
    void CleanupOnMainThread() override { m_Dependents.Clear(); }

    virtual float GetDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    // The instance ids of the clips the motion plays.
    virtual void CollectAnimationClips(dynamic_array<InstanceID>& clips) = 0;
    virtual bool IsLegacy() = 0;
    // What a clip set binds of the motion: its runtime data, bindings and object references;
    // none for a motion without clip data of its own.
    virtual AnimationSetClipSource GetAnimationSetClipSource() { return {}; }
    // One more mutual link between the user's list and this motion's dependents.
    virtual void AddDependent(UserLinkNode& user) { m_Dependents.Connect(user); }

    // The message to the owner of every linked list, last link first.
    void NotifyDependents(const MessageIdentifier& message) { m_Dependents.SendMessageToUsers(message); }
    const UserLinkNode& GetDependents() const { return m_Dependents; }

  private:
    UserLinkNode m_Dependents;
};
