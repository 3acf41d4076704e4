#pragma once
// What the controls holding a value along an axis (slider, scrollbar) share: a move event along
// their axis steps the value when there is no neighbour that way, any other move navigates; and
// a direction change can swap and mirror the control's own layout. Main thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/UI/UIEvents/AxisEventInfo.h"
#include "Managed/UI/UIEvents/UIEventEnums.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::VorunEngine::UI
{
enum class AxisMoveOutcome
{
    Ignore,
    Step,
    Navigate,
};

// axis 0 horizontal, 1 vertical; next is the stepped value when the outcome is Step.
AxisMoveOutcome ClassifyAxisMove(Selectable* control, UIEvents::AxisDirection move, int32_t axis, bool reversed,
                                 float value, float step, float& next);

// The move handling of a control with get_axis, get_isReversed and get_moveStep, at its current
// value: an unusable control only navigates; along its axis without a neighbour the value steps
// through SetValue, any other move navigates.
template <auto SetValue, class Control> void MoveAlongAxis(Control* control, UIEvents::AxisEventInfo* info, float value)
{
    if (!TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(control) ||
        !TorvicCallVirtual<&Selectable::AcceptsInteraction>(control))
    {
        control->Selectable::HandleMove(info);
        return;
    }
    float next = 0.0f;
    switch (ClassifyAxisMove(control, info->moveDirection, control->get_axis(), control->get_isReversed(), value,
                             control->get_moveStep(), next))
    {
    case AxisMoveOutcome::Step: TorvicCallVirtual<SetValue>(control, next, true); break;
    case AxisMoveOutcome::Navigate: control->Selectable::HandleMove(info); break;
    case AxisMoveOutcome::Ignore: break;
    }
}

// The neighbour in a direction; none with automatic navigation along the control's own axis, where
// a move changes the value instead.
template <class Control> Selectable* NeighbourAcrossAxis(Control* control, UIEvents::AxisDirection direction)
{
    using UIEvents::AxisDirection;
    const int32_t directionAxis = direction == AxisDirection::Left || direction == AxisDirection::Right ? 0 : 1;
    if (control->m_Navigation.m_Mode == NavigationMode::Automatic && control->get_axis() == directionAxis)
        return nullptr;
    switch (direction)
    {
    case AxisDirection::Left: return control->Selectable::FindNeighbourLeft();
    case AxisDirection::Right: return control->Selectable::FindNeighbourRight();
    case AxisDirection::Up: return control->Selectable::FindNeighbourUp();
    default: return control->Selectable::FindNeighbourDown();
    }
}

// Swaps the layout axes when the axis changed and mirrors on the new axis when the reversal
// changed, keeping the placement, over the children too.
void FlipLayoutForDirection(RectTransform* rect, int32_t oldAxis, bool oldReversed, int32_t axis, bool reversed);
} // namespace Managed::VorunEngine::UI
