/*
 * Turns mouse, touch, axis and button input into UI events for the event system. PollState samples
 * the mouse position, WantsActivation compares the last two samples to decide whether the user is
 * active, and ProcessFrame sends the events of a frame. Navigation goes to the selected object,
 * while pointer events go through the press steps shared with touch. On desktop systems an
 * application without focus sends no events except an end to a drag in progress. The last pointer
 * pressed or released is remembered for that purpose.
 */
#include "Managed/UI/UIEvents/StandaloneInputModule.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/PointerPressCycle.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstring>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
using UI::ObjectChecks::Live;
// The text must be non-null and zero-terminated, as its length is measured here.
TorvicString* StandaloneString(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

} // namespace

// Sets the defaults of a new component: a held direction repeats ten times a second, that is every
// 0.1 s, after an initial delay of 0.5 s.
void StandaloneInputModule::Construct()
{
    PointerInputModuleBase::Construct();
    m_HorizontalAxisName = StandaloneString(kHorizontalAxis);
    m_VerticalAxisName = StandaloneString(kVerticalAxis);
    m_SubmitButtonName = StandaloneString(kSubmitButton);
    m_CancelButtonName = StandaloneString(kCancelButton);
    m_MovesPerSecond = 10.0f;
    m_RepeatDelaySeconds = 0.5f;
}

// True on the three desktop families only; on any other system input is handled whether or not the
// application has focus.
bool StandaloneInputModule::IgnoresEventsWithoutFocus()
{
    const OperatingSystemFamily family = SystemInfo::get_operatingSystemFamily();
    return family == OperatingSystemFamily::MacOSX || family == OperatingSystemFamily::Windows ||
           family == OperatingSystemFamily::Linux;
}

// The common gate of PollState, OnActivated and ProcessFrame, so the three agree on when input is
// ignored.
bool StandaloneInputModule::WithoutFocus()
{
    return !get_eventSystem()->get_hasApplicationFocus() && IgnoresEventsWithoutFocus();
}

void StandaloneInputModule::PollState()
{
    if (WithoutFocus())
    {
        // Losing focus in mid-drag would otherwise leave the dragged object waiting for an end,
        // since ProcessFrame sends nothing in this state.
        if (m_ActivePointer != nullptr && Live(m_ActivePointer->dragTarget) && m_ActivePointer->isDragging)
            EventDispatch::Execute<IEndDragReceiver>(m_ActivePointer->dragTarget, m_ActivePointer,
                                                     EventDispatch::get_endDragCall());
        // Forgetting the pointer also keeps the end of the drag from being sent again on the next
        // unfocused poll.
        m_ActivePointer = nullptr;
        return;
    }
    // The old sample has to be saved before it is overwritten. Unfocused polls return earlier and
    // take no sample, so the first poll after focus returns measures the whole distance moved
    // meanwhile.
    m_PrevMousePosition = m_CurrentMousePosition;
    m_CurrentMousePosition = TorvicCallVirtual<&UIInputSource::get_mousePosition>(get_input());
}

// Without the force flag the module needs a mouse or touch support; axes and buttons alone do not
// make it usable.
bool StandaloneInputModule::IsUsable()
{
    UIInputSource* source = get_input();
    return m_ForceActive || TorvicCallVirtual<&UIInputSource::get_mousePresent>(source) ||
           TorvicCallVirtual<&UIInputSource::get_touchSupported>(source);
}

// Any sign of use is enough: submit, cancel, a direction, mouse movement, a left press or a touch.
// The force flag skips these tests but not the base class's own conditions.
bool StandaloneInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    if (m_ForceActive)
        return true;
    UIInputSource* source = get_input();
    // The difference between the last two polls, so it is only current when PollState has already
    // run this frame.
    const float dx = m_CurrentMousePosition.x - m_PrevMousePosition.x;
    const float dy = m_CurrentMousePosition.y - m_PrevMousePosition.y;
    return TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_SubmitButtonName) ||
           TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_CancelButtonName) ||
           !Mathf::Approximately(TorvicCallVirtual<&UIInputSource::GetAxisRaw>(source, m_HorizontalAxisName), 0.0f) ||
           !Mathf::Approximately(TorvicCallVirtual<&UIInputSource::GetAxisRaw>(source, m_VerticalAxisName), 0.0f) ||
           dx * dx + dy * dy > 0.0f || TorvicCallVirtual<&UIInputSource::GetMouseButtonDown>(source, 0) ||
           TorvicCallVirtual<&UIInputSource::get_touchCount>(source) > 0;
}

