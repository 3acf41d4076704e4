#pragma once
// VorunEngine.UIEvents.RaycasterBase: the abstract raycaster component, as far as the event
// records reach it (the camera it tests through and its two sort priorities).
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include <cstdint>
#include <limits>

namespace Managed::VorunEngine::UIEvents
{
struct RaycasterBase : UIComponentBase
{
    void Construct() { UIComponentBase::Construct(); }

    // Null when the raycaster works in screen space without a camera.
    Camera* get_raycastCamera();
    // Obsolete; nothing reads it.
    int32_t get_legacyPriority() { return 0; }
    int32_t get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    int32_t get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }
};
} // namespace Managed::VorunEngine::UIEvents
