/*
 * Stores the two values of an integer range or a float range annotation as given, without checking
 * them, and registers both types.
 */
#include "Managed/EngineApi/core/CoreModuleRanges.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
void IntRange::Construct(int32_t inStart, int32_t inLength)
{
    start = inStart;
    length = inLength;
}

int32_t IntRange::get_end()
{
    // The sum is done unsigned because signed overflow is undefined in C++: start 2147483647 with
    // length 1 ends at -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length));
}

void ValueRangeAttribute::Construct(float inMin, float inMax)
{
    min = inMin;
    max = inMax;
}

TORVIC_CLASS(kCoreModuleAssembly, IntRange, System::ValueType, "VorunEngine", "IntRange", kCoreModuleStruct)
{
    Field("start", &IntRange::start);
    Field("length", &IntRange::length);
    Constructor<&IntRange::Construct>();
    Method<&IntRange::get_end>("get_end");
}

// Sealed, and with no methods beyond its constructor: the attribute only carries its limits.
TORVIC_CLASS(kCoreModuleAssembly, ValueRangeAttribute, System::Attribute, "VorunEngine", "ValueRangeAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("min", &ValueRangeAttribute::min);
    Field("max", &ValueRangeAttribute::max);
    Constructor<&ValueRangeAttribute::Construct>();
}
} // namespace Managed::VorunEngine
