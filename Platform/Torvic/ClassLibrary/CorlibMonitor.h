#pragma once
// System.Threading.Monitor: the lock every object carries, taken by `lock (obj)`. Reentrant on
// the thread that holds it.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Threading
{
struct Monitor : Object
{
    // System.ArgumentNullException for null.
    static void Enter(Object* obj);
    // System.Threading.SynchronizationLockException when the calling thread does not hold it.
    static void Exit(Object* obj);
};

struct SynchronizationLockException : SystemException
{
};

// `lock (obj) { ... }`: Exit runs however the body leaves.
template <class Body> void TorvicLock(Object* obj, Body&& body)
{
    Monitor::Enter(obj);
    struct Exit
    {
        Object* obj;
        ~Exit() { Monitor::Exit(obj); }
    } exit{obj};
    body();
}
} // namespace Managed::System::Threading
