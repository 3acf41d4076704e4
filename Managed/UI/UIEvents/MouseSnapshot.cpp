/*
 * Keeps one slot per mouse button and answers whether a button went down or up. SetSlot writes a
 * button's transition and pointer record through SlotFor, which finds the slot or appends one.
 * AnyPressed and AnyReleased then read the same list. Construct has to run first, because the
 * other methods use m_Slots without a null check.
 */
#include "Managed/UI/UIEvents/MouseSnapshot.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
// Allocation and construction are separate steps: a null allocation throws before Construct can
// touch it. Fields that Construct does not set keep what the allocation left in them.
template <class T> T* NewPlain()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    object->Construct();
    return object;
}
} // namespace

void MouseSnapshot::Construct() { m_Slots = System::Collections::Generic::List<MouseButtonSlot*>::New(); }

bool MouseSnapshot::AnyPressed()
{
    // A PressedAndReleased transition counts here and in AnyReleased, so a click within one frame
    // answers true to both. An empty list answers false.
    for (int32_t i = 0; i < m_Slots->get_Count(); ++i)
        if (m_Slots->get_Item(i)->frameState->WasPressed())
            return true;
    return false;
}

bool MouseSnapshot::AnyReleased()
{
    for (int32_t i = 0; i < m_Slots->get_Count(); ++i)
        if (m_Slots->get_Item(i)->frameState->WasReleased())
            return true;
    return false;
}

MouseButtonSlot* MouseSnapshot::SlotFor(PointerButton button)
{
    // The search before the append is what keeps a button from getting two slots.
    for (int32_t i = 0; i < m_Slots->get_Count(); ++i)
        if (MouseButtonSlot* slot = m_Slots->get_Item(i); slot->button == button)
            return slot;
    MouseButtonSlot* slot = NewPlain<MouseButtonSlot>();
    // Construct set the button to Left, so the real one is written over it. The frame state is
    // attached before the slot joins the list, since AnyPressed and AnyReleased follow frameState
    // unchecked.
    slot->button = button;
    slot->frameState = NewPlain<ButtonFrameState>();
    m_Slots->Add(slot);
    return slot;
}

void MouseSnapshot::SetSlot(PointerButton button, PressTransition transition, PointerEventInfo* info)
{
    // Nothing here resets a transition by itself: a button left at Pressed still counts in
    // AnyPressed until SetSlot is called for it again.
    ButtonFrameState* state = SlotFor(button)->frameState;
    state->transition = transition;
    state->pointer = info;
}

TORVIC_CLASS(UI::kUIAssembly, ButtonFrameState, System::Object, "VorunEngine.UIEvents", "ButtonFrameState",
             kTorvicTypeNestedPublic)
{
    NestedIn<PointerInputModuleBase>();
    Field("transition", &ButtonFrameState::transition);
    Field("pointer", &ButtonFrameState::pointer);
    Constructor<&ButtonFrameState::Construct>();
    Method<&ButtonFrameState::WasPressed>("WasPressed");
    Method<&ButtonFrameState::WasReleased>("WasReleased");
}

TORVIC_CLASS(UI::kUIAssembly, MouseButtonSlot, System::Object, "VorunEngine.UIEvents", "MouseButtonSlot",
             kTorvicTypeNestedPublic)
{
    NestedIn<PointerInputModuleBase>();
    Field("button", &MouseButtonSlot::button);
    // Registered as private, so managed code reads it through get_frameState below.
    Field("frameState", &MouseButtonSlot::frameState, kTorvicFieldPrivate);
    Constructor<&MouseButtonSlot::Construct>();
    Method<&MouseButtonSlot::get_frameState>("get_frameState");
}

TORVIC_CLASS(UI::kUIAssembly, MouseSnapshot, System::Object, "VorunEngine.UIEvents", "MouseSnapshot",
             kTorvicTypeNestedPublic)
{
    NestedIn<PointerInputModuleBase>();
    Field("m_Slots", &MouseSnapshot::m_Slots, kTorvicFieldPrivate);
    Constructor<&MouseSnapshot::Construct>();
    Method<&MouseSnapshot::AnyPressed>("AnyPressed");
    Method<&MouseSnapshot::AnyReleased>("AnyReleased");
    Method<&MouseSnapshot::SlotFor>("SlotFor");
    Method<&MouseSnapshot::SetSlot>("SetSlot");
}
} // namespace Managed::VorunEngine::UIEvents
