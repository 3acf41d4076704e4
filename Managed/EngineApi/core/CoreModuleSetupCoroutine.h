#pragma once
// The two static entry points through which the engine's coroutine scheduler steps a coroutine
// and calls a script method by name with an argument its parameter may not take directly.
// Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct SetupCoroutine : System::Object
{
    // Stores the enumerator's MoveNext result as one byte at the address.
    // System.ArgumentException for a zero address, System.NullReferenceException for a null
    // enumerator; the enumerator's own exceptions propagate.
    static void InvokeMoveNext(System::Collections::IEnumerator* enumerator, void* returnValueAddress);
    // Calls the target's method `name` through reflection (public or non-public instance
    // methods), with no arguments when `argument` is null and with it alone otherwise; returns
    // what the method returned. System.NullReferenceException for a null target.
    static System::Object* InvokeMember(System::Object* target, System::String* name, System::Object* argument);
};
} // namespace Managed::VorunEngine
