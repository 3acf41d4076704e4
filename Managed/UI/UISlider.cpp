/*
 * Maps a bounded number to the anchors of a fill and a handle, and maps pointer or axis input back
 * to that number. Limit changes and axis moves go through the virtual SetValue, which clamps,
 * stores, places the graphics and then raises the event; drags arrive by way of set_fraction.
 * CacheParts has to run before PlaceGraphics, because placement relies on the cached parent areas,
 * and OnEnable keeps that order. Animation writes the stored value directly, so its callback works
 * out the earlier fraction from the graphics themselves.
 */
#include "Managed/UI/UISlider.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIAxisStep.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;
// Both checks dispatch virtually, so an override in a derived type takes part in the decision.
bool UsableSlider(Slider* slider)
{
    return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(slider) &&
           TorvicCallVirtual<&Selectable::AcceptsInteraction>(slider);
}
// Returns a reference so that callers can assign one coordinate and leave the other as it is. Axis
// 0 is x and any other value is y.
float& SliderAxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float SizeAlong(const Rect& r, int32_t axis) { return axis == 0 ? r.width : r.height; }

constexpr char kSliderMarkerName[] = "Slider.value";
// The four anchor coordinates of a rectangle transform.
constexpr int32_t kSliderDrivenAnchors = 0xF00;

// The parent's rectangle transform; null without one.
RectTransform* ParentRectOf(Transform* transform, RectTransform* kept)
{
    Transform* parent = transform->get_parent();
    // Without a parent the caller's earlier area is handed back unchanged; with one, the lookup
    // result replaces it.
    if (Missing(parent))
        return kept;
    return parent->GetComponent<RectTransform>();
}
} // namespace

void Slider::Construct()
{
    m_Direction = SliderDirection::LeftToRight;
    m_Min = 0.0f;
    m_Max = 1.0f;
    m_IntegerOnly = false;
    auto* changed = reinterpret_cast<SliderChangedEvent*>(torvic_object_new(TorvicClassOf<SliderChangedEvent>()));
    if (changed == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Allocation and construction are separate steps here, and the event is stored in the field
    // only once it is constructed.
    changed->Construct();
    m_OnValueChanged = changed;
    dragOffset = Vector2{0.0f, 0.0f};
    Selectable::Construct();
}

void Slider::set_fill(RectTransform* value)
{
    if (!PropertySetter::SetReference(m_Fill, value))
        return;
    // The fill's area and image belong to the old reference until CacheParts refreshes them, so
    // placing first would use the wrong parent.
    CacheParts();
    PlaceGraphics();
}

void Slider::set_handle(RectTransform* value)
{
    if (!PropertySetter::SetReference(m_Handle, value))
        return;
    CacheParts();
    PlaceGraphics();
}

void Slider::set_direction(SliderDirection value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        PlaceGraphics();
}

namespace
{
// A changed bound or rounding re-clamps the stored value.
template <class T> void SetLimit(Slider* slider, T& field, T value)
{
    // The field is a reference into the slider, so the new limit is already in force when SetValue
    // clamps against it.
    if (!PropertySetter::SetValue(field, value))
        return;
    // Lowering the maximum from 10 to 4 with 5 stored moves the value to 4 and notifies listeners.
    TorvicCallVirtual<&Slider::SetValue>(slider, slider->m_Value, true);
    // Needed even though SetValue places graphics, because that returns early when the value stays
    // the same. Raising the maximum from 10 to 20 keeps a value of 5 but moves its fraction from
    // 0.5 to 0.25.
    slider->PlaceGraphics();
}
} // namespace

void Slider::set_min(float value) { SetLimit(this, m_Min, value); }
void Slider::set_max(float value) { SetLimit(this, m_Max, value); }
void Slider::set_integerOnly(bool value) { SetLimit(this, m_IntegerOnly, value); }

// Rounds on reading as well as in Clamp, since serialization can fill m_Value without passing
// through Clamp.
float Slider::get_value() { return m_IntegerOnly ? Mathf::Round(m_Value) : m_Value; }

float Slider::get_fraction()
{
    // Equal limits would divide by zero below, so an empty range counts as fraction 0.
    if (Mathf::Approximately(m_Min, m_Max))
        return 0.0f;
    // With limits 10 and 30, a value of 15 gives 5 / 20 = 0.25.
    return Mathf::Clamp01((TorvicCallVirtual<&Slider::get_value>(this) - m_Min) / (m_Max - m_Min));
}

void Slider::set_fraction(float value)
{
    // The inverse of get_fraction: 0.25 between 10 and 30 gives 10 + 20 * 0.25 = 15. Fractions
    // outside 0 to 1 are held to the ends.
    TorvicCallVirtual<&Slider::set_value>(this, m_Min + (m_Max - m_Min) * Mathf::Clamp01(value));
}

float Slider::Clamp(float input)
{
    // Limits apply first and rounding second. Between 0 and 10, an input of 12 becomes 10, and 7.6
    // becomes 8 when only integers are allowed.
    float v = input < m_Min ? m_Min : input > m_Max ? m_Max : input;
    if (m_IntegerOnly)
        v = Mathf::Round(v);
    return v;
}

void Slider::RaiseChanged(float value)
{
    // The length leaves out the literal's terminating zero. The marker is added before the null
    // check, so it is recorded even when the event then raises.
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kSliderMarkerName, sizeof(kSliderMarkerName) - 1), this);
    // An event a script set to null raises, as in managed code.
    if (m_OnValueChanged == nullptr)
        TorvicRaiseNullReference();
    m_OnValueChanged->Invoke(value);
}

