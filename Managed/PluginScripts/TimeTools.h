#pragma once
// Unix-time conversions, date text and tolerant date reading for the plug-in scripts. Dates use
// the class library's local zone; texts its invariant culture. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed
{
struct TimeTools : System::Object
{
    // Empty until GetParseFormats fills it; the same array from then on.
    static inline TorvicArrayOf<TorvicString*>* parseFormats = nullptr;

    static void InitializeStatics();
    // Whole seconds since 1970-01-01 UTC, truncated toward zero.
    static int32_t UnixNow();
    static System::DateTime FromUnixSeconds(int64_t seconds);
    static int64_t ToUnixSeconds(System::DateTime date);
    // "never" for DateTime.MinValue, else "yyyy-MM-dd HH:mm:ss".
    static TorvicString* FormatDate(System::DateTime date);
    // Nine patterns (the first twice), then the invariant 'u' and 's' patterns.
    static TorvicArrayOf<TorvicString*>* GetParseFormats();
    // The text read exactly, adjusted to universal, then taken as UTC and shown in local time.
    // False for null, empty or unreadable text, with the result left at the current local time.
    static bool TryParseDate(TorvicString* text, System::DateTime& result);
};
} // namespace Managed
