#pragma once
// VorunEngine.UI.LinearLayoutGroup: lines the laid-out children up along one axis with spacing.
// Along the main axis the space between the min and preferred totals is shared by each child's
// (preferred - min), the space beyond the preferred total by the flexible sizes; on the cross
// axis each child fills the padded area within its own bounds. Main thread.
#include "Managed/UI/UILayoutGroupBase.h"

namespace Managed::VorunEngine::UI
{
struct LinearLayoutGroup : LayoutGroupBase
{
    float m_Spacing;
    bool m_ExpandChildWidth;
    bool m_ExpandChildHeight;
    bool m_ControlChildWidth;
    bool m_ControlChildHeight;

    void Construct();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { AssignAndMarkDirty(m_Spacing, value); }
    bool get_expandChildWidth() { return m_ExpandChildWidth; }
    void set_expandChildWidth(bool value) { AssignAndMarkDirty(m_ExpandChildWidth, value); }
    bool get_expandChildHeight() { return m_ExpandChildHeight; }
    void set_expandChildHeight(bool value) { AssignAndMarkDirty(m_ExpandChildHeight, value); }
    bool get_controlChildWidth() { return m_ControlChildWidth; }
    void set_controlChildWidth(bool value) { AssignAndMarkDirty(m_ControlChildWidth, value); }
    bool get_controlChildHeight() { return m_ControlChildHeight; }
    void set_controlChildHeight(bool value) { AssignAndMarkDirty(m_ControlChildHeight, value); }

    void ComputeAxisTotals(int32_t axis, bool isVertical);
    void PlaceChildrenOnAxis(int32_t axis, bool isVertical);
    // With controlSize the child's resolved sizes, otherwise its current size delta (flexible 0).
    static void ReadChildSizes(RectTransform* child, int32_t axis, bool controlSize, bool expand, float& min,
                               float& preferred, float& flexible);

    // Internal steps, registered as private members.
    bool ControlsSize(int32_t axis) { return axis == 0 ? m_ControlChildWidth : m_ControlChildHeight; }
    bool Expands(int32_t axis) { return axis == 0 ? m_ExpandChildWidth : m_ExpandChildHeight; }
    void PlaceOnCrossAxis(int32_t axis, float size);
    void PlaceOnMainAxis(int32_t axis, float size);
    void PlaceOne(RectTransform* child, int32_t axis, float pos, float childSize);
};

// The layout operations of a linear group with a fixed main axis: the horizontal group's is axis
// 0 (kIsVertical false), the vertical group's axis 1.
template <bool kIsVertical> struct LinearLayoutGroupOn : LinearLayoutGroup
{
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

// The members of a concrete linear group, for the body of its TORVIC_CLASS.
template <class Builder> void DescribeLinearLayoutOperations(Builder& b)
{
    using L = typename Builder::Self;
    b.template Constructor<&L::Construct>();
    b.template Virtual<&L::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    b.template Virtual<&L::ComputeVerticalSizes>("ComputeVerticalSizes");
    b.template Virtual<&L::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    b.template Virtual<&L::ApplyVerticalLayout>("ApplyVerticalLayout");
}
} // namespace Managed::VorunEngine::UI
