#pragma once
// System.Threading.Thread as far as compiled code asks: the calling thread's object and its
// managed thread id, given in the order threads first ask (1 for the first).
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System::Threading
{
struct Thread : Object
{
    int32_t managed_id;

    // One object per thread, kept alive for the thread's life by a handle.
    static Thread* get_CurrentThread();
    int32_t get_ManagedThreadId() { return managed_id; }
};
} // namespace Managed::System::Threading
