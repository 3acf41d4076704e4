#pragma once
// Test-only: a concrete motion, a controller that passes motion messages on to its users as the
// controllers do, and a user that records what reaches it. The test executable's global set-up
// registers them with the animation asset classes.
#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Assets/StateMachineBehaviourVectorDescription.h"

#include <string>
#include <vector>

class TestMotion : public Motion
{
    DECLARE_OBJECT_CLASS(TestMotion)
  public:
    TestMotion(MemLabelId label, ObjectCreationMode mode) : Motion(label, mode) {}
    float GetDuration() override { return 1.0f; }
    float GetAverageAngularSpeed() override { return 0.0f; }
    Vector3f GetAverageSpeed() override { return Vector3f(0, 0, 0); }
    float GetApparentSpeed() override { return 0.0f; }
    bool IsHumanMotion() override { return false; }
    bool IsLooping() override { return false; }
    void CollectAnimationClips(dynamic_array<InstanceID>& clips) override { clips.push_back(GetInstanceID()); }
    bool IsLegacy() override { return false; }
    AnimationSetClipSource GetAnimationSetClipSource() override { return m_SetClipSource; }

    AnimationSetClipSource m_SetClipSource;
};

class TestController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(TestController)
  public:
    TestController(MemLabelId label, ObjectCreationMode mode)
        : RuntimeAnimatorController(label, mode), m_ClipIDs(label), m_BehaviourIDs(label)
    {
    }
    static void InitializeClass();

    const vintral::ControllerConstant* GetControllerConstant() override { return m_Constant; }
    AnimationSetBindings* GetAnimationSetBindings() override { return m_SetBindings; }
    const dynamic_array<InstanceID>& GetAnimationClips() const override { return m_ClipIDs; }
    const char* GetStringForHash(uint32_t) const override { return ""; }
    bool IsMultiThreadedStateMachine() const override { return false; }
    // The behaviours a test lists.
    const dynamic_array<InstanceID>& GetBehaviours() const override { return m_BehaviourIDs; }
    const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const override
    {
        return m_Behaviours;
    }
    void CollectAnimationClips(dynamic_array<InstanceID>& clips) override
    {
        clips.insert(clips.end(), m_ClipIDs.begin(), m_ClipIDs.end());
    }

    dynamic_array<InstanceID> m_ClipIDs;
    dynamic_array<InstanceID> m_BehaviourIDs;
    StateMachineBehaviourVectorDescription m_Behaviours;
    // Not owned; null for a controller without one.
    const vintral::ControllerConstant* m_Constant = nullptr;
    // Not owned: another controller's clip set, or null.
    AnimationSetBindings* m_SetBindings = nullptr;
};

// An animator's side of a controller or avatar link. It may unlink itself when a message reaches it.
class TestControllerUser : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestControllerUser)
  public:
    TestControllerUser(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Link(this) {}
    static void InitializeClass();

    UserLinkSlot m_Link;
    bool m_UnlinkOnMessage = false;
};

struct AnimationMessageRecord
{
    Object* receiver;
    std::string message;
};
// Every message the test classes received, in order; tests clear it.
std::vector<AnimationMessageRecord>& GetAnimationMessages();
