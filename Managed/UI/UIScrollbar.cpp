/*
 * Keeps a position from 0 to 1 and shows it by moving the anchors of a handle inside its parent,
 * the track. Dragging, paging, navigation moves and the value setters go through SetValue, which
 * clamps and stores the position, places the handle and raises the change event if asked. A press
 * starts a coroutine that pages towards the pointer each frame until the press ends or turns into
 * a drag; heldWithoutDrag is the flag the two sides share. CacheParts must run before
 * PlaceGraphics, which does nothing without a track. The registrations at the end describe the
 * types to the managed runtime.
 */
#include "Managed/UI/UIScrollbar.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIAxisStep.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;
// Both questions are asked through virtual calls, so an override in a derived class has its say.
bool UsableScrollbar(Scrollbar* bar)
{
    return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(bar) &&
           TorvicCallVirtual<&Selectable::AcceptsInteraction>(bar);
}
// Returns a reference so that PlaceGraphics can write one coordinate of an anchor by axis number.
float& ScrollbarAxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }

constexpr char kScrollbarMarkerName[] = "Scrollbar.value";
// The four anchor coordinates of a rectangle transform.
constexpr int32_t kDrivenAnchors = 0xF00;

// Only allocates, raising when there is no memory. Objects that need setting up have their
// Construct called by the code that asked for them.
template <class T> T* NewScrollbarObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}
} // namespace

ScrollbarRepeatRoutine* ScrollbarRepeatRoutine::New(Scrollbar* owner, UIEvents::PointerEventInfo* pointer)
{
    auto* routine = NewScrollbarObject<ScrollbarRepeatRoutine>();
    routine->bar = owner;
    routine->info = pointer;
    return routine;
}

// Each step pages once and hands out a wait for the end of the frame, so a held press pages once
// per frame and the first page comes before any wait. The end state is -1; later calls then return
// false at once.
bool ScrollbarRepeatRoutine::MoveNext()
{
    if (state == -1)
        return false;
    // The pointer-up and begin-drag handlers only clear this flag; the routine notices at its next
    // step and ends itself.
    if (!bar->heldWithoutDrag)
    {
        state = -1;
        bar->StopCoroutine(bar->repeatRoutine);
        return false;
    }
    bar->PageTowards(info);
    auto* wait = NewScrollbarObject<WaitForEndOfFrame>();
    wait->Construct();
    current = wait;
    state = 1;
    return true;
}

void ScrollbarRepeatRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

void Scrollbar::Construct()
{
    m_Direction = ScrollbarDirection::LeftToRight;
    m_Size = 0.2f;
    m_Steps = 0;
    auto* changed = NewScrollbarObject<ScrollbarChangedEvent>();
    changed->Construct();
    m_OnValueChanged = changed;
    dragOffset = Vector2{0.0f, 0.0f};
    heldWithoutDrag = false;
    Selectable::Construct();
}

// The track comes from the handle's parent, so it has to be looked up again before the graphics
// are placed.
void Scrollbar::set_handle(RectTransform* value)
{
    if (!PropertySetter::SetReference(m_Handle, value))
        return;
    CacheParts();
    PlaceGraphics();
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        PlaceGraphics();
}

// Fewer than two steps means a continuous bar, and it also keeps the divisor from being 0. With 5
// steps the stops lie 0.25 apart: a stored 0.3 gives round(1.2) / 4 = 0.25.
float Scrollbar::get_value()
{
    if (m_Steps < 2)
        return m_Value;
    const float last = static_cast<float>(m_Steps - 1);
    return Mathf::Round(m_Value * last) / last;
}

void Scrollbar::set_size(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a full-size bar changes nothing and
    // skips the placing.
    if (PropertySetter::SetValue(m_Size, Mathf::Clamp01(value)))
        PlaceGraphics();
}

void Scrollbar::set_steps(int32_t value)
{
    if (!PropertySetter::SetValue(m_Steps, value))
        return;
    // The new step count is already stored, so this compares the position with its new stop and
    // notifies if they differ. The stored position is passed on unrounded, so going back to a
    // continuous bar brings back the exact value.
    TorvicCallVirtual<&Scrollbar::SetValue>(this, m_Value, true);
    PlaceGraphics();
}

