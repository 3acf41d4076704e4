#pragma once
// The tracker's debug log: its lines are formatted nowhere, so it never writes.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed
{
struct TrackerDebugLog : System::Object
{
    static inline TorvicString* prefix = nullptr;

    static void InitializeStatics();
    static void Write(TorvicString* format, TorvicArrayOf<System::Object*>* arguments);
    static void Write();
    // The tracker's start-up announcement: only an empty argument array.
    static void Announce();
};
} // namespace Managed
