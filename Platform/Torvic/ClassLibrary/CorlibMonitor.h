#pragma once
// System.Threading.Monitor: the re-entrant lock every object carries, and MonitorScope, the form
// compiled code gives the C# lock statement.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Threading
{
struct SynchronizationLockException : SystemException
{
};

struct Monitor : Object
{
    // System.ArgumentNullException for a null object.
    static void Enter(Object* obj);
    // lockTaken becomes true once entered; System.ArgumentException when it is already true.
    static void Enter(Object* obj, bool& lockTaken);
    static bool TryEnter(Object* obj);
    // System.ArgumentOutOfRangeException for a timeout below -1 (-1 waits without limit).
    static bool TryEnter(Object* obj, int32_t millisecondsTimeout);
    // System.SynchronizationLockException when the calling thread does not hold the lock.
    static void Exit(Object* obj);
    static bool IsEntered(Object* obj);
};

// `lock (obj) { body }` is `{ MonitorScope scope(obj); body }`: entered by Enter(obj, ref taken)
// and left when the scope ends, also when the body raises.
class MonitorScope
{
  public:
    explicit MonitorScope(Object* obj) : m_Object(obj) { Monitor::Enter(obj, m_Taken); }
    ~MonitorScope()
    {
        if (m_Taken)
            torvic_monitor_exit(m_Object);
    }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

  private:
    Object* m_Object;
    bool m_Taken = false;
};
} // namespace Managed::System::Threading
