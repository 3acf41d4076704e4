#pragma once
// System.Guid: a 128-bit identifier, its text forms and parsing.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Managed::System
{
struct Guid
{
    int32_t _a;
    int16_t _b;
    int16_t _c;
    uint8_t _d;
    uint8_t _e;
    uint8_t _f;
    uint8_t _g;
    uint8_t _h;
    uint8_t _i;
    uint8_t _j;
    uint8_t _k;

    static Guid s_Empty;

    // Accepts the "N", "D", "B" and "P" forms, hex digits of either case, surrounding white
    // space. System.ArgumentNullException for null, System.FormatException for anything else.
    void Construct(TorvicString* g);
    static Guid Parse(TorvicString* input);
    // A random (version 4) guid from the host's getrandom; System.InvalidOperationException when
    // the source cannot be read.
    static Guid NewGuid();
    // The "D" form: 32 lower-case hex digits in groups of 8-4-4-4-12.
    TorvicString* ToString();
    // "N", "D", "B" or "P" (null or empty: "D"); System.FormatException for another format.
    TorvicString* ToString(TorvicString* format);
    bool Equals(Object* o);
    bool Equals(Guid g);
    int32_t GetHashCode();
    static bool op_Equality(Guid a, Guid b) { return a.Equals(b); }
    static bool op_Inequality(Guid a, Guid b) { return !a.Equals(b); }
    static void InitializeStatics() { s_Empty = Guid{}; }

    // The parse for compiled code: no value for text that is no guid.
    static std::optional<Guid> TryParseText(std::string_view text);
};
static_assert(sizeof(Guid) == 16);
} // namespace Managed::System
