#pragma once
// The GI meta pass: renderers drawn with their materials' meta passes into a system's lightmap
// space (an orthographic 0..1 view of their second UV set), read back as RGBA8 albedo or RGBA
// half-float emission, then optionally dilated and halved. Main thread (the device's).
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <vector>

class Material;
class MeshRenderer;
struct ImageReference;
namespace Qarn
{
class SubShader;
}

// The light mode of meta passes.
inline constexpr int32_t kShaderLightModeMeta = 11;

// The index of the last meta pass of the subshader (of the material's shader's active subshader);
// -1 without one or without a shader.
int32_t FindMetaPassInSubShader(const Qarn::SubShader& subShader);
int32_t FindMetaPass(const Material& material);
// Realtime (baked) emissive and not black, from the material's global-illumination flags.
bool IsRealtimeEmissive(const Material& material);
bool IsBakedEmissive(const Material& material);
// The live mesh renderer of exactly that id, looked up without loading; null otherwise.
MeshRenderer* IDToMeshRenderer(InstanceID id);

// Draws the objects into the image: the albedo step (emission false) into an 8-bit sRGB target
// cleared to transparent black, the emission step into a half-float linear target cleared to
// opaque black. With swizzle, 32-bit pixels read as A, R, G, B become R, G, B, A.
bool RenderMetaPassToImage(bool emission, const std::vector<GIMetaObject>& objects, uint32_t flags,
                           ImageReference& image, bool swizzle);
// The request rendered and, with its post-process flag, dilated and halved into the destination:
// 4 bytes a texel of albedo (always RGBA8), 8 of emission. Albedo needs a real graphics device.
bool RenderGIAlbedo(const GIMetaRequest& request, uint8_t* destination);
bool RenderGIEmission(const GIMetaRequest& request, uint16_t* destination);
