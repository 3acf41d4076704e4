#pragma once
// Demo.BoxSlider ("UI/BoxSlider"): a selectable whose handle moves freely inside its parent's
// rectangle and reports two values, x and y, in one range (optionally whole numbers, halves to
// even). The handle's anchors sit at the two fractions; a press outside the handle moves it there
// at once, a press on it keeps where it was grabbed, and every drag step sets x then y. Main thread.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::Demo
{
struct BoxSliderEvent : VorunEngine::Events::VorunEventOf<float, float>
{
    void Construct() { VorunEngine::Events::VorunEventOf<float, float>::Construct(); }
};

struct BoxSlider : VorunEngine::UI::Selectable
{
    VorunEngine::RectTransform* handle;
    float rangeMin;
    float rangeMax;
    bool integerValues;
    float valueX;
    float valueY;
    BoxSliderEvent* valueChanged;
    VorunEngine::Transform* cachedHandleTransform;
    VorunEngine::RectTransform* dragArea;
    VorunEngine::Vector2 grabOffset;
    VorunEngine::DrivenRectTransformTracker anchorDriver;

    void Construct();
    VorunEngine::RectTransform* get_handle() { return handle; }
    void set_handle(VorunEngine::RectTransform* value);
    float get_rangeMin() { return rangeMin; }
    void set_rangeMin(float value);
    float get_rangeMax() { return rangeMax; }
    void set_rangeMax(float value);
    bool get_integerValues() { return integerValues; }
    void set_integerValues(bool value);
    float get_valueX();
    void set_valueX(float value) { SetX(value, true); }
    float get_valueY();
    void set_valueY(float value) { SetY(value, true); }
    void SetX(float value) { SetX(value, true); }
    void SetY(float value) { SetY(value, true); }
    float get_fractionX() { return FractionOf(get_valueX()); }
    void set_fractionX(float value);
    float get_fractionY() { return FractionOf(get_valueY()); }
    void set_fractionY(float value);
    BoxSliderEvent* get_valueChanged() { return valueChanged; }
    void set_valueChanged(BoxSliderEvent* value) { valueChanged = value; }
    float get_stepAmount() { return integerValues ? 1.0f : (rangeMax - rangeMin) * 0.1f; }

    void SetX(float input, bool notify);
    void SetY(float input, bool notify);
    void CacheHandleReferences();
    void RefreshHandle();

    void Rebuild(VorunEngine::UI::RebuildStage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    VorunEngine::Transform* get_transform() { return Component::get_transform(); }
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();

    void HandlePointerDown(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandleDrag(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandleDragCandidate(VorunEngine::UIEvents::PointerEventInfo* info) { info->applyDragThreshold = false; }
    void MoveHandleTo(VorunEngine::UIEvents::PointerEventInfo* info, VorunEngine::Camera* camera);

  private:
    float FractionOf(float value);
    // Clamped to the range, rounded when whole numbers are asked for.
    float Constrain(float input);
    bool CanDrag(VorunEngine::UIEvents::PointerEventInfo* info);
    // Sets both values to themselves with notification, then places the handle.
    void Reconstrain();
};
} // namespace Managed::Demo