void Slider::SetValue(float input, bool notify)
{
    const float v = Clamp(input);
    // Compares the clamped result, so an input of 5 on a 0 to 1 slider already at 1 does nothing.
    // This also ends the recursion when a listener sets the same value again.
    if (v == m_Value)
        return;
    // The value is stored and the graphics placed before listeners run, so a listener that reads
    // the slider sees the new state.
    m_Value = v;
    PlaceGraphics();
    if (notify)
        RaiseChanged(v);
}

void Slider::SetDirection(SliderDirection direction, bool flipLayout)
{
    // Axis and reversal are read before the direction changes, because the flip needs both the old
    // and the new layout.
    const int32_t oldAxis = get_axis();
    const bool oldReversed = get_isReversed();
    set_direction(direction);
    if (flipLayout)
        FlipLayoutForDirection(reinterpret_cast<RectTransform*>(get_transform()), oldAxis, oldReversed, get_axis(),
                               get_isReversed());
}

void Slider::CacheParts()
{
    Transform* own = get_transform();
    // The slider's own rectangle is refused as a part; otherwise PlaceGraphics would drive the
    // slider's own anchors.
    if (!Missing(m_Fill) && m_Fill != reinterpret_cast<RectTransform*>(own))
    {
        fillTransform = m_Fill->get_transform();
        fillImage = fillTransform->GetComponent<Image>();
        fillArea = ParentRectOf(fillTransform, fillArea);
    }
    else
    {
        // Clearing the area is what makes PlaceGraphics, DragTo and the animation callback pass
        // over the fill.
        m_Fill = nullptr;
        fillArea = nullptr;
        fillImage = nullptr;
    }
    // The handle follows the same rule as the fill, but has no image to cache.
    if (!Missing(m_Handle) && m_Handle != reinterpret_cast<RectTransform*>(own))
    {
        handleTransform = m_Handle->get_transform();
        handleArea = ParentRectOf(handleTransform, handleArea);
    }
    else
    {
        m_Handle = nullptr;
        handleArea = nullptr;
    }
}

void Slider::PlaceGraphics()
{
    // Starts the driven set afresh, so a part that has since been removed is not registered again.
    tracker.Clear();
    const int32_t axis = get_axis();
    const float fraction = get_fraction();
    if (!Missing(fillArea))
    {
        tracker.Add(this, m_Fill, kSliderDrivenAnchors);
        // Both corners start at full stretch, and only the coordinate along the slider's axis is
        // changed.
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // A filled image keeps the full stretch and shows the fraction itself. Otherwise the
        // rectangle shrinks: at 0.25 it spans 0 to 0.25 along the axis, or 0.75 to 1 when
        // reversed.
        if (!Missing(fillImage) && fillImage->get_kind() == ImageKind::Filled)
            fillImage->set_fillFraction(fraction);
        else if (get_isReversed())
            SliderAxisOf(anchorMin, axis) = 1.0f - fraction;
        else
            SliderAxisOf(anchorMax, axis) = fraction;
        m_Fill->set_anchorMin(anchorMin);
        m_Fill->set_anchorMax(anchorMax);
    }
    if (!Missing(handleArea))
    {
        tracker.Add(this, m_Handle, kSliderDrivenAnchors);
        const float at = get_isReversed() ? 1.0f - fraction : fraction;
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // Equal anchors along the axis pin the handle to one point, while across the axis it stays
        // stretched. Fraction 0.25 puts it at 0.25, or at 0.75 when reversed.
        SliderAxisOf(anchorMin, axis) = at;
        SliderAxisOf(anchorMax, axis) = at;
        m_Handle->set_anchorMin(anchorMin);
        m_Handle->set_anchorMax(anchorMax);
    }
}

bool Slider::CanDrag(UIEvents::PointerEventInfo* info)
{
    return UsableSlider(this) && info->button == UIEvents::PointerButton::Left;
}

