/*
 * Turns touches, or the left mouse button when the input source reports no touch support, into
 * pointer events. PollState records the mouse position and ends a drag when focus is lost,
 * WantsActivation compares the recorded positions, and ProcessFrame picks the touch or mouse path.
 * Both paths hand presses and releases to PointerPressCycle. m_ActivePointer links the steps: the
 * mouse path stores the pointer it last pressed or released, and PollState uses it to find the
 * drag to end. The class registration at the end publishes all this to the managed runtime.
 */
#include "Managed/UI/UIEvents/TouchInputModule.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/PointerPressCycle.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
// The text must be non-null and end in a zero byte, since its length comes from strlen.
TorvicString* TouchString(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
} // namespace

void TouchInputModule::PollState()
{
    // No operating-system test here, and the positions are shifted in every case.
    if (!get_eventSystem()->get_hasApplicationFocus())
    {
        // The end of the drag is sent only if a drag really began and its target still exists; the
        // null test must come first because the other two read through the pointer.
        if (m_ActivePointer != nullptr && Object::op_Implicit(m_ActivePointer->dragTarget) &&
            m_ActivePointer->isDragging)
            EventDispatch::Execute<IEndDragReceiver>(m_ActivePointer->dragTarget, m_ActivePointer,
                                                     EventDispatch::get_endDragCall());
        // Forgetting the pointer keeps later polls without focus from sending the same end of drag
        // again.
        m_ActivePointer = nullptr;
    }
    // The old position must be saved before the new one is read, or the two would be equal and
    // WantsActivation would never see movement.
    m_PrevMousePosition = m_CurrentMousePosition;
    m_CurrentMousePosition = TorvicCallVirtual<&UIInputSource::get_mousePosition>(get_input());
}

bool TouchInputModule::IsUsable()
{
    // The mouse substitute does not count here: without touch support the module is usable only
    // when forced.
    return m_ForceActive || TorvicCallVirtual<&UIInputSource::get_touchSupported>(get_input());
}

bool TouchInputModule::UsesSimulatedTouches()
{
    // Asks the source on each call instead of keeping the answer, so a change of input source
    // takes effect at once.
    return !TorvicCallVirtual<&UIInputSource::get_touchSupported>(get_input());
}

bool TouchInputModule::WantsActivation()
{
    // The base class can refuse first, and even the force setting does not override that.
    if (!InputModuleBase::WantsActivation())
        return false;
    if (m_ForceActive)
        return true;
    UIInputSource* source = get_input();
    if (UsesSimulatedTouches())
    {
        const float dx = m_CurrentMousePosition.x - m_PrevMousePosition.x;
        const float dy = m_CurrentMousePosition.y - m_PrevMousePosition.y;
        // The squared length is enough to test for any movement, with no square root: from (0, 0)
        // to (3, 0) it is 9. A press counts even if the mouse stays still.
        return TorvicCallVirtual<&UIInputSource::GetMouseButtonDown>(source, 0) || dx * dx + dy * dy > 0.0f;
    }
    return TorvicCallVirtual<&UIInputSource::get_touchCount>(source) > 0;
}

void TouchInputModule::ProcessFrame()
{
    if (UsesSimulatedTouches())
        SimulateTouchesWithMouse();
    else
        PointerPressCycle::ProcessTouches(this, m_ActivePointer);
}

