#pragma once
// VorunEngine.UI.VerticalLayoutGroup: the linear group whose main axis is the height (axis 1). Main thread.
#include "Managed/UI/UILinearLayoutGroup.h"

namespace Managed::VorunEngine::UI
{
struct VerticalLayoutGroup : LinearLayoutGroup
{
    static constexpr bool kIsVertical = true;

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