void Slider::DragTo(UIEvents::PointerEventInfo* info, Camera* camera)
{
    // The handle's area takes precedence, and the fill's area serves sliders without a handle.
    RectTransform* area = handleArea != nullptr ? handleArea : fillArea;
    const int32_t axis = get_axis();
    if (Missing(area))
        return;
    const Rect rect = area->get_rect();
    // The negated test turns away NaN as well as zero and negative sizes, which keeps the division
    // below valid.
    if (!(SizeAlong(rect, axis) > 0.0f))
        return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, info->position, camera, local))
        return;
    // Moves the origin from the pivot to the rectangle's lower corner and takes off the grab
    // offset. With rect.x -100, width 200, local x 0 and offset 10, the result is 90, so t is
    // 0.45, or 0.55 when reversed.
    local = Vector2{local.x - rect.x - dragOffset.x, local.y - rect.y - dragOffset.y};
    const float t = Mathf::Clamp01(SliderAxisOf(local, axis) / SizeAlong(rect, axis));
    set_fraction(get_isReversed() ? 1.0f - t : t);
}

void Slider::HandlePointerDown(UIEvents::PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    Selectable::HandlePointerDown(info);
    // Drops the offset of an earlier drag, which would otherwise shift a press on the track.
    dragOffset = Vector2{0.0f, 0.0f};
    // A press on the handle only records where it was grabbed and returns, so the value does not
    // jump. A press elsewhere goes on to DragTo and moves the value at once.
    if (!Missing(handleArea) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_Handle, info->position, info->get_hoverCamera()))
    {
        Vector2 local{};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Handle, info->position, info->get_pressCamera(),
                                                                     local))
            dragOffset = local;
        return;
    }
    DragTo(info, info->get_pressCamera());
}

void Slider::HandleDrag(UIEvents::PointerEventInfo* info)
{
    if (CanDrag(info))
        DragTo(info, info->get_pressCamera());
}

void Slider::HandleMove(UIEvents::AxisEventInfo* info)
{
    // Passes the value from the virtual getter, so an integer slider steps from the rounded number
    // instead of the raw field.
    MoveAlongAxis<&Slider::SetValue>(this, info, TorvicCallVirtual<&Slider::get_value>(this));
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // The cached areas are not serialized, so they are looked up again before anything is placed.
    CacheParts();
    // Brings a loaded value within the limits without notifying listeners.
    TorvicCallVirtual<&Slider::SetValue>(this, m_Value, false);
    // SetValue returns early when the loaded value was already valid, so the first placement
    // cannot depend on it.
    PlaceGraphics();
}

void Slider::OnDisable()
{
    // Lets go of the driven anchors while the slider is disabled; OnEnable registers them again
    // through PlaceGraphics.
    tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // Size changes can arrive while the slider is inactive, and placing then would register
    // anchors that OnDisable had released.
    if (TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this))
        PlaceGraphics();
}

void Slider::OnDidApplyAnimationProperties()
{
    // Animation has already overwritten m_Value, so the previous number is gone. The graphics
    // still show it until PlaceGraphics runs, which is why the old fraction is read from them
    // first.
    m_Value = Clamp(m_Value);
    // With neither a fill nor a handle, this stays equal to the later fraction and no event is
    // raised.
    float old = get_fraction();
    const int32_t axis = get_axis();
    if (!Missing(fillArea))
    {
        if (!Missing(fillImage) && fillImage->get_kind() == ImageKind::Filled)
            old = fillImage->get_fillFraction();
        else
        {
            Vector2 anchorMin = m_Fill->get_anchorMin();
            Vector2 anchorMax = m_Fill->get_anchorMax();
            // Undoes the mapping in PlaceGraphics: a reversed fill whose lower anchor is 0.75 was
            // showing 0.25.
            old = get_isReversed() ? 1.0f - SliderAxisOf(anchorMin, axis) : SliderAxisOf(anchorMax, axis);
        }
    }
    else if (!Missing(handleArea))
    {
        Vector2 anchorMin = m_Handle->get_anchorMin();
        old = get_isReversed() ? 1.0f - SliderAxisOf(anchorMin, axis) : SliderAxisOf(anchorMin, axis);
    }
    PlaceGraphics();
    // Raises the event directly, because SetValue would find m_Value already equal to its input
    // and return without notifying.
    if (old != get_fraction())
        RaiseChanged(m_Value);
}

TORVIC_CLASS(kUIAssembly, SliderDirection, System::Enum, "VorunEngine.UI", "SliderDirection",
             kUIClass | kTorvicTypeSealed)
{
    NestedIn<Slider>();
    Value("LeftToRight", SliderDirection::LeftToRight);
    Value("RightToLeft", SliderDirection::RightToLeft);
    Value("BottomToTop", SliderDirection::BottomToTop);
    Value("TopToBottom", SliderDirection::TopToBottom);
}

