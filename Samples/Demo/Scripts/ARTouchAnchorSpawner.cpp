/*
 * Turns touches into anchored copies of a prefab and later asks the session to take the anchors
 * away, one at a time. Update does both: it files the identifier of each new copy in anchorIds
 * and, when removeTimer runs out, hands one identifier to DeleteUserAnchor. An entry leaves the
 * set only when the session's removal event reaches OnUserAnchorRemoved. Start has to run before
 * Update, since it creates the set.
 */
#include "Samples/Demo/Scripts/ARTouchAnchorSpawner.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARUserAnchorComponent.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::VorunEngine::AR
{
namespace
{
// Used after a touch and after each expiry; the 5 seconds set in Construct apply to the first
// countdown only.
constexpr float kRemoveInterval = 4.0f;

void WriteLine(const std::string& text) { System::Console::WriteLine(ScriptText(text.c_str())); }
} // namespace

void TouchAnchorSpawner::Construct()
{
    spawnDistance = 1;
    removeTimer = 5.0f;
}

void TouchAnchorSpawner::Start()
{
    ArSessionInterface::add_UserAnchorAddedEvent(
        HandlerOn<ARUserAnchorAdded, &TouchAnchorSpawner::OnUserAnchorAdded>(this));
    ArSessionInterface::add_UserAnchorRemovedEvent(
        HandlerOn<ARUserAnchorRemoved, &TouchAnchorSpawner::OnUserAnchorRemoved>(this));
    anchorIds = System::Collections::Generic::Dictionary<TorvicString*, bool>::New();
}

void TouchAnchorSpawner::Update()
{
    // The count is checked first, so GetTouch(0) is asked only when a touch exists. Only the touch
    // at index 0 is looked at, in the frame it begins, so holding a finger down makes no further
    // copies.
    if (Input::get_touchCount() > 0 && Input::GetTouch(0).get_phase() == 0)
    {
        Transform* camera = NotNull(NotNull(Camera::get_main())->get_transform());
        const Vector3 position = Vector3::op_Addition(
            camera->get_position(), Vector3::op_Multiply(camera->get_forward(), static_cast<float>(spawnDistance)));
        GameObject* copy = Object::Instantiate(prefab, position, Quaternion::get_identity());
        // Read straight after Instantiate, so the component must have its identifier by then.
        // Without the component NotNull raises here, when the copy already exists but the timer
        // has not been restarted.
        TorvicString* identifier = NotNull(NotNull(copy)->GetComponent<UserAnchorComponent>())->get_anchorId();
        NotNull(anchorIds)->set_Item(identifier, true);
        removeTimer = kRemoveInterval;
    }
    // Also runs in the frame of a touch, so that frame's time counts: at 0.5 s a frame the timer
    // goes from 4.0 to 3.5 at once.
    removeTimer -= Time::get_deltaTime();
    if (removeTimer > 0.0f)
        return;
    TorvicString* first = nullptr;
    NotNull(anchorIds)->ForEachEntry(
        [&first](TorvicString* identifier, bool)
        {
            if (first == nullptr)
                first = identifier;
        });
    if (first != nullptr)
    {
        // The identifier stays until the removal event comes.
        WriteLine(kRemovingText + TorvicStringToUtf8(first));
        // Called after the walk has ended, so a removal event raised inside the call can't change
        // the set while it is being walked.
        NotNull(ArSessionInterface::get_Instance())->DeleteUserAnchor(first);
    }
    // Restarts even when the set was empty; otherwise the timer would stay at or below zero and
    // the set would be walked every frame.
    removeTimer = kRemoveInterval;
}

void TouchAnchorSpawner::OnUserAnchorAdded(UserAnchorInfo anchor)
{
    // An event that arrives while Instantiate is still running finds no entry yet, and no line is
    // written for it.
    if (anchor.identifier != nullptr && NotNull(anchorIds)->ContainsKey(anchor.identifier))
        WriteLine(kAddedLine);
}

void TouchAnchorSpawner::OnUserAnchorRemoved(UserAnchorInfo anchor)
{
    // Remove tells whether the entry was there, so a foreign anchor or a repeated event writes
    // nothing.
    if (anchor.identifier != nullptr && NotNull(anchorIds)->Remove(anchor.identifier))
        WriteLine(kRemovedText + TorvicStringToUtf8(anchor.identifier));
}

TORVIC_CLASS(kDemoScriptAssembly, TouchAnchorSpawner, MonoBehaviour, "VorunEngine.AR", "TouchAnchorSpawner",
             kTorvicTypePublic)
{
    using T = TouchAnchorSpawner;
    Field("prefab", &T::prefab);
    Field("spawnDistance", &T::spawnDistance);
    Field("anchorIds", &T::anchorIds, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("removeTimer", &T::removeTimer, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::OnUserAnchorAdded>("OnUserAnchorAdded", kTorvicMethodPrivate);
    Method<&T::OnUserAnchorRemoved>("OnUserAnchorRemoved", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
