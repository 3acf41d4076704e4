/*
 * Decides what a move event means for a control that holds a value on an axis, and adapts such a
 * control's layout when its direction changes. Neither function stores anything: the caller
 * applies the stepped value or navigates.
 */
#include "Managed/UI/UIAxisStep.h"

#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"

namespace Managed::VorunEngine::UI
{
AxisMoveOutcome ClassifyAxisMove(Selectable* control, UIEvents::AxisDirection move, int32_t axis, bool reversed,
                                 float value, float step, float& next)
{
    // Any axis other than 0 counts as vertical.
    const bool horizontal = axis == 0;
    bool along = false;
    switch (move)
    {
    case UIEvents::AxisDirection::Left:
        // The axis test comes first, so the virtual neighbour lookup runs only for a move along
        // the control's axis.
        along = horizontal && TorvicCallVirtual<&Selectable::FindNeighbourLeft>(control) == nullptr;
        // The step is unclamped and is written even when the outcome is Navigate. At value 0.5 and
        // step 0.1, Left gives 0.4, or 0.6 when reversed.
        next = reversed ? value + step : value - step;
        break;
    case UIEvents::AxisDirection::Right:
        along = horizontal && TorvicCallVirtual<&Selectable::FindNeighbourRight>(control) == nullptr;
        next = reversed ? value - step : value + step;
        break;
    case UIEvents::AxisDirection::Up:
        along = !horizontal && TorvicCallVirtual<&Selectable::FindNeighbourUp>(control) == nullptr;
        next = reversed ? value - step : value + step;
        break;
    case UIEvents::AxisDirection::Down:
        along = !horizontal && TorvicCallVirtual<&Selectable::FindNeighbourDown>(control) == nullptr;
        next = reversed ? value + step : value - step;
        break;
    default: return AxisMoveOutcome::Ignore;
    }
    return along ? AxisMoveOutcome::Step : AxisMoveOutcome::Navigate;
}

void FlipLayoutForDirection(RectTransform* rect, int32_t oldAxis, bool oldReversed, int32_t axis, bool reversed)
{
    // The swap comes before the mirror, since the mirror works along the new axis. Both run when
    // axis and reversal change together.
    if (axis != oldAxis)
        RectTransformUtility::SwapLayoutAxes(rect, true, true);
    if (reversed != oldReversed)
        RectTransformUtility::MirrorLayoutAlongAxis(rect, axis, true, true);
}
} // namespace Managed::VorunEngine::UI
