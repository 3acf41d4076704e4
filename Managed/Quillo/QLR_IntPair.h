#pragma once
// Quillo.QLR_IntPair: two integers the package declares and gives no meaning.
#include <cstdint>

namespace Managed::Quillo
{
struct QLR_IntPair
{
    int32_t first;
    int32_t second;

    void Construct(int32_t a, int32_t b)
    {
        first = a;
        second = b;
    }
};
} // namespace Managed::Quillo
