/*
 * Declares a selectable that turns a stored number into anchor positions for a fill and a handle.
 * Code writes go through set_value and the virtual SetValue, while presses, drags and axis moves
 * come in by the Handle methods. PlaceGraphics writes the anchors from the value, using the axis
 * and reversal that m_Direction gives. The cached part pointers must match m_Fill and m_Handle, so
 * a part should be changed through its setter.
 */
#pragma once
// VorunEngine.UI.Slider: a selectable holding a value between a minimum and a maximum, optionally
// whole numbers, shown by anchoring a fill and a handle inside their parents. Dragging, a press
// on the track, moves along its axis or code change it; each change raises the change event.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIAxisStep.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::VorunEngine::UI
{
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

// Slider/SliderChangedEvent: raised with the new value.
struct SliderChangedEvent : Events::VorunEventOf<float>
{
    void Construct() { Events::VorunEventOf<float>::Construct(); }
};

struct Slider : Selectable
{
    RectTransform* m_Fill;
    RectTransform* m_Handle;
    SliderDirection m_Direction;
    float m_Min;
    float m_Max;
    bool m_IntegerOnly;
    float m_Value;
    SliderChangedEvent* m_OnValueChanged;
    Image* fillImage;
    Transform* fillTransform;
    RectTransform* fillArea;
    Transform* handleTransform;
    RectTransform* handleArea;
    // How far from the handle's centre a press took hold of it. A grab 5 units to the right stores
    // x = 5 and a later drag discounts it, so the handle doesn't jump; a press on the track leaves
    // 0.
    Vector2 dragOffset;
    DrivenRectTransformTracker tracker;

    void Construct();
    RectTransform* get_fill() { return m_Fill; }
    void set_fill(RectTransform* value);
    RectTransform* get_handle() { return m_Handle; }
    void set_handle(RectTransform* value);
    SliderDirection get_direction() { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_min() { return m_Min; }
    void set_min(float value);
    float get_max() { return m_Max; }
    void set_max(float value);
    bool get_integerOnly() { return m_IntegerOnly; }
    void set_integerOnly(bool value);
    float get_value();
    // Dispatches through the virtual slot, so an override of SetValue in a derived class also sees
    // writes from code. Notify is fixed at true here.
    void set_value(float value) { TorvicCallVirtual<&Slider::SetValue>(this, value, true); }
    float get_fraction();
    void set_fraction(float value);
    SliderChangedEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderChangedEvent* value) { m_OnValueChanged = value; }
    // A range of 0 to 10 steps by 1 and 0 to 1 by 0.1; whole numbers step by 1 whatever the range.
    float get_moveStep() { return m_IntegerOnly ? 1.0f : (m_Max - m_Min) * 0.1f; }
    // 0 horizontal, 1 vertical.
    int32_t get_axis()
    {
        return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1;
    }
    bool get_isReversed()
    {
        // When reversed, fractions count from the right or top edge: 0.25 puts the handle's anchor
        // at 0.75.
        return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    }

    void SetValue(float input, bool notify);
    float Clamp(float input);
    void SetDirection(SliderDirection direction, bool flipLayout);
    void CacheParts();
    void PlaceGraphics();
    bool CanDrag(UIEvents::PointerEventInfo* info);
    void DragTo(UIEvents::PointerEventInfo* info, Camera* camera);

    void HandlePointerDown(UIEvents::PointerEventInfo* info);
    void HandleDrag(UIEvents::PointerEventInfo* info);
    void HandleDragCandidate(UIEvents::PointerEventInfo* info) { info->applyDragThreshold = false; }
    void HandleMove(UIEvents::AxisEventInfo* info);
    Selectable* FindNeighbourLeft() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Left); }
    Selectable* FindNeighbourRight() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Right); }
    Selectable* FindNeighbourUp() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Up); }
    Selectable* FindNeighbourDown() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Down); }

    void Rebuild(RebuildStage stage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* get_transform() { return Component::get_transform(); }

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    // Clamps a number written straight into m_Value, so 3 in a range of 0 to 1 becomes 1, then
    // places the anchors again.
    void OnDidApplyAnimationProperties();

    // The marker, then the change event with the value.
    void RaiseChanged(float value);
};
} // namespace Managed::VorunEngine::UI
