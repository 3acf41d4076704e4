/*
 * Keeps a pair of values in one shared range and ties them to the anchors of a handle, in both
 * directions. Pointer input becomes fractions of the drag area, fractions become values, and SetX
 * and SetY constrain each value, store it, move the handle and raise the event. Changes to the
 * range or to whole-number mode go through the same two setters. The drag area is derived from the
 * handle's parent, so it has to be cached again whenever the handle changes and before the handle
 * is placed.
 */
#include "Samples/Demo/Scripts/BoxSlider.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <cmath>

namespace Managed::Demo
{
using VorunEngine::Mathf;
using VorunEngine::RectTransform;
using VorunEngine::RectTransformUtility;
using VorunEngine::Vector2;
using VorunEngine::UIEvents::PointerEventInfo;

namespace
{
// Uses the engine's object equality and not a plain pointer test, so whatever that operator treats
// as equal to null counts as missing.
bool Missing(VorunEngine::Object* o) { return VorunEngine::Object::op_Equality(o, nullptr); }
// The four anchor coordinates of a rectangle transform.
constexpr int32_t kDrivenAnchors = 0xF00;
} // namespace

// Both values start at the upper end of a range whose maximum is 1. The event is created here
// because SetX and SetY insist on a non-null one when they notify.
void BoxSlider::Construct()
{
    Selectable::Construct();
    rangeMax = 1.0f;
    valueX = 1.0f;
    valueY = 1.0f;
    valueChanged = VorunEngine::AR::NewObject<BoxSliderEvent>();
    valueChanged->Construct();
}

void BoxSlider::set_handle(RectTransform* value)
{
    if (handle == value)
        return;
    handle = value;
    // The cache comes first, since RefreshHandle reads the drag area belonging to the new handle.
    CacheHandleReferences();
    RefreshHandle();
}

void BoxSlider::Reconstrain()
{
    SetX(valueX, true);
    SetY(valueY, true);
    RefreshHandle();
}

void BoxSlider::set_rangeMin(float value)
{
    if (rangeMin == value)
        return;
    rangeMin = value;
    Reconstrain();
}

void BoxSlider::set_rangeMax(float value)
{
    if (rangeMax == value)
        return;
    rangeMax = value;
    Reconstrain();
}

void BoxSlider::set_integerValues(bool value)
{
    if (integerValues == value)
        return;
    integerValues = value;
    Reconstrain();
}

// The field can hold a fraction that has not been through Constrain yet, so the getter rounds as
// well: in whole-number mode a stored 2.5 reads as 2 and 3.5 as 4.
float BoxSlider::get_valueX() { return integerValues ? std::nearbyint(valueX) : valueX; }

float BoxSlider::get_valueY() { return integerValues ? std::nearbyint(valueY) : valueY; }

float BoxSlider::FractionOf(float value)
{
    // A range without width has no usable fraction; answering 0 puts the handle at the lower left
    // corner.
    if (Mathf::Approximately(rangeMin, rangeMax))
        return 0.0f;
    // In a range from 10 to 20, a value of 15 gives 0.5; values outside the range end up at 0 or
    // 1.
    return Mathf::Clamp01(Mathf::InverseLerp(rangeMin, rangeMax, value));
}

// The fraction read back can differ from the one set. In a range from 0 to 10 with whole numbers,
// 0.25 becomes 2.5, is stored as 2 and reads back as 0.2, so the handle snaps to the steps.
void BoxSlider::set_fractionX(float value) { SetX(Mathf::Lerp(rangeMin, rangeMax, value), true); }

void BoxSlider::set_fractionY(float value) { SetY(Mathf::Lerp(rangeMin, rangeMax, value), true); }

float BoxSlider::Constrain(float input)
{
    const float v = Mathf::Clamp(input, rangeMin, rangeMax);
    // Halves to the even neighbour, as the default rounding mode does.
    return integerValues ? std::nearbyint(v) : v;
}

// The new value is stored and the handle moved before the event goes out, so a listener that reads
// the slider sees the finished state. An input that constrains to the stored value does nothing at
// all, not even a refresh.
void BoxSlider::SetX(float input, bool notify)
{
    const float v = Constrain(input);
    if (v == valueX)
        return;
    valueX = v;
    RefreshHandle();
    if (notify)
        VorunEngine::AR::NotNull(valueChanged)->Invoke(v, valueY);
}

// The event carries x as it stands. A drag sets x first, so a diagonal move from (0.2, 0.2) to
// (0.6, 0.7) raises two events, (0.6, 0.2) and then (0.6, 0.7).
void BoxSlider::SetY(float input, bool notify)
{
    const float v = Constrain(input);
    if (v == valueY)
        return;
    valueY = v;
    RefreshHandle();
    if (notify)
        VorunEngine::AR::NotNull(valueChanged)->Invoke(valueX, v);
}

void BoxSlider::CacheHandleReferences()
{
    if (Missing(handle))
    {
        // With no drag area, MoveHandleTo returns at once, so presses and drags leave the values
        // alone.
        dragArea = nullptr;
        return;
    }
    cachedHandleTransform = handle;
    VorunEngine::Transform* parent = cachedHandleTransform->get_parent();
    // The parent may be a plain transform without a rectangle; the class test has to pass before
    // the cast is valid.
    dragArea = parent != nullptr && torvic_class_has_parent(parent->klass, TorvicClassOf<RectTransform>())
                   ? reinterpret_cast<RectTransform*>(parent)
                   : nullptr;
}

void BoxSlider::RefreshHandle()
{
    // Clearing first keeps repeated refreshes from adding the handle again and again.
    anchorDriver.Clear();
    if (!Missing(dragArea))
        anchorDriver.Add(this, handle, kDrivenAnchors);
    if (Missing(handle))
        return;
    // Both anchors get the same point, which pins the handle without stretching it. In a range
    // from 0 to 1, values 0.25 and 0.5 put it a quarter of the way across and halfway up.
    const Vector2 anchor{get_fractionX(), get_fractionY()};
    handle->set_anchorMin(anchor);
    handle->set_anchorMax(anchor);
}

void BoxSlider::OnEnable()
{
    Selectable::OnEnable();
    // The cached references are not serialized, so they are rebuilt here before anything places
    // the handle.
    CacheHandleReferences();
    // Loaded values are brought into the range without notification, so enabling the slider raises
    // no event. The explicit refresh afterwards covers values that were already valid, for which
    // the setters return early.
    SetX(valueX, false);
    SetY(valueY, false);
    RefreshHandle();
}

void BoxSlider::OnDisable()
{
    anchorDriver.Clear();
    Selectable::OnDisable();
}

void BoxSlider::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // An inactive slider skips the refresh; OnEnable places the handle when it becomes active.
    if (TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(this))
        RefreshHandle();
}

