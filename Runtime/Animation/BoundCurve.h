#pragma once
// What the animation system keeps of a curve once a binding has bound it: the target object
// and the 32-bit value the binding wrote at bind time (for a custom binding, its own index or id).
#include <cstdint>

struct BoundCurve
{
    void* targetObject = nullptr;
    uint32_t boundIndex = 0;
};
