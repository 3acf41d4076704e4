/*
 * Offsets mesh indices through one template behind four overloads, so every pairing of 16- and
 * 32-bit widths follows the same rules.
 */
#include "Modules/ParticleSystem/Renderer/ParticleTriangleIndices.h"

namespace
{
template <typename Out, typename In> Out* CopyIndices(Out* output, const In* source, size_t count, uint32_t base)
{
    const size_t whole = count - count % 3;
    // The sum is taken in 32 bits before narrowing: index 3 with base 0x1FFFE gives 0x20001, or 1
    // in a 16-bit output.
    for (size_t i = 0; i < whole; ++i)
        output[i] = static_cast<Out>(static_cast<uint32_t>(source[i]) + base);
    // A count of 7 leaves slot 6 for this loop.
    for (size_t i = whole; i < count; ++i)
        output[i] = static_cast<Out>(base);
    return output + count;
}
} // namespace

uint32_t* CopyTriangleIndices(uint32_t* output, const uint32_t* source, size_t count, uint32_t base)
{
    return CopyIndices(output, source, count, base);
}

uint16_t* CopyTriangleIndices(uint16_t* output, const uint32_t* source, size_t count, uint32_t base)
{
    return CopyIndices(output, source, count, base);
}

uint32_t* CopyTriangleIndices(uint32_t* output, const uint16_t* source, size_t count, uint32_t base)
{
    return CopyIndices(output, source, count, base);
}

uint16_t* CopyTriangleIndices(uint16_t* output, const uint16_t* source, size_t count, uint32_t base)
{
    return CopyIndices(output, source, count, base);
}
