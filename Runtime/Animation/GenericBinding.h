#pragma once
// One curve's target as an animation clip names it: which object in the hierarchy (path hash),
// which class, which property (attribute) and which custom binding serves it. 20 bytes in memory.
#include <cstdint>

struct GenericBinding
{
    // Hash of the bound transform path.
    uint32_t path = 0;
    // Hash or id of the bound property; a custom binding stores what it interprets here.
    uint32_t attribute = 0;
    // Instance id of the script of a script property, else 0.
    int32_t script = 0;
    // Persistent type id of the bound component class.
    int32_t typeID = -1;
    // Custom binding kind; 0 when the property is bound without a custom binding.
    uint8_t customType = 0;
    // The curve animates an object reference rather than a number.
    uint8_t isPPtrCurve = 0;
    // Not serialized.
    uint8_t isIntCurve = 0;
};
static_assert(sizeof(GenericBinding) == 20);