void StandaloneInputModule::OnActivated()
{
    if (WithoutFocus())
        return;
    const Vector2 mouse = TorvicCallVirtual<&UIInputSource::get_mousePosition>(get_input());
    // Both samples get the same position, so the distance moved starts at zero and the next poll
    // measures from here.
    m_PrevMousePosition = mouse;
    m_CurrentMousePosition = mouse;
    EventSystem* system = get_eventSystem();
    GameObject* selected = system->get_selectedObject();
    // A selection that is still alive is kept; the system's first selection is only the fallback
    // for a missing or destroyed one.
    if (!Live(selected))
        selected = system->m_FirstSelection;
    system->SelectObject(selected, TorvicCallVirtual<&InputModuleBase::PrepareBaseInfo>(this));
}

// Keyboard-style events come first and stop at the first one that is used: a used update
// suppresses the move, and a used move suppresses submit and cancel. Pointer input is handled
// afterwards in either case.
void StandaloneInputModule::ProcessFrame()
{
    if (WithoutFocus())
        return;
    bool used = SendSelectedUpdate();
    // Turning navigation off stops move, submit and cancel, but the selected object still gets its
    // update above.
    if (get_eventSystem()->m_NavigationEventsEnabled)
    {
        if (!used)
            used = SendMove();
        if (!used)
            SendSubmitAndCancel();
    }
    // Touches take precedence over the mouse.
    if (!PointerPressCycle::ProcessTouches(this, m_ActivePointer) &&
        TorvicCallVirtual<&UIInputSource::get_mousePresent>(get_input()))
        ProcessMouse();
}

// The result tells ProcessFrame whether a receiver used the event; with no live selection nothing
// is sent and navigation goes on.
bool StandaloneInputModule::SendSelectedUpdate()
{
    GameObject* selected = get_eventSystem()->get_selectedObject();
    if (!Live(selected))
        return false;
    EventInfoBase* info = TorvicCallVirtual<&InputModuleBase::PrepareBaseInfo>(this);
    EventDispatch::Execute<ISelectedUpdateReceiver>(selected, info, EventDispatch::get_selectedUpdateCall());
    return TorvicCallVirtual<&ConsumableEventInfo::get_used>(info);
}

Vector2 StandaloneInputModule::ReadMoveVector()
{
    UIInputSource* source = get_input();
    // The raw values are read first, because the button tests below only adjust a component that
    // is not zero. A horizontal value of -0.2 becomes -1 in the frame of the press, and zero stays
    // zero.
    Vector2 move{TorvicCallVirtual<&UIInputSource::GetAxisRaw>(source, m_HorizontalAxisName),
                 TorvicCallVirtual<&UIInputSource::GetAxisRaw>(source, m_VerticalAxisName)};
    // The axis name pressed as a button snaps its component to a whole step.
    if (TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_HorizontalAxisName) && move.x != 0.0f)
        move.x = move.x < 0.0f ? -1.0f : 1.0f;
    if (TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_VerticalAxisName) && move.y != 0.0f)
        move.y = move.y < 0.0f ? -1.0f : 1.0f;
    return move;
}

// Sends a move at once on a fresh press and otherwise at a limited rate while a direction is held.
// With the defaults, a direction pressed at 2.0 s and held moves then, again just after 2.5 s, and
// from there about every 0.1 s.
bool StandaloneInputModule::SendMove()
{
    const float now = Time::get_unscaledTime();
    const Vector2 move = ReadMoveVector();
    if (Mathf::Approximately(move.x, 0.0f) && Mathf::Approximately(move.y, 0.0f))
    {
        // Letting go ends the series, so the next move in the same direction counts as the first
        // and earns the long delay again.
        m_ConsecutiveMoves = 0;
        return false;
    }
    UIInputSource* source = get_input();
    const bool fresh = TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_HorizontalAxisName) ||
                       TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_VerticalAxisName);
    // The dot product is positive when the two directions are less than 90 degrees apart. After
    // (1, 0), a move of (0.7, 0.7) gives 0.7 and is similar, while (0, 1) gives 0 and is not.
    const bool similar = move.x * m_LastMove.x + move.y * m_LastMove.y > 0.0f;
    if (!fresh)
    {
        // The long delay applies only between the first and second move of a series. A changed
        // direction waits just the short interval.
        const float wait = similar && m_ConsecutiveMoves == 1 ? m_RepeatDelaySeconds : 1.0f / m_MovesPerSecond;
        if (!(now > m_LastMoveTime + wait))
            return false;
    }
    AxisEventInfo* info = TorvicCallVirtual<&InputModuleBase::PrepareAxisInfo>(this, move.x, move.y, kMoveDeadZone);
    // Input inside the dead zone sends nothing and leaves the last time and direction alone, so it
    // does not postpone the next real move.
    if (info->moveDirection == AxisDirection::None)
        m_ConsecutiveMoves = 0;
    else
    {
        EventDispatch::Execute<IMoveReceiver>(get_eventSystem()->get_selectedObject(), info,
                                              EventDispatch::get_moveCall());
        // A turn starts a new series at 1, which makes the long delay apply to the repeat that
        // follows.
        m_ConsecutiveMoves = similar ? m_ConsecutiveMoves + 1 : 1;
        m_LastMoveTime = now;
        m_LastMove = move;
    }
    return TorvicCallVirtual<&ConsumableEventInfo::get_used>(info);
}

