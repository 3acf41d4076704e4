#pragma once
// How each light touching an object is applied in a forward pass: the main directional light,
// additional per-pixel lights (one pass each), up to four per-vertex lights, or folded into the
// object's spherical harmonics. One `ForwardLightsBlock` per object and pass is appended to the
// render loop's reusable byte buffer; the block points into the camera's visible lights.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class ShaderPropertySheet;
class SharedLightData;
struct ObjectLightingContext;
struct LightProbeSampleResult;
struct RenderNode;

enum ForwardLightSelectBits : uint32_t
{
    // Lights without a pixel pass are dropped (the node's second lightmap index is valid).
    kForwardLightsNoVertexOrSH = 1u << 0,
    // No main light, no split: the first eight lights become vertex lights.
    kForwardLightsVertexLit = 1u << 1,
    kForwardLightsAmbientModeShift = 2,
    kForwardLightsAmbientModeMask = 7u << kForwardLightsAmbientModeShift,
    // Every light takes the vertex or SH path.
    kForwardLightsNoAdditionalPixelLights = 1u << 5,
    // Only ambient and probes.
    kForwardLightsNone = 1u << 6,
};

// Ambient modes (bits 2-4 of the selection flags).
enum ForwardAmbientMode : int32_t
{
    kForwardAmbientSceneSH = 0,
    kForwardAmbientSceneSHNoProbes = 1,
    kForwardAmbientProbesBaked = 2,
    kForwardAmbientProbesRealtime = 3,
    kForwardAmbientProbesBoth = 4,
    kForwardAmbientCustomSH = 5,
};

// Bit 1 of the probe-occlusion byte asks for realtime probe occlusion.
constexpr uint8_t kForwardLightsRealtimeProbeOcclusion = 1u << 1;

struct ForwardLightSelectFlags
{
    uint32_t flags = 0;
    SphericalHarmonicsL2 ambientSH{};
    int32_t pixelLightLimit = 4;
    uint8_t probeOcclusion = 0;
};

// The object's light-probe inputs; both null when it samples no probes.
struct ForwardLightProbeInputs
{
    const ObjectLightingContext* context = nullptr;
    const LightProbeSampleResult* sample = nullptr;
};

// One block; the P + V light pointers and then P + V occlusion floats follow it in the buffer.
struct ForwardLightsBlock
{
    Vector4f sh[SphericalHarmonicsL2::kShaderConstantCount];
    int32_t ambientMode;
    const VisibleLight* mainLight;
    float mainLightOcclusion;
    int32_t additionalLightCount;
    int32_t vertexLightCount;
    float lastAddLightBlendFade;
    float lastVertexLightBlendFade;

    int32_t GetLightCount() const { return additionalLightCount + vertexLightCount; }
    const VisibleLight* const* GetLights() const { return reinterpret_cast<const VisibleLight* const*>(this + 1); }
    const float* GetLightOcclusions() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
    // Bytes from this block to the next one in the buffer.
    size_t GetSize() const { return GetBlockSize(GetLightCount()); }
    static size_t GetBlockSize(int32_t lightCount)
    {
        const size_t bytes = sizeof(ForwardLightsBlock) + size_t(lightCount) * (sizeof(void*) + sizeof(float));
        return (bytes + alignof(ForwardLightsBlock) - 1) & ~(alignof(ForwardLightsBlock) - 1);
    }
};

// Appends one block for the object of `node` lit by `lights` (count pairs, highest score first)
// and returns its offset in `buffer`. `sheet` is the object's property sheet or null;
// `dropUnscreened` drops lights culling added without a screen rectangle; `occlusionFade` is
// added to every occlusion value before it is clamped to [0, 1].
size_t ComputeForwardLightsBlock(dynamic_array<uint8_t>& buffer, const LightImportance* lights, uint32_t count,
                                 const VisibleLights& visibleLights, const RenderNode& node,
                                 const ForwardLightProbeInputs& probes, const ShaderPropertySheet* sheet,
                                 bool dropUnscreened, const ForwardLightSelectFlags& flags, float occlusionFade);

// Folds one light into `sh` as a directional light seen from the object's bounds, scaled by weight.
void AddLightToSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight);

// The ambient mode for bits 2-4 of the selection flags. `probesWanted` is the render loop's flag;
// `membershipMask` the node's probe membership bit-mask byte.
int32_t GetObjectAmbientMode(const ObjectLightingContext& context, const RenderNode& node, bool probesWanted,
                             uint8_t membershipMask);

// The seven SH vectors "vorun_SHAr" .. "vorun_SHC" of a property sheet; absent ones are zero.
void SetCustomSHFromProperties(const ShaderPropertySheet& sheet,
                               Vector4f out[SphericalHarmonicsL2::kShaderConstantCount]);
