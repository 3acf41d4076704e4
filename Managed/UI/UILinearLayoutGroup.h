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
} // namespace Managed::VorunEngine::UI