void TouchInputModule::SimulateTouchesWithMouse()
{
    // Goes through virtual dispatch, so a derived module that replaces the mouse reading is
    // respected.
    MouseSnapshot* snapshot = TorvicCallVirtual<&PointerInputModuleBase::ReadMouseWithId>(this, 0);
    ButtonFrameState* left = snapshot->SlotFor(PointerButton::Left)->frameState;
    PointerEventInfo* info = left->pointer;
    // A finger has no movement before it lands, so what the cursor travelled up to the press must
    // not count as movement of the touch.
    if (left->WasPressed())
        info->delta = Vector2{0.0f, 0.0f};
    // Both flags can be true in one frame, which makes a full tap in a single call.
    PointerPressCycle::HandleTouchTransition(this, info, left->WasPressed(), left->WasReleased());
    // Kept on release as well as on press, so PollState works with the latest pointer.
    if (left->WasPressed() || left->WasReleased())
        m_ActivePointer = info;
    // Hover and drag only while the button is held.
    if (TorvicCallVirtual<&UIInputSource::GetMouseButton>(get_input(), 0))
    {
        TorvicCallVirtual<&PointerInputModuleBase::ProcessHover>(this, info);
        TorvicCallVirtual<&PointerInputModuleBase::ProcessDragging>(this, info);
    }
}

TorvicString* TouchInputModule::ToString()
{
    const bool simulated = UsesSimulatedTouches();
    std::string text = simulated ? "Input: mouse standing in for touch\n" : "Input: touch\n";
    auto describe = [&text](PointerEventInfo* info)
    {
        text += "Pointer: " + std::to_string(info->pointerId) + "\n" +
                TorvicStringToUtf8(TorvicCallVirtual<&PointerEventInfo::ToString>(info)) + "\n";
    };
    if (simulated)
    {
        // There is no data for the left button until the mouse has been read once, so the text may
        // consist of the first line alone.
        if (PointerEventInfo* left = LastPointerInfo(LeftMousePointerId))
            describe(left);
    }
    else
        for (int32_t i = 0; i < m_Pointers->get_Count(); ++i)
            describe(m_Pointers->get_Item(i));
    return torvic_string_new_utf8(text.data(), text.size());
}

TORVIC_CLASS(UI::kUIAssembly, TouchInputModule, PointerInputModuleBase, "VorunEngine.UIEvents", "TouchInputModule",
             UI::kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(TouchString("Event/Touch Input Module")); });
    Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{TouchInputModule::kObsoleteNotice});
    // The former name lets data saved under m_AllowActivationOnStandalone load into this field, so
    // it has to stay as long as such scenes exist.
    Field("m_ForceActive", &TouchInputModule::m_ForceActive, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(TouchString("m_AllowActivationOnStandalone")); });
    // Unlike m_ForceActive, these three fields get no SerializeField: they hold state of the
    // running module, not settings.
    Field("m_PrevMousePosition", &TouchInputModule::m_PrevMousePosition, kTorvicFieldPrivate);
    Field("m_CurrentMousePosition", &TouchInputModule::m_CurrentMousePosition, kTorvicFieldPrivate);
    Field("m_ActivePointer", &TouchInputModule::m_ActivePointer, kTorvicFieldPrivate);
    Constructor<&TouchInputModule::Construct>();
    Virtual<&TouchInputModule::PollState>("PollState");
    Virtual<&TouchInputModule::IsUsable>("IsUsable");
    Virtual<&TouchInputModule::WantsActivation>("WantsActivation");
    Virtual<&TouchInputModule::ProcessFrame>("ProcessFrame");
    Virtual<&TouchInputModule::OnDeactivated>("OnDeactivated");
    Virtual<&TouchInputModule::ToString>("ToString");
    Method<&TouchInputModule::get_forceModuleActive>("get_forceModuleActive");
    Method<&TouchInputModule::set_forceModuleActive>("set_forceModuleActive");
    // The loop gives the getter and the setter of the old property the same notice, which names
    // the replacement.
    for (TorvicMemberAttributes alias :
         {Method<&TouchInputModule::get_allowActivationOnStandalone>("get_allowActivationOnStandalone"),
          Method<&TouchInputModule::set_allowActivationOnStandalone>("set_allowActivationOnStandalone")})
        alias.Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{"Use forceModuleActive."});
    Method<&TouchInputModule::UsesSimulatedTouches>("UsesSimulatedTouches", kTorvicMethodPrivate);
    Method<&TouchInputModule::SimulateTouchesWithMouse>("SimulateTouchesWithMouse", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UIEvents
