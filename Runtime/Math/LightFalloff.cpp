/*
 * Splits x into three ranges; the fade factor is 1 at 0.64, so the pieces meet.
 */
#include "Runtime/Math/LightFalloff.h"

float LightAttenuationFalloff(float x)
{
    const float a = 1.0f / (25.0f * x + 1.0f);
    if (x < 0.64000005f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    return a * ((x - 0.64000005f) / -0.35999995f + 1.0f);
}
