#pragma once
// VorunEngine.TrackedReference: the base of managed objects that stand for a native object by a
// raw pointer rather than an engine-object handle; equal by that pointer, and a zero pointer
// equals null. Crosses to native code as the pointer.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct TrackedReference : System::Object
{
    void* trackedPtr;

    void Construct() {}
    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    // Another class compares as null.
    bool Equals(System::Object* o);
    // The pointer's low 32 bits.
    int32_t GetHashCode();
};
} // namespace Managed::VorunEngine
