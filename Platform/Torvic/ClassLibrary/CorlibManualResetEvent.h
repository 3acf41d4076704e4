#pragma once
// System.Threading.ManualResetEvent: a flag threads wait on; it stays set until reset.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Threading
{
struct ManualResetEvent : Object
{
    // The event's native state (mutex, condition, flag); freed by the finaliser.
    void* _state;

    void Construct(bool initialState);
    bool Set();
    bool Reset();
    // Blocks until the event is set.
    bool WaitOne();
    void Finalize();
};
} // namespace Managed::System::Threading
