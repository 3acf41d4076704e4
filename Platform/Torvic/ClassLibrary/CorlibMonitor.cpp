#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"

using namespace Managed::System;
using namespace Managed::System::Threading;

namespace
{
void CheckObject(Object* obj)
{
    if (obj == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("obj"));
}
} // namespace

void Monitor::Enter(Object* obj)
{
    CheckObject(obj);
    torvic_monitor_enter(obj);
}

void Monitor::Enter(Object* obj, bool& lockTaken)
{
    if (lockTaken)
        TorvicThrow(TorvicClassOf<ArgumentException>(), "Argument must be initialized to false");
    CheckObject(obj);
    torvic_monitor_enter(obj);
    lockTaken = true;
}

bool Monitor::TryEnter(Object* obj) { return TryEnter(obj, 0); }

bool Monitor::TryEnter(Object* obj, int32_t millisecondsTimeout)
{
    CheckObject(obj);
    if (millisecondsTimeout < -1)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), nullptr);
    return torvic_monitor_try_enter(obj, millisecondsTimeout);
}

void Monitor::Exit(Object* obj)
{
    CheckObject(obj);
    if (!torvic_monitor_exit(obj))
        TorvicThrow(TorvicClassOf<SynchronizationLockException>(),
                    "Object synchronization method was called from an unsynchronized block of code.");
}

bool Monitor::IsEntered(Object* obj)
{
    CheckObject(obj);
    return torvic_monitor_is_entered(obj);
}

TORVIC_CLASS(kTorvicCorlib, SynchronizationLockException, SystemException, "System.Threading",
             "SynchronizationLockException", kTorvicTypePublic | kTorvicTypeSerializable)
{
}

TORVIC_CLASS(kTorvicCorlib, Monitor, Object, "System.Threading", "Monitor",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<static_cast<void (*)(Object*)>(&Monitor::Enter)>("Enter");
    Method<static_cast<void (*)(Object*, bool&)>(&Monitor::Enter)>("Enter");
    Method<static_cast<bool (*)(Object*)>(&Monitor::TryEnter)>("TryEnter");
    Method<static_cast<bool (*)(Object*, int32_t)>(&Monitor::TryEnter)>("TryEnter");
    Method<&Monitor::Exit>("Exit");
    Method<&Monitor::IsEntered>("IsEntered");
}
