#pragma once
// Turns mouse button 0 and the pointer position into script messages sent to the objects under
// the pointer, seen through every camera, in three independent slots: the camera's GUI layer,
// its 3D and its 2D physics ray cast. The player loop calls DoSendMouseEvents once a frame. The
// hit arrays are allocated once and the camera array only when the number of cameras changes,
// so a steady frame allocates nothing. Main thread.
//
// Scripts handle the messages by these names: "OnCursorPress" (button 0 went down over the
// object), "OnCursorDrag" (every later frame it stays held), "OnCursorClick" (released over the
// same object through the same camera), "OnCursorRelease" (released, after the click),
// "OnCursorEnter", "OnCursorOver" (every frame the pointer is over it) and "OnCursorExit".
#include "Managed/EngineApi/core/CoreModuleCamera.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct SendMouseEvents : System::Object
{
    // One object under the pointer and the camera it was seen through; both null: no hit.
    struct HitInfo
    {
        GameObject* target;
        Camera* camera;

        void SendMessage(TorvicString* name);
        // Both the target and the camera are live engine objects.
        static bool op_Implicit(HitInfo exists);
        static bool IsSameHit(HitInfo lhs, HitInfo rhs);
    };

    static constexpr int32_t kSlotCount = 3;

    static inline bool s_MouseConsumed = false;
    static inline TorvicArrayOf<HitInfo>* s_LastHits = nullptr;
    static inline TorvicArrayOf<HitInfo>* s_MouseDownHits = nullptr;
    static inline TorvicArrayOf<HitInfo>* s_CurrentHits = nullptr;
    static inline TorvicArrayOf<Camera*>* s_CameraCache = nullptr;

    static void StaticConstruct();
    // Nonzero skipFlag skips the cameras that render into a texture.
    static void DoSendMouseEvents(int32_t skipFlag);
    // The next DoSendMouseEvents finds no hit.
    static void SetMouseMoved();
    static void DispatchHitEvents(int32_t slot, HitInfo hit);
    static void HitTestGUILayer(Camera* camera, Vector3 position, HitInfo& hit);
};
} // namespace Managed::VorunEngine
