#pragma once
// VorunEngine.UI.HorizontalLayoutGroup: the linear group whose main axis is the width (axis 0). Main thread.
#include "Managed/UI/UILinearLayoutGroup.h"

namespace Managed::VorunEngine::UI
{
struct HorizontalLayoutGroup : LinearLayoutGroup
{
    static constexpr bool kIsVertical = false;

    void Construct() { LinearLayoutGroup::Construct(); }
    void ComputeHorizontalSizes()
    {
        LayoutGroupBase::ComputeHorizontalSizes();
        ComputeAxisTotals(0, kIsVertical);
    }
    void ComputeVerticalSizes() { ComputeAxisTotals(1, kIsVertical); }
    void ApplyHorizontalLayout() { PlaceChildrenOnAxis(0, kIsVertical); }
    void ApplyVerticalLayout() { PlaceChildrenOnAxis(1, kIsVertical); }
};
} // namespace Managed::VorunEngine::UI
