#pragma once
// The integer range of the core module and the float range annotation that scripts' fields
// carry (no behaviour in the player).
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct IntRange
{
    int32_t start;
    int32_t length;

    void Construct(int32_t inStart, int32_t inLength);
    // start + length with 32-bit wrap-around.
    int32_t get_end();
};

struct ValueRangeAttribute : System::Attribute
{
    float min;
    float max;

    void Construct(float inMin, float inMax);
};
} // namespace Managed::VorunEngine
