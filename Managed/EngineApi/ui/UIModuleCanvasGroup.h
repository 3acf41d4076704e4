#pragma once
// VorunEngine.CanvasGroup, the handle of the engine's canvas group, and the hit-filter interface
// the UI system's graphic hit test asks of every component on the hit element and its parents.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"

namespace Managed::VorunEngine
{
struct ICanvasHitFilter : System::Object
{
    bool IsHitValid(Vector2 screenPoint, Camera* eventCamera);
};

struct CanvasGroup : Behaviour
{
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The blocks-raycasts flag, whatever the point and camera.
    bool IsHitValid(Vector2 screenPoint, Camera* eventCamera) { return get_blocksRaycasts(); }
};
} // namespace Managed::VorunEngine