// The stored position always takes the clamped input; the comparison is with the stepped value.
void Scrollbar::SetValue(float input, bool notify)
{
    // The old position has to be read before it is overwritten. Without steps an input of 1.4 is
    // stored as 1, and on a bar already at 1 nothing more happens. When the value does change, the
    // handle is placed even if no notification is wanted.
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    if (previous == get_value())
        return;
    PlaceGraphics();
    if (!notify)
        return;
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kScrollbarMarkerName, sizeof(kScrollbarMarkerName) - 1),
                                   this);
    // An event a script set to null raises, as in managed code.
    if (m_OnValueChanged == nullptr)
        TorvicRaiseNullReference();
    // Listeners receive the stepped value, not the stored position.
    m_OnValueChanged->Invoke(get_value());
}

// The old axis and orientation are read first because set_direction overwrites what they derive
// from, and the flip needs both the state before and the one after.
void Scrollbar::SetDirection(ScrollbarDirection direction, bool flipLayout)
{
    const int32_t oldAxis = get_axis();
    const bool oldReversed = get_isReversed();
    set_direction(direction);
    if (flipLayout)
        FlipLayoutForDirection(reinterpret_cast<RectTransform*>(get_transform()), oldAxis, oldReversed, get_axis(),
                               get_isReversed());
}

// The track is set only when there is a handle with a parent. Methods that go on to use the handle
// therefore check just the track.
void Scrollbar::CacheParts()
{
    trackArea = nullptr;
    if (Missing(m_Handle))
        return;
    Transform* parent = m_Handle->get_parent();
    if (!Missing(parent))
        trackArea = parent->GetComponent<RectTransform>();
}

// Of the track's length the handle covers m_Size, and the value spreads over the rest. With size
// 0.2 and value 0.25 the movement is 0.25 * 0.8 = 0.2, so the handle spans 0.2 to 0.4, or 0.6 to
// 0.8 when reversed. Across the bar it always fills the track, from 0 to 1.
void Scrollbar::PlaceGraphics()
{
    // Clearing comes before the check, so a bar that lost its track also gives up its claim on the
    // old handle's anchors.
    tracker.Clear();
    if (Missing(trackArea))
        return;
    tracker.Add(this, m_Handle, kDrivenAnchors);
    const int32_t axis = get_axis();
    const float movement = get_value() * (1.0f - m_Size);
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    if (get_isReversed())
    {
        ScrollbarAxisOf(anchorMin, axis) = 1.0f - movement - m_Size;
        ScrollbarAxisOf(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        ScrollbarAxisOf(anchorMin, axis) = movement;
        ScrollbarAxisOf(anchorMax, axis) = movement + m_Size;
    }
    m_Handle->set_anchorMin(anchorMin);
    m_Handle->set_anchorMax(anchorMax);
}

bool Scrollbar::CanDrag(UIEvents::PointerEventInfo* info)
{
    return UsableScrollbar(this) && info->button == UIEvents::PointerButton::Left;
}

// Turns a pointer position into a value by finding where the handle's lower-left corner would be
// and dividing by the distance it can travel. Take a track 200 wide running from -100, a handle 40
// wide with no size delta and a pointer at -40 with no offset: the corner is -40 + 100 - 20 = 40,
// the travel 200 * 0.8 = 160 and the value 0.25.
void Scrollbar::DragTo(UIEvents::PointerEventInfo* info)
{
    if (info->button != UIEvents::PointerButton::Left || Missing(trackArea))
        return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(trackArea, info->position, info->get_pressCamera(),
                                                                  local))
        return;
    const Rect track = trackArea->get_rect();
    const Rect handle = m_Handle->get_rect();
    const Vector2 sizeDelta = m_Handle->get_sizeDelta();
    // The handle's lower-left corner with the point as its centre; the anchored part of its size.
    const Vector2 corner{local.x - dragOffset.x - track.x - (handle.width - sizeDelta.x) * 0.5f,
                         local.y - dragOffset.y - track.y - (handle.height - sizeDelta.y) * 0.5f};
    const float length = (get_axis() == 1 ? track.height : track.width) * (1.0f - m_Size);
    // A handle as long as its track has nowhere to go, and dividing by its travel would fail.
    if (length <= 0.0f)
        return;
    float v = 0.0f;
    switch (m_Direction)
    {
    case ScrollbarDirection::LeftToRight: v = corner.x / length; break;
    case ScrollbarDirection::RightToLeft: v = 1.0f - corner.x / length; break;
    case ScrollbarDirection::BottomToTop: v = corner.y / length; break;
    case ScrollbarDirection::TopToBottom: v = 1.0f - corner.y / length; break;
    }
    // The result may lie outside 0 to 1 when the pointer leaves the track; SetValue clamps it.
    TorvicCallVirtual<&Scrollbar::SetValue>(this, v, true);
}

