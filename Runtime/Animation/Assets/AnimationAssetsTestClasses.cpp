/*
 * Gives the test motion, controller and controller user their class registration and message
 * handling. A motion message that reaches a TestController is recorded and then passed to its
 * dependents as kOnDidModifyAnimatorController, which a TestControllerUser records in turn. The
 * records go into one list for the whole process, so a test can check who was told what, and in
 * which order.
 */
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"

namespace
{
// The three classes take the IDs 1 to 3 above this one.
constexpr PersistentTypeID kFirstTestClassID = 939000;

void Record(Object* receiver, int32_t messageIndex)
{
    GetAnimationMessages().push_back({receiver, GetMessageHandler().GetMessageByIndex(messageIndex).GetName()});
}

void ForwardToUsers(Object* receiver, int32_t messageIndex, MessageData&)
{
    // Recorded before it is passed on, so the controller's entry comes ahead of those of its
    // users.
    Record(receiver, messageIndex);
    static_cast<TestController*>(receiver)->NotifyDependents(kOnDidModifyAnimatorController);
}

void RecordUser(Object* receiver, int32_t messageIndex, MessageData&)
{
    Record(receiver, messageIndex);
    // The cast holds because InitializeClass sets this callback for TestControllerUser only.
    auto* user = static_cast<TestControllerUser*>(receiver);
    // Detaching here removes the user from the links while the controller is still notifying them.
    if (user->m_UnlinkOnMessage)
        user->m_Link.Detach();
}
} // namespace

IMPLEMENT_OBJECT_CLASS(TestMotion, Motion, "Animation", kFirstTestClassID + 1, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(TestController, RuntimeAnimatorController, "TestController", "", "Animation",
                            kFirstTestClassID + 2, kClassFlagsNone,
                            (TypeCallbacks{&TestController::InitializeClass, nullptr, nullptr}))
IMPLEMENT_OBJECT_CLASS_FULL(TestControllerUser, EditorExtension, "TestControllerUser", "", "Animation",
                            kFirstTestClassID + 3, kClassFlagsNone,
                            (TypeCallbacks{&TestControllerUser::InitializeClass, nullptr, nullptr}))

void TestController::InitializeClass()
{
    // A changed and a deleted motion share one callback, so users receive the same controller
    // message for both.
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidModifyMotion, &ForwardToUsers, nullptr);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidDeleteMotion, &ForwardToUsers, nullptr);
}

void TestControllerUser::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidModifyAnimatorController, &RecordUser, nullptr);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidModifyAvatar, &RecordUser, nullptr);
}

std::vector<AnimationMessageRecord>& GetAnimationMessages()
{
    // Created at the first call, so it exists however early a message is recorded.
    static std::vector<AnimationMessageRecord> messages;
    return messages;
}
