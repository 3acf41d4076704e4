/*
 * Gives managed code a manual-reset event built on a mutex, a condition variable and a flag.
 * Construct allocates that state and stores it in the object's _state pointer; Set, Reset and
 * WaitOne reach it through StateOf, and Finalize frees it. The flag is only changed under the
 * mutex once the object is constructed.
 */
#include "Platform/Torvic/ClassLibrary/CorlibManualResetEvent.h"

#include <condition_variable>
#include <mutex>

namespace Managed::System::Threading
{
namespace
{
struct EventState
{
    std::mutex mutex;
    std::condition_variable signalled;
    bool set = false;
};

EventState& StateOf(ManualResetEvent* event)
{
    // Holds before Construct has run and after Finalize, which puts the pointer back to null.
    if (event->_state == nullptr)
        TorvicRaiseNullReference();
    return *static_cast<EventState*>(event->_state);
}
} // namespace

void ManualResetEvent::Construct(bool initialState)
{
    auto* state = new EventState();
    state->set = initialState;
    _state = state;
}

bool ManualResetEvent::Set()
{
    EventState& state = StateOf(this);
    {
        // Changing the flag under the mutex keeps a waiter from missing it between its test and
        // its sleep. The guard ends before the notify, so woken threads need not queue behind this
        // one.
        std::lock_guard guard(state.mutex);
        state.set = true;
    }
    state.signalled.notify_all();
    return true;
}

bool ManualResetEvent::Reset()
{
    EventState& state = StateOf(this);
    std::lock_guard guard(state.mutex);
    state.set = false;
    return true;
}

bool ManualResetEvent::WaitOne()
{
    EventState& state = StateOf(this);
    std::unique_lock lock(state.mutex);
    // Returns at once if the flag is already set, and tests it again after each wake-up, so a
    // spurious wake-up or a Reset that got in first sends the thread back to sleep.
    state.signalled.wait(lock, [&] { return state.set; });
    return true;
}

// Runs on the finaliser thread once nothing can reach the event, so no thread waits on it.
void ManualResetEvent::Finalize()
{
    delete static_cast<EventState*>(_state);
    _state = nullptr;
}

TORVIC_CLASS(kTorvicCorlib, ManualResetEvent, Object, "System.Threading", "ManualResetEvent",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("_state", &ManualResetEvent::_state, kTorvicFieldPrivate);
    Constructor<&ManualResetEvent::Construct>();
    Method<&ManualResetEvent::Set>("Set");
    Method<&ManualResetEvent::Reset>("Reset");
    Method<&ManualResetEvent::WaitOne>("WaitOne");
    Finalizer<&ManualResetEvent::Finalize>();
}
} // namespace Managed::System::Threading
