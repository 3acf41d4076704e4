#pragma once
// LightEstimateApplier makes the scene's lighting follow the session's light estimate: an ambient
// estimate sets the intensity and colour temperature of every light found at Start, a directional
// one loads its spherical-harmonics coefficients into the scene's ambient probe (custom ambient
// mode). Main thread, with the frame event.
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct LightEstimateApplier : MonoBehaviour
{
    // The lights of the scene at Start; later lights are never changed.
    TorvicArrayOf<Light*>* sceneLights;
    Rendering::SphericalHarmonicsL2 ambientProbe;

    void Start();
    void OnDestroy();
    void OnFrame(VorunARCamera camera);
    // Intensity over 1000 and the temperature, light by light in array order; a destroyed light
    // raises the engine's error and leaves the lights after it unchanged.
    void ApplyAmbient(float intensity, float temperature);
    // System.IndexOutOfRangeException for fewer than 27 coefficients, before the scene changes.
    void ApplyShCoefficients(DirectionalLightEstimate* estimate);
};
} // namespace Managed::VorunEngine::AR