// The handle's local space is measured from its pivot, so the sign tells the pointer's side.
void Scrollbar::PageTowards(UIEvents::PointerEventInfo* info)
{
    // Paging stops once the handle lies under the pointer, so a held press brings the handle there
    // and no further.
    if (RectTransformUtility::RectangleContainsScreenPoint(m_Handle, info->position, info->get_hoverCamera()))
        return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Handle, info->position, info->get_pressCamera(),
                                                                  local))
        return;
    const float coordinate = get_axis() == 0 ? local.x : local.y;
    // One page is the handle's own size: with size 0.2 a value of 0.5 goes to 0.3 or 0.7. Steps
    // past either end are clamped.
    set_value(coordinate < 0.0f ? get_value() - m_Size : get_value() + m_Size);
}

void Scrollbar::HandlePointerDown(UIEvents::PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    Selectable::HandlePointerDown(info);
    // The flag must be set before the coroutine starts, because the routine checks it first and
    // would end without paging.
    heldWithoutDrag = true;
    repeatRoutine =
        StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(ScrollbarRepeatRoutine::New(this, info)));
}

void Scrollbar::HandlePointerUp(UIEvents::PointerEventInfo* info)
{
    // The base class and the flag are handled for any button, so every release ends the paging.
    Selectable::HandlePointerUp(info);
    heldWithoutDrag = false;
}

void Scrollbar::HandleBeginDrag(UIEvents::PointerEventInfo* info)
{
    // Cleared before the checks, so paging ends even when the drag itself is turned down.
    heldWithoutDrag = false;
    if (!CanDrag(info) || Missing(trackArea))
        return;
    // A drag that begins off the handle keeps this zero offset, and the handle centres on the
    // pointer.
    dragOffset = Vector2{0.0f, 0.0f};
    Vector2 local{};
    if (RectTransformUtility::RectangleContainsScreenPoint(m_Handle, info->position, info->get_hoverCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Handle, info->position, info->get_pressCamera(),
                                                                 local))
    {
        // The offset is taken from the handle's centre: grabbed 10 to the right of it, the handle
        // stays 10 behind the pointer instead of jumping to centre on it.
        const Vector2 centre = m_Handle->get_rect().get_center();
        dragOffset = Vector2{local.x - centre.x, local.y - centre.y};
    }
}

void Scrollbar::HandleDrag(UIEvents::PointerEventInfo* info)
{
    if (CanDrag(info) && !Missing(trackArea))
        DragTo(info);
}

void Scrollbar::HandleMove(UIEvents::AxisEventInfo* info)
{
    // The move starts from the stepped value, so with steps it sets out from a stop and not from
    // the raw position between two.
    MoveAlongAxis<&Scrollbar::SetValue>(this, info, get_value());
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    CacheParts();
    // Brings a serialized value into range without telling listeners. SetValue returns early when
    // nothing changed, so the graphics are placed separately afterwards.
    TorvicCallVirtual<&Scrollbar::SetValue>(this, m_Value, false);
    PlaceGraphics();
}

void Scrollbar::OnDisable()
{
    // Gives the handle's anchors back while the bar is disabled; OnEnable claims them again
    // through PlaceGraphics.
    tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // Placing the graphics while inactive would claim the anchors that OnDisable has just
    // released.
    if (TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this))
        PlaceGraphics();
}

TORVIC_CLASS(kUIAssembly, ScrollbarDirection, System::Enum, "VorunEngine.UI", "ScrollbarDirection",
             kUIClass | kTorvicTypeSealed)
{
    NestedIn<Scrollbar>();
    Value("LeftToRight", ScrollbarDirection::LeftToRight);
    Value("RightToLeft", ScrollbarDirection::RightToLeft);
    Value("BottomToTop", ScrollbarDirection::BottomToTop);
    Value("TopToBottom", ScrollbarDirection::TopToBottom);
}

TORVIC_CLASS(kUIAssembly, ScrollbarChangedEvent, Events::VorunEventOf<float>, "VorunEngine.UI", "ScrollbarChangedEvent",
             kUIClass | kTorvicTypeSerializable)
{
    NestedIn<Scrollbar>();
    Constructor<&ScrollbarChangedEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, ScrollbarRepeatRoutine, System::Object, "", "RepeatRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Scrollbar>();
    Implements<System::Collections::Generic::IEnumerator_1>();
    // HandlePointerDown passes the routine to StartCoroutine as this interface, so the class has
    // to declare it.
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("bar", &ScrollbarRepeatRoutine::bar, kTorvicFieldPrivate);
    Field("info", &ScrollbarRepeatRoutine::info, kTorvicFieldPrivate);
    Field("current", &ScrollbarRepeatRoutine::current, kTorvicFieldPrivate);
    Field("state", &ScrollbarRepeatRoutine::state, kTorvicFieldPrivate);
    Virtual<&ScrollbarRepeatRoutine::MoveNext>("MoveNext");
    Virtual<&ScrollbarRepeatRoutine::get_Current>("get_Current");
    Virtual<&ScrollbarRepeatRoutine::Dispose>("Dispose");
    Virtual<&ScrollbarRepeatRoutine::Reset>("Reset");
}

