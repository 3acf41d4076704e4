#include "Managed/UI/UILinearLayoutGroup.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UILayoutSizeQuery.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
// Axis 1 of a horizontal group and axis 0 of a vertical one.
bool IsCrossAxis(int32_t axis, bool isVertical) { return isVertical != (axis == 1); }
} // namespace

void LinearLayoutGroup::Construct()
{
    m_ExpandChildWidth = true;
    m_ExpandChildHeight = true;
    m_ControlChildWidth = true;
    m_ControlChildHeight = true;
    LayoutGroupBase::Construct();
}

void LinearLayoutGroup::ReadChildSizes(RectTransform* child, int32_t axis, bool controlSize, bool expand, float& min,
                                       float& preferred, float& flexible)
{
    if (controlSize)
    {
        LayoutSizeQuery::GetSizes(child, axis, min, preferred, flexible);
    }
    else
    {
        min = preferred = child->get_sizeDelta().get_Item(axis);
        flexible = 0.0f;
    }
    if (expand)
        flexible = Mathf::Max(flexible, 1.0f);
}

void LinearLayoutGroup::ComputeAxisTotals(int32_t axis, bool isVertical)
{
    const float padSum = PaddingSum(axis);
    float totalMin = padSum;
    float totalPreferred = padSum;
    float totalFlexible = 0.0f;
    const bool cross = IsCrossAxis(axis, isVertical);
    const int32_t count = m_LaidOutChildren->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        float min, preferred, flexible;
        ReadChildSizes(m_LaidOutChildren->get_Item(i), axis, ControlsSize(axis), Expands(axis), min, preferred,
                       flexible);
        if (cross)
        {
            totalMin = Mathf::Max(min + padSum, totalMin);
            totalPreferred = Mathf::Max(preferred + padSum, totalPreferred);
            totalFlexible = Mathf::Max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!cross && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    SetTotals(totalMin, Mathf::Max(totalMin, totalPreferred), totalFlexible, axis);
}

void LinearLayoutGroup::PlaceOne(RectTransform* child, int32_t axis, float pos, float childSize)
{
    if (ControlsSize(axis))
        PlaceChildSized(child, axis, pos, childSize);
    else
        PlaceChild(child, axis, pos + (childSize - child->get_sizeDelta().get_Item(axis)) * GetAnchorFraction(axis));
}

void LinearLayoutGroup::PlaceOnCrossAxis(int32_t axis, float size)
{
    const float inner = size - PaddingSum(axis);
    for (int32_t i = 0; i < m_LaidOutChildren->get_Count(); ++i)
    {
        RectTransform* child = m_LaidOutChildren->get_Item(i);
        float min, preferred, flexible;
        ReadChildSizes(child, axis, ControlsSize(axis), Expands(axis), min, preferred, flexible);
        // The lower bound wins when the bounds cross.
        const float upper = flexible > 0.0f ? size : preferred;
        const float space = Mathf::Max(Mathf::Min(inner, upper), min);
        // The group's own size is read once: placing children leaves it as it is.
        PlaceOne(child, axis, GetAlignedStartWithin(axis, size, space), space);
    }
}

void LinearLayoutGroup::PlaceOnMainAxis(int32_t axis, float size)
{
    const float totalMin = GetTotalMin(axis);
    const float totalPreferred = GetTotalPreferred(axis);
    const float totalFlexible = GetTotalFlexible(axis);
    float pos = PaddingStart(axis);
    // Without flexibility a row shorter than the rectangle is aligned as one block.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetAlignedStartWithin(axis, size, totalPreferred - PaddingSum(axis));
    const float t = totalMin == totalPreferred ? 0.0f : Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    const float k = size > totalPreferred && totalFlexible > 0.0f ? (size - totalPreferred) / totalFlexible : 0.0f;
    for (int32_t i = 0; i < m_LaidOutChildren->get_Count(); ++i)
    {
        RectTransform* child = m_LaidOutChildren->get_Item(i);
        float min, preferred, flexible;
        ReadChildSizes(child, axis, ControlsSize(axis), Expands(axis), min, preferred, flexible);
        const float childSize = min + (preferred - min) * t + flexible * k;
        PlaceOne(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void LinearLayoutGroup::PlaceChildrenOnAxis(int32_t axis, bool isVertical)
{
    const float size = OwnSize(axis);
    if (IsCrossAxis(axis, isVertical))
        PlaceOnCrossAxis(axis, size);
    else
        PlaceOnMainAxis(axis, size);
}

TORVIC_CLASS(kUIAssembly, LinearLayoutGroup, LayoutGroupBase, "VorunEngine.UI", "LinearLayoutGroup",
             kUIClass | kTorvicTypeAbstract)
{
    Field("m_Spacing", &LinearLayoutGroup::m_Spacing, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_ExpandChildWidth", &LinearLayoutGroup::m_ExpandChildWidth, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_ExpandChildHeight", &LinearLayoutGroup::m_ExpandChildHeight, kTorvicFieldFamily)
        .Attribute<SerializeField>();
    Field("m_ControlChildWidth", &LinearLayoutGroup::m_ControlChildWidth, kTorvicFieldFamily)
        .Attribute<SerializeField>();
    Field("m_ControlChildHeight", &LinearLayoutGroup::m_ControlChildHeight, kTorvicFieldFamily)
        .Attribute<SerializeField>();
    Constructor<&LinearLayoutGroup::Construct>();
    Method<&LinearLayoutGroup::get_spacing>("get_spacing");
    Method<&LinearLayoutGroup::set_spacing>("set_spacing");
    Method<&LinearLayoutGroup::get_expandChildWidth>("get_expandChildWidth");
    Method<&LinearLayoutGroup::set_expandChildWidth>("set_expandChildWidth");
    Method<&LinearLayoutGroup::get_expandChildHeight>("get_expandChildHeight");
    Method<&LinearLayoutGroup::set_expandChildHeight>("set_expandChildHeight");
    Method<&LinearLayoutGroup::get_controlChildWidth>("get_controlChildWidth");
    Method<&LinearLayoutGroup::set_controlChildWidth>("set_controlChildWidth");
    Method<&LinearLayoutGroup::get_controlChildHeight>("get_controlChildHeight");
    Method<&LinearLayoutGroup::set_controlChildHeight>("set_controlChildHeight");
    Method<&LinearLayoutGroup::ComputeAxisTotals>("ComputeAxisTotals", kTorvicMethodFamily);
    Method<&LinearLayoutGroup::PlaceChildrenOnAxis>("PlaceChildrenOnAxis", kTorvicMethodFamily);
    Method<&LinearLayoutGroup::ReadChildSizes>("ReadChildSizes", kTorvicMethodPrivate);
    Method<&LinearLayoutGroup::ControlsSize>("ControlsSize", kTorvicMethodPrivate);
    Method<&LinearLayoutGroup::Expands>("Expands", kTorvicMethodPrivate);
    Method<&LinearLayoutGroup::PlaceOnCrossAxis>("PlaceOnCrossAxis", kTorvicMethodPrivate);
    Method<&LinearLayoutGroup::PlaceOnMainAxis>("PlaceOnMainAxis", kTorvicMethodPrivate);
    Method<&LinearLayoutGroup::PlaceOne>("PlaceOne", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
