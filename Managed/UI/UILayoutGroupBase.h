#pragma once
// VorunEngine.UI.LayoutGroupBase: what every layout group shares. It collects the children that
// take part, reports its totals as a size source (so groups nest), aligns the children's block
// in the padded area by the child anchor and places children against its left or top edge.
// Positions are insets from the left (axis 0) or top (axis 1) edge. Main thread.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/textrendering/TextRenderingGenerationSettings.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>
#include <type_traits>

namespace Managed::VorunEngine::UI
{
struct LayoutGroupBase : UIEvents::UIComponentBase
{
    using ChildList = System::Collections::Generic::List<RectTransform*>;

    RectOffset* m_Padding;
    TextAnchor m_ChildAnchor;
    RectTransform* m_Rect;
    // The properties this component drives; the tracker does nothing in the player.
    DrivenRectTransformTracker m_DrivenTracker;
    Vector2 m_TotalMin;
    Vector2 m_TotalPreferred;
    Vector2 m_TotalFlexible;
    ChildList* m_LaidOutChildren;

    void Construct();

    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value) { AssignAndMarkDirty(m_Padding, value); }
    TextAnchor get_childAnchor() { return m_ChildAnchor; }
    void set_childAnchor(TextAnchor value) { AssignAndMarkDirty(m_ChildAnchor, value); }
    RectTransform* get_rectTransform();
    ChildList* get_laidOutChildren() { return m_LaidOutChildren; }

    // The base collects the children; every concrete group calls it first.
    void ComputeHorizontalSizes();
    float get_minWidth() { return GetTotalMin(0); }
    float get_preferredWidth() { return GetTotalPreferred(0); }
    float get_flexibleWidth() { return GetTotalFlexible(0); }
    float get_minHeight() { return GetTotalMin(1); }
    float get_preferredHeight() { return GetTotalPreferred(1); }
    float get_flexibleHeight() { return GetTotalFlexible(1); }
    int32_t get_sizePriority() { return 0; }
    // Abstract: declared only, dispatched through the class's slots.
    void ComputeVerticalSizes();
    void ApplyHorizontalLayout();
    void ApplyVerticalLayout();

    float GetTotalMin(int32_t axis) { return axis == 0 ? m_TotalMin.x : m_TotalMin.y; }
    float GetTotalPreferred(int32_t axis) { return axis == 0 ? m_TotalPreferred.x : m_TotalPreferred.y; }
    float GetTotalFlexible(int32_t axis) { return axis == 0 ? m_TotalFlexible.x : m_TotalFlexible.y; }
    void SetTotals(float min, float preferred, float flexible, int32_t axis);
    // The inset of a block of the given size aligned by the child anchor in the padded area.
    float GetAlignedStart(int32_t axis, float requiredSpaceWithoutPadding);
    // The same in a rectangle of ownSize on the axis, for callers that already read it.
    float GetAlignedStartWithin(int32_t axis, float ownSize, float requiredSpaceWithoutPadding);
    // 0, 0.5 or 1.
    float GetAnchorFraction(int32_t axis);
    // The padding on both sides of the axis, and before the block (left or top).
    float PaddingSum(int32_t axis);
    float PaddingStart(int32_t axis);
    // Against the left (axis 0) or top edge; the first keeps the child's own size delta.
    void PlaceChild(RectTransform* child, int32_t axis, float pos);
    void PlaceChildSized(RectTransform* child, int32_t axis, float pos, float size);
    // The group's own rectangle size on the axis.
    float OwnSize(int32_t axis);
    bool get_isRootGroup();
    void MarkDirty();
    // Under the value's own equality (exact for numbers and vectors, NaN equal to NaN).
    template <class T> void AssignAndMarkDirty(T& field, T value)
    {
        bool changed;
        if constexpr (std::is_pointer_v<T>)
            changed = PropertySetter::SetReference(field, value);
        else if constexpr (std::is_same_v<T, Vector2>)
        {
            changed = !System::SingleEquals(field.x, value.x) || !System::SingleEquals(field.y, value.y);
            if (changed)
                field = value;
        }
        else
            changed = PropertySetter::SetValue(field, value);
        if (changed)
            MarkDirty();
    }

    void OnEnable();
    void OnDisable();
    void OnDidApplyAnimationProperties() { MarkDirty(); }
    void OnRectTransformDimensionsChange();
    void OnTransformChildrenChanged() { MarkDirty(); }

    // Internal steps, registered as private members.
    System::Collections::IEnumerator* MarkDirtyNextFrame(RectTransform* rect);
    void MarkOwnRootDirty();
    bool TakesPart(RectTransform* child, System::Collections::Generic::List<Component*>* exclusions);
};

// The routine of MarkDirtyNextFrame: yields one frame, then marks the layout root of rect.
struct LayoutGroupBaseMarkDirtyRoutine : System::Object
{
    int32_t state;
    System::Object* current;
    RectTransform* rect;

    void Construct() {}
    bool MoveNext();
    System::Object* get_Current() { return current; }
    // System.NotSupportedException.
    void Reset();
    void Dispose() { state = -1; }
};
} // namespace Managed::VorunEngine::UI