bool BoxSlider::CanDrag(PointerEventInfo* info)
{
    return TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(this) &&
           TorvicCallVirtual<&Selectable::AcceptsInteraction>(this) &&
           info->button == VorunEngine::UIEvents::PointerButton::Left;
}

void BoxSlider::HandlePointerDown(PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    Selectable::HandlePointerDown(info);
    // Drops the offset of an earlier press, so a press beside the handle moves it exactly to the
    // pointer.
    grabOffset = Vector2{0.0f, 0.0f};
    if (!Missing(dragArea) &&
        RectTransformUtility::RectangleContainsScreenPoint(handle, info->position, info->get_hoverCamera()))
    {
        Vector2 local{};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, info->position, info->get_pressCamera(),
                                                                     local))
            grabOffset = local;
        grabOffset.y = -grabOffset.y;
        // A press on the handle itself changes no value; only a following drag does.
        return;
    }
    MoveHandleTo(info, info->get_pressCamera());
}

void BoxSlider::HandleDrag(PointerEventInfo* info)
{
    // The check is repeated at each drag step, so a slider that stops accepting interaction during
    // a drag stops moving.
    if (CanDrag(info))
        MoveHandleTo(info, info->get_pressCamera());
}

void BoxSlider::MoveHandleTo(PointerEventInfo* info, VorunEngine::Camera* camera)
{
    RectTransform* area = dragArea;
    if (Missing(area))
        return;
    const VorunEngine::Rect rect = area->get_rect();
    Vector2 p{};
    // A zero width would end up as a divisor below. The negated comparison also turns away a width
    // that is not a number.
    if (!(rect.width > 0.0f) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, info->position, camera, p))
        return;
    // Measures the point from the area's lower left corner. In an area 200 wide whose x is -100, a
    // local x of 50 becomes 150, or fraction 0.75; with a grab offset of 10 it is 140 / 200 = 0.7.
    // The clamps below hold the handle at the edge when the pointer leaves the area.
    p = Vector2{p.x - rect.x, p.y - rect.y};
    set_fractionX(Mathf::Clamp01((p.x - grabOffset.x) / rect.width));
    set_fractionY(Mathf::Clamp01((p.y - grabOffset.y) / rect.height));
}