TORVIC_CLASS(kUIAssembly, Scrollbar, Selectable, "VorunEngine.UI", "Scrollbar", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Scrollbar", 12), 34); });
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<UIEvents::IBeginDragReceiver>();
    Implements<UIEvents::IDragReceiver>();
    Implements<UIEvents::IDragCandidateReceiver>();
    Implements<IRebuildTarget>();
    // The fields with SerializeField hold the bar's saved settings; those further down marked as
    // not serialized are working state, found again or reset at run time.
    Field("m_Handle", &Scrollbar::m_Handle, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Direction", &Scrollbar::m_Direction, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Value", &Scrollbar::m_Value, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Size", &Scrollbar::m_Size, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Steps", &Scrollbar::m_Steps, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorSpaceAttribute>([](InspectorSpaceAttribute* attribute) { attribute->Construct(6.0f); });
    Field("trackArea", &Scrollbar::trackArea, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("dragOffset", &Scrollbar::dragOffset, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("tracker", &Scrollbar::tracker, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("repeatRoutine", &Scrollbar::repeatRoutine, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("heldWithoutDrag", &Scrollbar::heldWithoutDrag, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&Scrollbar::Construct>();
    Method<&Scrollbar::get_handle>("get_handle");
    Method<&Scrollbar::set_handle>("set_handle");
    Method<&Scrollbar::get_direction>("get_direction");
    Method<&Scrollbar::set_direction>("set_direction");
    Method<&Scrollbar::get_value>("get_value");
    Method<&Scrollbar::set_value>("set_value");
    Method<&Scrollbar::get_size>("get_size");
    Method<&Scrollbar::set_size>("set_size");
    Method<&Scrollbar::get_steps>("get_steps");
    Method<&Scrollbar::set_steps>("set_steps");
    Method<&Scrollbar::get_onValueChanged>("get_onValueChanged");
    Method<&Scrollbar::set_onValueChanged>("set_onValueChanged");
    Method<&Scrollbar::get_moveStep>("get_moveStep", kTorvicMethodPrivate);
    Method<&Scrollbar::get_axis>("get_axis", kTorvicMethodPrivate);
    Method<&Scrollbar::get_isReversed>("get_isReversed", kTorvicMethodPrivate);
    // Registered as virtual, so the calls made through TorvicCallVirtual in this class and in the
    // scroll rect reach an override in a derived class.
    Virtual<&Scrollbar::SetValue>("SetValue", kTorvicMethodFamily);
    Method<&Scrollbar::SetDirection>("SetDirection");
    Method<&Scrollbar::CacheParts>("CacheParts", kTorvicMethodPrivate);
    Method<&Scrollbar::PlaceGraphics>("PlaceGraphics", kTorvicMethodPrivate);
    Method<&Scrollbar::CanDrag>("CanDrag", kTorvicMethodPrivate);
    Method<&Scrollbar::DragTo>("DragTo", kTorvicMethodPrivate);
    Method<&Scrollbar::PageTowards>("PageTowards", kTorvicMethodPrivate);
    Virtual<&Scrollbar::HandlePointerDown>("HandlePointerDown");
    Virtual<&Scrollbar::HandlePointerUp>("HandlePointerUp");
    Virtual<&Scrollbar::HandleBeginDrag>("HandleBeginDrag");
    Virtual<&Scrollbar::HandleDrag>("HandleDrag");
    Virtual<&Scrollbar::HandleDragCandidate>("HandleDragCandidate");
    Virtual<&Scrollbar::HandleMove>("HandleMove");
    Virtual<&Scrollbar::FindNeighbourLeft>("FindNeighbourLeft");
    Virtual<&Scrollbar::FindNeighbourRight>("FindNeighbourRight");
    Virtual<&Scrollbar::FindNeighbourUp>("FindNeighbourUp");
    Virtual<&Scrollbar::FindNeighbourDown>("FindNeighbourDown");
    Virtual<&Scrollbar::Rebuild>("Rebuild");
    Virtual<&Scrollbar::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&Scrollbar::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&Scrollbar::get_transform>("get_transform");
    Virtual<&Scrollbar::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Scrollbar::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Scrollbar::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
