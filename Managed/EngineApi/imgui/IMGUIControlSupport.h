#pragma once
// What the GUI's controls share: the current event (a null one raises as the managed member
// access would), the point-in-rectangle test of mouse hits and the GUI clock's time some
// milliseconds from now. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstdint>

namespace Managed::VorunEngine::GUIControlSupport
{
inline Event* CurrentEvent()
{
    Event* event = Event::get_current();
    if (event == nullptr)
        TorvicRaiseNullReference();
    return event;
}

inline bool Contains(const Rect& rect, const Vector2& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

inline System::DateTime Later(int64_t milliseconds)
{
    constexpr int64_t kTicksPerMillisecond = 10000;
    return System::DateTime{
        static_cast<uint64_t>(static_cast<int64_t>(GUI::Now().dateData) + milliseconds * kTicksPerMillisecond)};
}
} // namespace Managed::VorunEngine::GUIControlSupport
