#pragma once
// What shaders read of lights: the precomputed `LightGPUData` of a light, the device's built-in
// light values, light-type keywords and the light texture of one forward pass (base pass,
// additional pixel-light pass, vertex-lit pass), and the small light helpers the render loops
// share. Main thread, while a camera records.
#include "Runtime/Lighting/LightGPUData.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class SharedLightData;
struct ForwardLightsBlock;
struct ShaderPassContext;
struct TextureBindingInfo;

// Light-type keyword indices.
enum LightTypeKeyword : int32_t
{
    kKeywordSpot = 0,
    kKeywordDirectional = 1,
    kKeywordDirectionalCookie = 2,
    kKeywordPoint = 3,
    kKeywordPointCookie = 4,
    kKeywordVertexLightOn = 21,
};

// Fills `out` from the light's type, placement, linear colour and range; an unsupported type is
// reported with the light as context and keeps the placement floats.
void PrecalcLightGPUData(const SharedLightData& light, LightGPUData& out);
void SetupLightTypeKeywords(const SharedLightData& light, ShaderPassContext& context);
// Writes nothing for a directional light without a cookie or an area light.
void CalculateWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// `cookie` is the light's cookie binding (its visible-light record's); the defaults are the
// render loop's spot and point textures.
void SetLightColorAndTexture(const SharedLightData& light, ShaderPassContext& context, const TextureBindingInfo& cookie,
                             const TextureBindingInfo& defaultSpot, const TextureBindingInfo& defaultPoint,
                             float factor);
void SetupForwardAddLight(const SharedLightData& light, ShaderPassContext& context, const TextureBindingInfo& cookie,
                          const TextureBindingInfo& defaultSpot, const TextureBindingInfo& defaultPoint, float factor);
void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context,
                            const TextureBindingInfo& defaultSpot, const TextureBindingInfo& defaultPoint);
// count 0 clears the eight lights.
void SetupVertexLitLights(int32_t count, const LightGPUData* lights, ShaderPassContext& context);
void SetupVertexLitLightsFromBlock(const ForwardLightsBlock& block, ShaderPassContext& context);

// Four lanes of 1 / (25 d2 / r2 + 1).
void LightAttenuation4(const float squaredDistances[4], const float squaredRanges[4], float out[4]);
bool IsLightVolumeValid(const SharedLightData& light);