// Submit and cancel share one record, so the result is true when either receiver used it.
bool StandaloneInputModule::SendSubmitAndCancel()
{
    EventSystem* system = get_eventSystem();
    if (!Live(system->get_selectedObject()))
        return false;
    EventInfoBase* info = TorvicCallVirtual<&InputModuleBase::PrepareBaseInfo>(this);
    UIInputSource* source = get_input();
    if (TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_SubmitButtonName))
        EventDispatch::Execute<ISubmitReceiver>(system->get_selectedObject(), info, EventDispatch::get_submitCall());
    // The selection is read again here, so if a submit receiver changed it, the cancel goes to the
    // new object.
    if (TorvicCallVirtual<&UIInputSource::GetButtonDown>(source, m_CancelButtonName))
        EventDispatch::Execute<ICancelReceiver>(system->get_selectedObject(), info, EventDispatch::get_cancelCall());
    return TorvicCallVirtual<&ConsumableEventInfo::get_used>(info);
}

// Two separate tests and not an either-or: a button pressed and released within one frame runs
// both, and the press must come first because the release builds on what it recorded.
void StandaloneInputModule::HandleMouseButton(ButtonFrameState* state)
{
    PointerEventInfo* info = state->pointer;
    if (state->WasPressed())
    {
        PointerPressCycle::Press(this, info, false);
        // Remembered so that PollState can end this pointer's drag if focus is lost.
        m_ActivePointer = info;
    }
    if (state->WasReleased())
    {
        PointerPressCycle::Release(this, info, false);
        m_ActivePointer = info;
    }
}

// The left button goes first and alone drives the hover; its press is handled before hover and
// dragging. Right and middle then run only their press, release and drag steps.
void StandaloneInputModule::ProcessMouseWithId(int32_t id)
{
    MouseSnapshot* snapshot = TorvicCallVirtual<&PointerInputModuleBase::ReadMouseWithId>(this, id);
    ButtonFrameState* left = snapshot->SlotFor(PointerButton::Left)->frameState;
    // Taken before any event goes out, so it names what was under the pointer when the snapshot
    // was read, whatever receivers do afterwards.
    m_FocusedObject = left->pointer->pointerCurrentRaycast.m_GameObject;
    HandleMouseButton(left);
    TorvicCallVirtual<&PointerInputModuleBase::ProcessHover>(this, left->pointer);
    TorvicCallVirtual<&PointerInputModuleBase::ProcessDragging>(this, left->pointer);
    // The other buttons share the left record's hover.
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        ButtonFrameState* state = snapshot->SlotFor(button)->frameState;
        HandleMouseButton(state);
        TorvicCallVirtual<&PointerInputModuleBase::ProcessDragging>(this, state->pointer);
    }
    // Scrolling is tested by squared length, so either axis is enough: (0, -1) gives 1 and is
    // sent, (0, 0) sends nothing.
    const Vector2 scroll = left->pointer->scrollDelta;
    if (!Mathf::Approximately(scroll.x * scroll.x + scroll.y * scroll.y, 0.0f))
    {
        // The object hit is often a child without a scroll receiver, so the nearest ancestor that
        // has one is looked up first.
        GameObject* target =
            EventDispatch::FindReceiverUpwards<IScrollReceiver>(left->pointer->pointerCurrentRaycast.m_GameObject);
        EventDispatch::ExecuteUpwards<IScrollReceiver>(target, left->pointer, EventDispatch::get_scrollCall());
    }
}

