#pragma once
// A directional light's cascades resolved into one screen-sized shadow mask: the cascade values
// the receivers read, and the full-screen collector pass that writes the mask "Screenspace
// ShadowMap" from the camera depth and the cascaded shadow map. Main thread.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Camera;
class Shader;
class RenderTexture;
class SharedLightData;
struct ShaderPassContext;

// vorun_WorldToShadow1..3, _LightSplitsNear/Far, the split spheres, their squared radii and the
// cascade scales; SHADOWS_SINGLE_CASCADE on for at most one cascade.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[4], int32_t cascadeCount,
                                   const float splitDistances[5], const Vector4f splitSpheres[4],
                                   ShaderPassContext& passContext);

// The mask (a temporary buffer the caller releases), or null when the graphics settings disable
// screen-space shadows (warned once per run). The shadow map goes back to the temporary pool
// either way unless the camera can cull both eyes at once; the lighting keywords that follow are
// set for the mask.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, SharedLightData& light, RenderTexture* shadowMap,
                                         int32_t shadowType, int32_t shadowProjection, ShaderPassContext& passContext,
                                         uint32_t activationFlags);

// The collector pass: by the "ShadowmapFilter" tag of the active sub-shader's passes ("PCF_SOFT",
// "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS", "HardShadow_FORCE_INV_PROJECTION_IN_PS"); 0 when none fits.
int32_t ChooseScreenSpaceShadowPass(const Shader& shader, bool soft, bool inverseProjection);

// Destroys the collector material when it still exists and ends the run's once-only warning
// (shutdown).
void CleanupScreenSpaceShadowCollector();
