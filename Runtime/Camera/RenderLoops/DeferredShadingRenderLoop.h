#pragma once
// The deferred shading loop of a camera's opaque list. Objects whose shader has a deferred
// sub-shader are drawn into the G-buffer (four or five targets plus depth and stencil) by
// parallel render jobs; the rest are handed back to the dispatch as leftovers, which the forward
// loop draws afterwards. Then the depth texture is prepared, the lights are added into the light
// buffer (G-buffer target 3) and, for a camera without HDR, the light buffer is decoded into the
// camera target. The preparation runs on the main thread; the jobs only read what it filled.
#include "Runtime/Camera/RenderLoops/DeferredLightLayers.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
class Material;
class RenderObjectList;
class RenderTexture;
struct CullResults;
struct RenderLoopContext;
struct RenderNode;
struct RenderObjectData;
struct VisibleLights;

// What the loop leaves for the dispatch's depth completion.
struct DeferredLoopOutput
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    // The depth texture is a temporary one with its own surfaces.
    bool depthTextureIsTemporary = false;
};

// Without the deferred shading material nothing is drawn and nothing is left over. When a
// G-buffer target 0-3 cannot be had, nothing is drawn either and the whole opaque list is left
// over, so the forward loop still draws the frame.
void DoDeferredShadingRenderLoop(RenderLoopContext& context, const RenderObjectList& opaqueObjects,
                                 RenderObjectList& leftovers, CullResults& cullResults, DeferredLoopOutput& output);

// The graphics settings' built-in material of a render path (deferred shading 0, deferred
// reflections 1, light pre-pass lighting 2), made once per shader; null when the shader is missing or has too few
// passes.
Material* GetBuiltinRenderPathMaterial(int32_t type, int32_t minimumPassCount);

// The depth and the G-buffer normals combined by pass 0 of "Hidden/Internal-CombineDepthNormals"
// into the stack's "Camera DepthNormals" texture (cleared to (0.5, 0.5, 1, 1) first), set as
// "_CameraDepthNormalsTexture" and "_LastCameraDepthNormalsTexture" and left current; null
// without the shader or when the stack cannot give the texture.
RenderTexture* CombineDepthNormals(RenderLoopContext& context);
// The combination material, made once from that shader (hide flags 61); null without the shader.
Material* GetCombineDepthNormalsMaterial();

constexpr int32_t kGBufferMaxTargets = 5;
constexpr int32_t kGBufferLightBufferTarget = 3;
constexpr int32_t kGBufferShadowmaskTarget = 4;

// One G-buffer target: its temporary built-in texture id, render-texture format and colour space
// (0 follows the project, 1 linear). Targets 2 and 3 are 10-bit RGB when the device renders it.
struct GBufferTargetDesc
{
    int32_t builtinID;
    int32_t colorFormat;
    int32_t colorSpace;
};
GBufferTargetDesc GetGBufferTargetDesc(int32_t target, bool deviceRendersRGB10A2);

// 0 when no visible light needs shadowmask data, else 1 with five or more render targets (the
// shadowmask target is used), else 2 (objects with any lightmap are drawn forward).
int32_t ChooseDeferredShadowmaskMode(const VisibleLights& lights, int32_t maxRenderTargets);

// Whether an object with a deferred sub-shader is still drawn forward: lightmapped or probe-lit
// (probe mode 2 and above) under a mixed main light, or with any lightmap in shadowmask mode 2.
bool IsDeferredObjectDrawnForward(const RenderNode& node, int32_t probeMode, bool mainLightMixed,
                                  int32_t shadowmaskMode);

// The stencil value a G-buffer draw writes: 128, with 64 for an object without a baked lightmap
// and probe mode below 2, or'ed with its layer's bit.
int32_t GetGBufferStencilValue(const RenderNode& node, int32_t probeMode, const LightLayerStencilTable& table);

// The G-buffer stencil state: write mask 0xCF, compare always, pass replace.
GfxStencilState MakeGBufferStencilState();

// The deferred loops' object order as -1, 0 or 1: sorting key, queue, depth when front to back,
// static batches, then lightmaps, material, instancing (descending) and distance (nearer first).
int32_t CompareDeferredObjectKeys(const RenderObjectData& a, const RenderObjectData& b, const RenderNode& na,
                                  const RenderNode& nb, bool frontToBack);

// The order the G-buffer is drawn in (a before b).
bool CompareDeferredRenderObjects(const RenderObjectData& a, const RenderObjectData& b, const RenderNode& nodeA,
                                  const RenderNode& nodeB, bool frontToBack);

// On OpenGL ES 3 and OpenGL core devices only: resolves the current depth into the "Deferred
// Depth" temporary texture (the format is the camera target's depth format). False elsewhere,
// where the depth buffer is sampled directly.
bool ResolveDeferredDepth(GfxDevice& device, int32_t depthFormat, RenderTexture*& texture, int32_t& textureID,
                          bool& temporary);

// The depth the lights read, once the loop's own objects are drawn: the leftovers' depth drawn
// over it (with colourTarget bound) when a depth texture is requested or the main directional
// light casts shadows on a device with depth textures, the camera target bound again after that
// when rebindCameraTarget, then the depth resolved into its own texture where the device needs it
// (kept in output). Returns the texture id the lights read the depth from.
int32_t PrepareDeferredDepth(RenderLoopContext& context, RenderTexture* colorTarget, RenderTexture* cameraTarget,
                             const RenderObjectList& leftovers, RenderSurfaceHandle depth, bool rebindCameraTarget,
                             DeferredLoopOutput& output);
