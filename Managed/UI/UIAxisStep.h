#pragma once
// What the controls holding a value along an axis (slider, scrollbar) share: a move event along
// their axis steps the value when there is no neighbour that way, any other move navigates; and
// a direction change can swap and mirror the control's own layout. Main thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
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

// Swaps the layout axes when the axis changed and mirrors on the new axis when the reversal
// changed, keeping the placement, over the children too.
void FlipLayoutForDirection(RectTransform* rect, int32_t oldAxis, bool oldReversed, int32_t axis, bool reversed);
} // namespace Managed::VorunEngine::UI
