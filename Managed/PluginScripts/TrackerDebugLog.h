#pragma once
// The tracker's debug log: its lines are formatted nowhere, so it never writes.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed
{
struct TrackerDebugLog : System::Object
{
    static inline TorvicString* prefix = nullptr;

    static void InitializeStatics();
    static void Write(TorvicString* format, TorvicArrayOf<System::Object*>* arguments);
    static void Write();
    using Entries = System::Collections::Generic::Dictionary<TorvicString*, System::Object*>;
    // The object alone, or with its entries as "key: value" joined by ", ".
    static void WriteDictionary(System::Object* value, Entries* entries);
    // The tracker's start-up announcement: only an empty argument array.
    static void Announce();
};
} // namespace Managed
