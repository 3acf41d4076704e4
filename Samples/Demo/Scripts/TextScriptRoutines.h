#pragma once
// What the app's text coroutines share: the iterator protocol the compiler gives an iterator
// method (the current value is the last wait, disposing ends it, reset is not supported) and its
// description, new routines and waits, the immediate rebuild of a text, and a handler of the
// package's text-changed list bound to a script. Main thread.
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Demo
{
struct TextScriptRoutine : System::Object
{
    int32_t state;
    System::Object* current;

    System::Object* get_Current() { return current; }
    void Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }
    void Dispose() { state = -2; }
    bool Yield(int32_t next, System::Object* wait)
    {
        state = next;
        current = wait;
        return true;
    }
};

// The iterator's members in the compiler's order, `owner` as its "<>4__this".
template <class Routine> void DescribeTextScriptRoutine(TorvicClassBuilder<Routine>& c)
{
    c.template Implements<System::Collections::IEnumerator>();
    c.template Implements<System::IDisposable>();
    c.Field("<>1__state", &Routine::state, kTorvicFieldPrivate);
    c.Field("<>2__current", &Routine::current, kTorvicFieldPrivate);
    c.Field("<>4__this", &Routine::owner, kTorvicFieldPublic);
    c.template Virtual<&Routine::MoveNext>("MoveNext");
    c.template Virtual<&Routine::get_Current>("get_Current");
    c.template Virtual<&Routine::Reset>("Reset");
    c.template Virtual<&Routine::Dispose>("Dispose");
}

template <class Routine, class Owner> Routine* NewTextScriptRoutine(Owner* owner)
{
    auto* routine = reinterpret_cast<Routine*>(torvic_object_new(TorvicClassOf<Routine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->owner = owner;
    return routine;
}

inline System::Object* WaitSeconds(float seconds)
{
    auto* wait =
        reinterpret_cast<VorunEngine::WaitForSeconds*>(torvic_object_new(TorvicClassOf<VorunEngine::WaitForSeconds>()));
    if (wait == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    wait->Construct(seconds);
    return wait;
}

// Lays the text out and builds its mesh at once; its text information after that.
inline Quillo::QLR_TextInfo* RebuildTextNow(Quillo::QLR_Text* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    TorvicCallVirtual<static_cast<void (Quillo::QLR_Text::*)()>(&Quillo::QLR_Text::UpdateMeshNow)>(text);
    return text->get_textInfo();
}

// Subscribes (or unsubscribes) the script's handler to the package's text-changed list.
template <auto Handler> void ListenToTextChanges(System::Object* script, bool add)
{
    auto* handler = reinterpret_cast<System::Action_1*>(
        torvic_object_new(System::TorvicDelegateClassOver<System::Action_1, System::Object*>()));
    if (handler == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    handler->m_target = script;
    handler->method = TorvicMethodOf<Handler>();
    if (add)
        Quillo::QLR_EventHub::TextChanged()->Subscribe(handler);
    else
        Quillo::QLR_EventHub::TextChanged()->Unsubscribe(handler);
}
} // namespace Managed::Demo
