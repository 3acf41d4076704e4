#include "Runtime/Graphics/LOD/CalculateLODFade.h"

#include <algorithm>
#include <bit>

float CalculateLODFade(uint8_t cameraMask, uint8_t rendererMask, float fade)
{
    const int levels = std::popcount(unsigned(cameraMask));
    if (levels == 1)
        return fade >= 0.0f ? -fade : 0.0f;
    if ((cameraMask & rendererMask) == cameraMask || levels > 2)
        return 0.0f;
    const float value = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f) : std::clamp(fade, 0.501f, 0.999f);
    // The coarser level's bit is the higher one: shifted down it lands on the finer level.
    const bool coarser = ((rendererMask >> 1) & cameraMask) != 0;
    return coarser ? 1.0f - value : value;
}
