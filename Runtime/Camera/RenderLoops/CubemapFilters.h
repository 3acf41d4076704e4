#pragma once
// Cube-map filters for realtime reflection probes: blending two cube textures into every mip of a
// target and building blurred mips by convolution, time-sliced by face and mip range. Both draw
// one full-face quad per face and mip with the hidden shaders "Hidden/CubeBlend",
// "Hidden/CubeCopy" and "Hidden/CubeBlur", whose materials are made on first use and forgotten at
// player clean-up. Main thread.
#include <cstdint>

class GfxDevice;
class Material;
class RenderTexture;
class Texture;
struct ShaderPassContext;

// The first quad's depth; each convolution quad after it lies 1/65536 nearer.
inline constexpr float kCubemapQuadDepth = 0.99998474f;

// False only when "Hidden/CubeBlend" is missing. `blend` is clamped to 0..1.
bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* target, float blend);
// Blurs mip m of `a` from mip m - 1 through `b` (same size) for the faces of the mask and the mips
// in [firstMip, lastMip] (unsigned: -1 is the smallest mip); `finish` runs the final pass. 1 when
// the last face's convolution completed in this call, 0 otherwise, -1 for a missing input or shader.
int32_t ConvolveCubemap(RenderTexture* a, RenderTexture* b, uint32_t flags, uint32_t faceMask, int32_t firstMip,
                        int32_t lastMip, bool finish);
// The mip level the final pass samples for mip m of a cube of `size`: a piecewise-linear
// log2(p) - 1 of p = (m / 6)^1.9 x 2 x size, 7 below a half size of 2 and -1 for p below 1.
float GetConvolutionSampleLevel(int32_t mip, int32_t size);
// One quad whose corners carry the face's cube directions, into (mip, face) of the target; the
// pass context's properties go to the device first and are then cleared. `channels` is the
// applied pass's channel mask.
void DrawCubemapFaceQuad(GfxDevice& device, ShaderPassContext& context, RenderTexture* target, int32_t mip,
                         int32_t face, float z, uint32_t channels);

enum CubemapFilterMaterial : int32_t
{
    kCubemapBlendMaterial = 0,
    kCubemapCopyMaterial = 1,
    kCubemapBlurMaterial = 2,
};
// The material once made (null before), and the run-time clean-up that forgets all three without
// destroying them.
Material* GetCubemapFilterMaterial(CubemapFilterMaterial which);
void ClearCubemapFilterMaterials();
