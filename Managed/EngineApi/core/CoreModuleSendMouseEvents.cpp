/*
 * Finds what lies under the mouse pointer and sends the matching cursor messages to the objects
 * concerned. DoSendMouseEvents walks the cameras and fills one hit per slot: slot 0 from the GUI
 * layer, slots 1 and 2 from the two raycasts. DispatchHitEvents then compares each slot with the
 * hit of the previous call and with the hit where the button went down, and chooses the messages
 * from that. These arrays are static and carry the state from call to call, so the class
 * constructor must have run before they are touched.
 */
#include "Managed/EngineApi/core/CoreModuleSendMouseEvents.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDisplay.h"
#include "Managed/EngineApi/core/CoreModuleGUILayer.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Managed::VorunEngine
{
namespace
{
using HitInfo = SendMouseEvents::HitInfo;

// The seven messages, made once: scripts handle them by these names.
enum Message
{
    // These values index kMessageNames and g_Messages, so the order here must match the order of
    // the names.
    kPress,
    kClick,
    kRelease,
    kDrag,
    kEnter,
    kOver,
    kExit,
    kMessageCount
};
constexpr const char* kMessageNames[kMessageCount] = {
    "OnCursorPress", "OnCursorClick", "OnCursorRelease", "OnCursorDrag",
    "OnCursorEnter", "OnCursorOver",  "OnCursorExit",
};
// Made by the class constructor, so that no frame allocates them.
TorvicString* g_Messages[kMessageCount] = {};

// Null until StaticConstruct has filled the table.
TorvicString* MessageName(Message message) { return g_Messages[message]; }

// Goes through the engine's object comparison, not a bare pointer test.
bool IsNull(Object* object) { return Object::CompareObjects(object, nullptr); }

HitInfo& At(TorvicArrayOf<HitInfo>* hits, int32_t slot) { return TorvicArrayAt(hits, slot); }

// The camera's hit-test position, or false when the pointer is not in its view.
bool PositionThroughCamera(Camera* camera, Vector3 mouse, Vector3& position)
{
    // Tries the display-relative position first. A zero vector there means there is none to use,
    // and the camera's pixel rectangle decides instead.
    const int32_t display = camera->get_targetDisplay();
    Vector3 relative = Display::RelativeMouseAt(mouse);
    if (Vector3::op_Inequality(relative, Vector3::get_zero()))
    {
        // The z of the relative position carries the display's index; a camera on another display
        // is out.
        if (static_cast<int32_t>(relative.z) != display)
            return false;
        float width = static_cast<float>(Screen::get_width());
        float height = static_cast<float>(Screen::get_height());
        torvic_class_init(TorvicClassOf<Display>());
        TorvicArrayOf<Display*>* displays = Display::s_Displays;
        // Display 0, or an index beyond the known displays, keeps the screen's own size.
        if (display > 0 && displays != nullptr && display < static_cast<int32_t>(TorvicArrayLength(displays)))
        {
            Display* target = TorvicArrayAt(displays, display);
            width = static_cast<float>(target->get_systemWidth());
            height = static_cast<float>(target->get_systemHeight());
        }
        // Scaled to the display: x 960 on a width of 1920 gives 0.5. Both edges, 0 and 1, count as
        // inside.
        const float x = relative.x / width;
        const float y = relative.y / height;
        if (x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f)
            return false;
        position = relative;
        return true;
    }
    // The near edges are inside and the far ones outside: with x 0 and width 100, 99.5 hits and
    // 100 does not, so cameras side by side never share a pixel. The negated form also rejects
    // NaN.
    const Rect rect = camera->get_pixelRect();
    if (!(mouse.x >= rect.x && mouse.x < rect.x + rect.width && mouse.y >= rect.y && mouse.y < rect.y + rect.height))
        return false;
    position = mouse;
    return true;
}

// Slot 1 or 2 through one camera: a hit replaces the slot; no hit empties it only under clear
// mode 1 or 2.
void TakeRaycast(GameObject* hitObject, Camera* camera, HitInfo& slot)
{
    if (hitObject != nullptr)
    {
        slot = HitInfo{hitObject, camera};
        return;
    }
    const int32_t clearFlags = camera->get_clearFlags();
    if (clearFlags == 1 || clearFlags == 2)
        slot = HitInfo{nullptr, nullptr};
}
} // namespace

void HitInfo::SendMessage(TorvicString* name)
{
    // Raises the managed exception instead of letting the native call run on a null pointer.
    if (target == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    // No receiver is required, so objects that handle only some of the messages are fine.
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

// A hit counts only when both its object and its camera exist.
bool HitInfo::op_Implicit(HitInfo exists) { return !IsNull(exists.target) && !IsNull(exists.camera); }

// Two empty hits are the same hit, so callers that send a message must also test that the hit
// exists.
bool HitInfo::IsSameHit(HitInfo lhs, HitInfo rhs)
{
    return VorunEngine::Object::CompareObjects(lhs.target, rhs.target) &&
           VorunEngine::Object::CompareObjects(lhs.camera, rhs.camera);
}

void SendMouseEvents::StaticConstruct()
{
    s_MouseConsumed = false;
    s_LastHits = System::Collections::Generic::TorvicNewArrayOf<HitInfo>(kSlotCount);
    s_MouseDownHits = System::Collections::Generic::TorvicNewArrayOf<HitInfo>(kSlotCount);
    s_CurrentHits = System::Collections::Generic::TorvicNewArrayOf<HitInfo>(kSlotCount);
    s_CameraCache = nullptr;
    // Strings already made are kept, so running this again does not replace them.
    for (int32_t message = 0; message < kMessageCount; ++message)
        if (g_Messages[message] == nullptr)
            g_Messages[message] = torvic_string_new_utf8(kMessageNames[message], std::strlen(kMessageNames[message]));
}

// Makes the next DoSendMouseEvents skip its camera search; that call clears the flag again.
void SendMouseEvents::SetMouseMoved()
{
    torvic_class_init(TorvicClassOf<SendMouseEvents>());
    s_MouseConsumed = true;
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipFlag)
{
    torvic_class_init(TorvicClassOf<SendMouseEvents>());
    const Vector3 mouse = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // The array must be exactly as long as the camera count, so it is replaced when the count
    // changes, say from 2 to 3, and otherwise reused.
    if (s_CameraCache == nullptr || static_cast<int32_t>(TorvicArrayLength(s_CameraCache)) != cameraCount)
        s_CameraCache = System::Collections::Generic::TorvicNewArrayOf<Camera*>(cameraCount);
    Camera::GetAllCameras(s_CameraCache);
    // Without this, a slot that no camera touches would repeat the previous call's hit.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        At(s_CurrentHits, slot) = HitInfo{nullptr, nullptr};

    // When the mouse is consumed, all slots stay empty but are still dispatched, so objects under
    // the pointer before get their exit and a released button its release.
    if (!s_MouseConsumed)
    {
        const int64_t cameras = static_cast<int64_t>(TorvicArrayLength(s_CameraCache));
        for (int64_t index = 0; index < cameras; ++index)
        {
            Camera* camera = TorvicArrayAt(s_CameraCache, index);
            if (IsNull(camera))
                continue;
            // A nonzero skipFlag leaves out the cameras that render into a texture.
            if (skipFlag != 0 && camera->get_targetTexture() != nullptr)
                continue;
            Vector3 position{};
            if (!PositionThroughCamera(camera, mouse, position))
                continue;
            // Comes before the event mask test, so a camera with mask 0 can still hit GUI
            // elements.
            HitTestGUILayer(camera, position, At(s_CurrentHits, 0));
            const int32_t eventMask = camera->get_eventMask();
            if (eventMask == 0)
                continue;
            const Ray ray = camera->ScreenPointToRay(position);
            const float dirZ = ray.direction.z;
            // Stretches the clip range along a slanted ray: near 0.3, far 1000 and a z direction
            // of 0.5 give 999.7 / 0.5 = 1999.4. A ray with almost no z would divide by zero, so it
            // gets infinity.
            const float distance = Mathf::Approximately(0.0f, dirZ)
                                       ? std::numeric_limits<float>::infinity()
                                       : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dirZ);
            // A layer must be both drawn by the camera and open to events: 0b0110 and 0b0011 leave
            // 0b0010.
            const int32_t layerMask = camera->get_cullingMask() & eventMask;
            TakeRaycast(camera->RaycastTry(ray, distance, layerMask), camera, At(s_CurrentHits, 1));
            TakeRaycast(camera->RaycastTry2D(ray, distance, layerMask), camera, At(s_CurrentHits, 2));
        }
    }
    // Dispatched only after the last camera, because later cameras may replace or empty a slot.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        DispatchHitEvents(slot, At(s_CurrentHits, slot));
    s_MouseConsumed = false;
}

// Without a layer the slot keeps what an earlier camera found; a layer that hits nothing empties
// it.
void SendMouseEvents::HitTestGUILayer(Camera* camera, Vector3 position, HitInfo& hit)
{
    GUILayer* layer = camera->GetComponent<GUILayer>();
    if (IsNull(layer))
        return;
    GUIElement* element = layer->HitTest(position);
    if (!IsNull(element))
        hit = HitInfo{element->get_gameObject(), camera};
    else
        hit = HitInfo{nullptr, nullptr};
}

// Handles the button first and the hover second, for one slot. The hit is a copy, while the
// pressed and last hits live in the static arrays.
void SendMouseEvents::DispatchHitEvents(int32_t slot, HitInfo hit)
{
    const bool down = Input::GetMouseButtonDown(0);
    // True on the press itself too, so the branch for "not held" covers only a released or idle
    // button.
    const bool held = down || Input::GetMouseButton(0);
    HitInfo& mouseDown = At(s_MouseDownHits, slot);
    if (down)
    {
        // A press on nothing records nothing, so no drag, click or release follows from it.
        if (HitInfo::op_Implicit(hit))
        {
            mouseDown = hit;
            mouseDown.SendMessage(MessageName(kPress));
        }
    }
    else if (!held)
    {
        if (HitInfo::op_Implicit(mouseDown))
        {
            // A click needs the release on the same object through the same camera; it is sent
            // before the release message.
            if (HitInfo::IsSameHit(hit, mouseDown))
                mouseDown.SendMessage(MessageName(kClick));
            mouseDown.SendMessage(MessageName(kRelease));
            // Emptied so that the release is sent once, not on each idle call that follows.
            mouseDown = HitInfo{nullptr, nullptr};
        }
    }
    else if (HitInfo::op_Implicit(mouseDown))
    {
        // Goes to the object that was pressed, even when the pointer has since left it.
        mouseDown.SendMessage(MessageName(kDrag));
    }

    HitInfo& last = At(s_LastHits, slot);
    if (HitInfo::IsSameHit(hit, last))
    {
        if (HitInfo::op_Implicit(hit))
            hit.SendMessage(MessageName(kOver));
    }
    else
    {
        // The old object hears its exit before the new one hears its enter.
        if (HitInfo::op_Implicit(last))
            last.SendMessage(MessageName(kExit));
        if (HitInfo::op_Implicit(hit))
        {
            hit.SendMessage(MessageName(kEnter));
            // The new object gets an over message at once, in the same call as its enter.
            hit.SendMessage(MessageName(kOver));
        }
    }
    At(s_LastHits, slot) = hit;
}

TORVIC_CLASS(kCoreModuleAssembly, SendMouseEvents, System::Object, "VorunEngine", "SendMouseEvents",
             kCoreModuleClass | kTorvicTypeSealed)
{
    StaticField("mouseConsumed", &SendMouseEvents::s_MouseConsumed, kTorvicFieldPrivate);
    StaticField("lastHits", &SendMouseEvents::s_LastHits, kTorvicFieldPrivate);
    StaticField("mouseDownHits", &SendMouseEvents::s_MouseDownHits, kTorvicFieldPrivate);
    StaticField("currentHits", &SendMouseEvents::s_CurrentHits, kTorvicFieldPrivate);
    StaticField("cameraCache", &SendMouseEvents::s_CameraCache, kTorvicFieldPrivate);
    // This is the constructor that the torvic_class_init calls above make sure has run.
    StaticConstructor<&SendMouseEvents::StaticConstruct>();
    Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents", kTorvicMethodPrivate);
    Method<&SendMouseEvents::SetMouseMoved>("SetMouseMoved", kTorvicMethodPrivate);
    Method<&SendMouseEvents::DispatchHitEvents>("DispatchHitEvents", kTorvicMethodPrivate);
    Method<&SendMouseEvents::HitTestGUILayer>("HitTestGUILayer", kTorvicMethodPrivate);
}

// The namespace is empty because the type is nested in SendMouseEvents.
TORVIC_CLASS(kCoreModuleAssembly, HitInfo, System::ValueType, "", "HitInfo",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    NestedIn<SendMouseEvents>();
    Field("target", &HitInfo::target);
    Field("camera", &HitInfo::camera);
    Method<&HitInfo::SendMessage>("SendMessage");
    Method<&HitInfo::op_Implicit>("op_Implicit", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&HitInfo::IsSameHit>("IsSameHit");
}
} // namespace Managed::VorunEngine
