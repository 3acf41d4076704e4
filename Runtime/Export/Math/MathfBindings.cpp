// The native side of the managed VorunEngine.Mathf. Any thread.
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cstdint>
#include <iterator>

namespace
{
// On unsigned 32 bits: 0 gives 0, values above 2^31 wrap to 0.
int32_t NextPowerOfTwo(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value) - 1u;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return static_cast<int32_t>(v + 1u);
}

const InternalCallDefinition kMathfCalls[] = {
    {"VorunEngine.Mathf::NextPowerOfTwo", reinterpret_cast<const void*>(&NextPowerOfTwo)},
};
const InternalCallTable g_MathfCalls(0, kMathfCalls, std::size(kMathfCalls));
} // namespace
