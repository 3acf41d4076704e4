#pragma once
// VorunEngine.UIEvents.AxisEventInfo: the record of a navigation move. Main thread.
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Managed/UI/UIEvents/UIEventEnums.h"

namespace Managed::VorunEngine::UIEvents
{
struct AxisEventInfo : EventInfoBase
{
    Vector2 moveVector;
    AxisDirection moveDirection;

    void Construct(EventSystem* system)
    {
        EventInfoBase::Construct(system);
        moveVector = Vector2{0.0f, 0.0f};
        moveDirection = AxisDirection::None;
    }
};
} // namespace Managed::VorunEngine::UIEvents
