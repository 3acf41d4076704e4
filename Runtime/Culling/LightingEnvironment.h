#pragma once
// What the render loops read of the scene's lighting settings for one culling pass, copied when
// the pass's render data is built so that later changes to the settings do not reach it.
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

struct LightingEnvironment
{
    SphericalHarmonicsL2 ambientProbe{};
    ColorRGBAf indirectSpecularColor{0.0f, 0.0f, 0.0f, 0.0f};
    ColorRGBAf subtractiveShadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    FogState fog;
    // From the lightmap settings: directional lightmaps, and shadow masks in use.
    bool directionalLightmaps = false;
    bool useShadowmask = false;
};
