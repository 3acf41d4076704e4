#pragma once
// VorunEngine.UIEvents.RaycasterBase: the abstract raycaster component. Enabled, it is listed in
// RaycasterList, which the event system asks about every pointer. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/UI/UIEvents/RaycastResult.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>
#include <limits>

namespace Managed::VorunEngine::UIEvents
{
struct PointerEventInfo;

struct RaycasterBase : UIComponentBase
{
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    void Construct() { UIComponentBase::Construct(); }

    // Appends this raycaster's hits for the pointer.
    void Raycast(PointerEventInfo* info, ResultList* results);

    // Null when the raycaster works in screen space without a camera.
    Camera* get_raycastCamera();
    // Obsolete; nothing reads it.
    int32_t get_legacyPriority() { return 0; }
    int32_t get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    int32_t get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    void OnEnable();
    void OnDisable();
    TorvicString* ToString();
};
} // namespace Managed::VorunEngine::UIEvents