// Marked serializable so that the slider's m_OnValueChanged field can be stored with the
// component.
TORVIC_CLASS(kUIAssembly, SliderChangedEvent, Events::VorunEventOf<float>, "VorunEngine.UI", "SliderChangedEvent",
             kUIClass | kTorvicTypeSerializable)
{
    NestedIn<Slider>();
    Constructor<&SliderChangedEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, Slider, Selectable, "VorunEngine.UI", "Slider", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Slider", 9), 33); });
    // The slider casts its transform to RectTransform, and this dependency is what makes that cast
    // hold.
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<UIEvents::IDragReceiver>();
    Implements<UIEvents::IDragCandidateReceiver>();
    Implements<IRebuildTarget>();
    Field("m_Fill", &Slider::m_Fill, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Handle", &Slider::m_Handle, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Direction", &Slider::m_Direction, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>([](InspectorSpaceAttribute* attribute) { attribute->Construct(); });
    Field("m_Min", &Slider::m_Min, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Max", &Slider::m_Max, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_IntegerOnly", &Slider::m_IntegerOnly, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Value", &Slider::m_Value, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_OnValueChanged", &Slider::m_OnValueChanged, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>([](InspectorSpaceAttribute* attribute) { attribute->Construct(); });
    // These fields are runtime state: CacheParts fills the part references, pointer presses set
    // the offset, and PlaceGraphics refills the tracker.
    Field("fillImage", &Slider::fillImage, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("fillTransform", &Slider::fillTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("fillArea", &Slider::fillArea, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("handleTransform", &Slider::handleTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("handleArea", &Slider::handleArea, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("dragOffset", &Slider::dragOffset, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("tracker", &Slider::tracker, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&Slider::Construct>();
    Method<&Slider::get_fill>("get_fill");
    Method<&Slider::set_fill>("set_fill");
    Method<&Slider::get_handle>("get_handle");
    Method<&Slider::set_handle>("set_handle");
    Method<&Slider::get_direction>("get_direction");
    Method<&Slider::set_direction>("set_direction");
    Method<&Slider::get_min>("get_min");
    Method<&Slider::set_min>("set_min");
    Method<&Slider::get_max>("get_max");
    Method<&Slider::set_max>("set_max");
    Method<&Slider::get_integerOnly>("get_integerOnly");
    Method<&Slider::set_integerOnly>("set_integerOnly");
    // Registered as virtual to match the calls made through TorvicCallVirtual, which let a derived
    // type replace the value's getter and setter.
    Virtual<&Slider::get_value>("get_value");
    Virtual<&Slider::set_value>("set_value");
    Method<&Slider::get_fraction>("get_fraction");
    Method<&Slider::set_fraction>("set_fraction");
    Method<&Slider::get_onValueChanged>("get_onValueChanged");
    Method<&Slider::set_onValueChanged>("set_onValueChanged");
    Method<&Slider::get_moveStep>("get_moveStep", kTorvicMethodPrivate);
    Method<&Slider::get_axis>("get_axis", kTorvicMethodPrivate);
    Method<&Slider::get_isReversed>("get_isReversed", kTorvicMethodPrivate);
    Virtual<&Slider::SetValue>("SetValue", kTorvicMethodFamily);
    Method<&Slider::Clamp>("Clamp", kTorvicMethodPrivate);
    Method<&Slider::SetDirection>("SetDirection");
    Method<&Slider::CacheParts>("CacheParts", kTorvicMethodPrivate);
    Method<&Slider::PlaceGraphics>("PlaceGraphics", kTorvicMethodPrivate);
    Method<&Slider::CanDrag>("CanDrag", kTorvicMethodPrivate);
    Method<&Slider::DragTo>("DragTo", kTorvicMethodPrivate);
    Method<&Slider::RaiseChanged>("RaiseChanged", kTorvicMethodPrivate);
    Virtual<&Slider::HandlePointerDown>("HandlePointerDown");
    Virtual<&Slider::HandleDrag>("HandleDrag");
    Virtual<&Slider::HandleDragCandidate>("HandleDragCandidate");
    Virtual<&Slider::HandleMove>("HandleMove");
    Virtual<&Slider::FindNeighbourLeft>("FindNeighbourLeft");
    Virtual<&Slider::FindNeighbourRight>("FindNeighbourRight");
    Virtual<&Slider::FindNeighbourUp>("FindNeighbourUp");
    Virtual<&Slider::FindNeighbourDown>("FindNeighbourDown");
    Virtual<&Slider::Rebuild>("Rebuild");
    Virtual<&Slider::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&Slider::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&Slider::get_transform>("get_transform");
    Virtual<&Slider::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Slider::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Slider::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Virtual<&Slider::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