TORVIC_CLASS(UI::kUIAssembly, StandaloneInputModule, PointerInputModuleBase, "VorunEngine.UIEvents",
             "StandaloneInputModule", UI::kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(StandaloneString("Event/Standalone Input Module")); });
    Field("m_HorizontalAxisName", &StandaloneInputModule::m_HorizontalAxisName, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_VerticalAxisName", &StandaloneInputModule::m_VerticalAxisName, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_SubmitButtonName", &StandaloneInputModule::m_SubmitButtonName, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_CancelButtonName", &StandaloneInputModule::m_CancelButtonName, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_MovesPerSecond", &StandaloneInputModule::m_MovesPerSecond, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_RepeatDelaySeconds", &StandaloneInputModule::m_RepeatDelaySeconds, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    // The second attribute lets data saved under the other name still load into this field.
    Field("m_ForceActive", &StandaloneInputModule::m_ForceActive, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(StandaloneString("m_AllowActivationOnMobileDevice")); });
    // From here on the fields carry no SerializeField: they are working state of the running
    // module, not settings.
    Field("m_LastMoveTime", &StandaloneInputModule::m_LastMoveTime, kTorvicFieldPrivate);
    Field("m_LastMove", &StandaloneInputModule::m_LastMove, kTorvicFieldPrivate);
    Field("m_ConsecutiveMoves", &StandaloneInputModule::m_ConsecutiveMoves, kTorvicFieldPrivate);
    Field("m_PrevMousePosition", &StandaloneInputModule::m_PrevMousePosition, kTorvicFieldPrivate);
    Field("m_CurrentMousePosition", &StandaloneInputModule::m_CurrentMousePosition, kTorvicFieldPrivate);
    Field("m_FocusedObject", &StandaloneInputModule::m_FocusedObject, kTorvicFieldPrivate);
    Field("m_ActivePointer", &StandaloneInputModule::m_ActivePointer, kTorvicFieldPrivate);
    Constructor<&StandaloneInputModule::Construct>();
    Virtual<&StandaloneInputModule::PollState>("PollState");
    Virtual<&StandaloneInputModule::IsUsable>("IsUsable");
    Virtual<&StandaloneInputModule::WantsActivation>("WantsActivation");
    Virtual<&StandaloneInputModule::OnActivated>("OnActivated");
    Virtual<&StandaloneInputModule::OnDeactivated>("OnDeactivated");
    Virtual<&StandaloneInputModule::ProcessFrame>("ProcessFrame");
    Method<&StandaloneInputModule::get_horizontalAxisName>("get_horizontalAxisName");
    Method<&StandaloneInputModule::set_horizontalAxisName>("set_horizontalAxisName");
    Method<&StandaloneInputModule::get_verticalAxisName>("get_verticalAxisName");
    Method<&StandaloneInputModule::set_verticalAxisName>("set_verticalAxisName");
    Method<&StandaloneInputModule::get_submitButtonName>("get_submitButtonName");
    Method<&StandaloneInputModule::set_submitButtonName>("set_submitButtonName");
    Method<&StandaloneInputModule::get_cancelButtonName>("get_cancelButtonName");
    Method<&StandaloneInputModule::set_cancelButtonName>("set_cancelButtonName");
    Method<&StandaloneInputModule::get_movesPerSecond>("get_movesPerSecond");
    Method<&StandaloneInputModule::set_movesPerSecond>("set_movesPerSecond");
    Method<&StandaloneInputModule::get_repeatDelaySeconds>("get_repeatDelaySeconds");
    Method<&StandaloneInputModule::set_repeatDelaySeconds>("set_repeatDelaySeconds");
    Method<&StandaloneInputModule::get_forceModuleActive>("get_forceModuleActive");
    Method<&StandaloneInputModule::set_forceModuleActive>("set_forceModuleActive");
    // Both accessors of the alias get the same obsolete notice.
    for (TorvicMemberAttributes alias :
         {Method<&StandaloneInputModule::get_allowActivationOnMobileDevice>("get_allowActivationOnMobileDevice"),
          Method<&StandaloneInputModule::set_allowActivationOnMobileDevice>("set_allowActivationOnMobileDevice")})
        alias.Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{"Use forceModuleActive."});
    Method<&StandaloneInputModule::get_focusedObject>("get_focusedObject");
    Method<&StandaloneInputModule::IgnoresEventsWithoutFocus>("IgnoresEventsWithoutFocus", kTorvicMethodPrivate);
    Method<&StandaloneInputModule::WithoutFocus>("WithoutFocus", kTorvicMethodPrivate);
    Method<&StandaloneInputModule::SendSelectedUpdate>("SendSelectedUpdate", kTorvicMethodFamily);
    Method<&StandaloneInputModule::SendMove>("SendMove", kTorvicMethodFamily);
    Method<&StandaloneInputModule::SendSubmitAndCancel>("SendSubmitAndCancel", kTorvicMethodFamily);
    Method<&StandaloneInputModule::ReadMoveVector>("ReadMoveVector", kTorvicMethodPrivate);
    Method<&StandaloneInputModule::ProcessMouse>("ProcessMouse", kTorvicMethodFamily);
    // Managed code sees this as an overload of ProcessMouse that takes an id; the separate C++
    // name keeps the member pointer unambiguous.
    Method<&StandaloneInputModule::ProcessMouseWithId>("ProcessMouse", kTorvicMethodFamily);
    Method<&StandaloneInputModule::HandleMouseButton>("HandleMouseButton", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UIEvents