using BoxSliderEventBase = VorunEngine::Events::VorunEventOf<float, float>;
TORVIC_CLASS(kDemoScriptAssembly, BoxSliderEvent, BoxSliderEventBase, "Demo", "BoxSliderEvent",
             kTorvicSerializableClass)
{
    Constructor<&BoxSliderEvent::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, BoxSlider, VorunEngine::UI::Selectable, "Demo", "BoxSlider", kTorvicTypePublic)
{
    using T = BoxSlider;
    Attribute<VorunEngine::ComponentMenuAttribute>(
        [](VorunEngine::ComponentMenuAttribute* attribute)
        { attribute->Construct(VorunEngine::AR::ScriptText("UI/BoxSlider"), 0); });
    Implements<VorunEngine::UIEvents::IDragReceiver>();
    Implements<VorunEngine::UIEvents::IDragCandidateReceiver>();
    Implements<VorunEngine::UI::IRebuildTarget>();
    Field("handle", &T::handle, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("rangeMin", &T::rangeMin, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("rangeMax", &T::rangeMax, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("integerValues", &T::integerValues, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("valueX", &T::valueX, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("valueY", &T::valueY, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("valueChanged", &T::valueChanged, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    // These four are working state: CacheHandleReferences fills the first two, a press sets the
    // offset and RefreshHandle feeds the driver.
    Field("cachedHandleTransform", &T::cachedHandleTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("dragArea", &T::dragArea, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("grabOffset", &T::grabOffset, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("anchorDriver", &T::anchorDriver, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::get_handle>("get_handle");
    Method<&T::set_handle>("set_handle");
    Method<&T::get_rangeMin>("get_rangeMin");
    Method<&T::set_rangeMin>("set_rangeMin");
    Method<&T::get_rangeMax>("get_rangeMax");
    Method<&T::set_rangeMax>("set_rangeMax");
    Method<&T::get_integerValues>("get_integerValues");
    Method<&T::set_integerValues>("set_integerValues");
    Method<&T::get_valueX>("get_valueX");
    Method<&T::set_valueX>("set_valueX");
    Method<&T::get_valueY>("get_valueY");
    Method<&T::set_valueY>("set_valueY");
    // The cast picks the one-argument overload, which always notifies. The overload that takes the
    // notify flag is registered further down under the same name, with family access.
    Method<static_cast<void (T::*)(float)>(&T::SetX)>("SetX");
    Method<static_cast<void (T::*)(float)>(&T::SetY)>("SetY");
    Method<&T::get_fractionX>("get_fractionX");
    Method<&T::set_fractionX>("set_fractionX");
    Method<&T::get_fractionY>("get_fractionY");
    Method<&T::set_fractionY>("set_fractionY");
    Method<&T::get_valueChanged>("get_valueChanged");
    Method<&T::set_valueChanged>("set_valueChanged");
    Method<&T::get_stepAmount>("get_stepAmount", kTorvicMethodPrivate);
    Method<static_cast<void (T::*)(float, bool)>(&T::SetX)>("SetX", kTorvicMethodFamily);
    Method<static_cast<void (T::*)(float, bool)>(&T::SetY)>("SetY", kTorvicMethodFamily);
    Method<&T::CacheHandleReferences>("CacheHandleReferences", kTorvicMethodPrivate);
    Method<&T::RefreshHandle>("RefreshHandle", kTorvicMethodPrivate);
    Method<&T::MoveHandleTo>("MoveHandleTo", kTorvicMethodPrivate);
    Virtual<&T::HandlePointerDown>("HandlePointerDown");
    Virtual<&T::HandleDrag>("HandleDrag");
    Virtual<&T::HandleDragCandidate>("HandleDragCandidate");
    Virtual<&T::Rebuild>("Rebuild");
    Virtual<&T::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&T::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&T::get_transform>("get_transform");
    Virtual<&T::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&T::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&T::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
}
} // namespace Managed::Demo
