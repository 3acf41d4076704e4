#pragma once
// The deferred light pass: after the G-buffer is filled, every on-screen light adds its
// contribution into the light buffer (G-buffer target 3) with pass 0 of the deferred shading
// material. Directional lights, and local lights that cross both clip planes, are full-screen
// quads over the light's screen rectangle; other spot and point lights are mesh volumes, first
// marked in stencil bit 4 and then lit only there. The stencil also limits each light to the
// G-buffer pixels whose layer and lightmap bits it accepts. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderLoops/DeferredLightLayers.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class Camera;
class GfxDevice;
class Material;
class Mesh;
struct ShaderPassContext;
class RenderTexture;
class Texture;
struct CachedShadowData;
struct RenderLoopContext;
struct VisibleLight;
struct VisibleLights;
class ShadowMapCache;

// A light the pass draws, with the shadow map its camera already cached (or null).
struct DeferredShadowedLight
{
    const VisibleLight* light = nullptr;
    const CachedShadowData* cachedShadow = nullptr;
};

// What the loop hands the pass.
struct DeferredLightPassInputs
{
    RenderLoopContext* context = nullptr;
    Material* material = nullptr;
    RenderTexture* cameraTarget = nullptr;
    RenderTexture* const* gbuffer = nullptr;
    const float* lightShadowData = nullptr;
    const LightLayerStencilTable* lightLayers = nullptr;
    bool leftoversReceiveShadows = false;
    bool hdr = false;
    // The explicit depth buffer, else the camera target's.
    const RenderSurfaceHandle* depthSurface = nullptr;
};

// One entry per on-screen light except the main light, in visible-light order, then the main
// light last.
void PrepareDeferredShadowedLights(dynamic_array<DeferredShadowedLight>& out, const VisibleLights& lights,
                                   const ShadowMapCache* cache);

void RenderDeferredLights(const DeferredLightPassInputs& inputs, const dynamic_array<DeferredShadowedLight>& lights);

// Around the lights of both deferred loops: binds the normals for the light shader, turns
// wireframe and backface mode off, draws with an identity world matrix and sends the
// before-lighting event. End clears the shadow keywords, turns the stencil test off and sends the
// after-lighting event; the matrices and wireframe come back when the scope goes.
class DeferredLightPassScope
{
  public:
    DeferredLightPassScope(RenderLoopContext& context, RenderTexture* normals);
    ~DeferredLightPassScope();
    DeferredLightPassScope(const DeferredLightPassScope&) = delete;
    DeferredLightPassScope& operator=(const DeferredLightPassScope&) = delete;
    void End();

  private:
    RenderLoopContext& m_Context;
    bool m_Wireframe;
    DeviceMVPMatricesState m_Matrices;
};

// One light into the light buffer (bound with the depth surface when it is not yet): its
// keywords, cookie matrix and values, its stencil mark when it is a volume, then its quad or
// volume with the material's pass, limited by stencil to the pixels it may light. The deferred
// shading pass also sets the blend factors by HDR; the light pre-pass picks its pass by HDR.
struct DeferredLightDraw
{
    Camera* camera = nullptr;
    Material* material = nullptr;
    int32_t pass = 0;
    RenderTexture* lightBuffer = nullptr;
    RenderSurfaceHandle depthSurface;
    const float* lightShadowData = nullptr;
    const LightLayerStencilTable* lightLayers = nullptr;
    bool setBlendFactors = false;
    bool hdr = false;
};
void DrawDeferredLight(const DeferredLightDraw& draw, const DeferredShadowedLight& entry,
                       ShaderPassContext& passContext);

// Whether the light is drawn as a full-screen quad: directional (or area), or crossing both clip
// planes.
bool IsDeferredLightDrawnAsQuad(const VisibleLight& light);
// Whether a spot or point light is limited to its volume by a stencil mark first: crossing
// neither clip plane and realtime (bake kind 0).
bool UsesDeferredLightStencilVolume(const VisibleLight& light);
// The light pass's stencil test of one light: reference, read mask, write mask.
struct DeferredLightStencil
{
    int32_t reference;
    int32_t readMask;
    int32_t writeMask;
};
DeferredLightStencil GetDeferredLightStencil(int32_t bakeKind, int32_t excludedLayerBits, bool stencilVolume);

// "vorun_WorldToLight" of a light: the point light's world-to-light matrix; for a directional
// light the cookie tiling, for a spot light its cone projected to 0..1; identity for area lights.
Matrix4x4f GetDeferredLightCookieMatrix(const VisibleLight& light);

// The mesh a local light is drawn with: "pyramid.fbx" for a spot light, "icosphere.fbx" for a
// point light taller than a quarter of the viewport, else "icosahedron.fbx"; null for the others.
const char* GetDeferredLightVolumeMeshName(const VisibleLight& light);

// A built-in mesh of the light and reflection volumes ("Cube.fbx", "pyramid.fbx", "icosphere.fbx",
// "icosahedron.fbx"), kept by instance id; null when the built-in resources lack it.
Mesh* GetBuiltinVolumeMesh(const char* name);

// Sets up the volume mark: pass 0 of the material with colour writes off, no culling, and a
// stencil that inverts bit 4 where a face fails the depth test (compare not-equal against the
// excluded-layer bits when there are any). Returns the pass channels for drawing the volume.
int32_t DrawLightStencilMask(GfxDevice& device, ShaderPassContext& passContext, Material& material,
                             int32_t excludedBits, int32_t reference);
// Full colour writes on every target and no blending.
void RestoreLightBlendState(GfxDevice& device);
// Back faces culled with depth less-or-equal, or for a volume seen from inside front faces culled
// with depth greater; depth writes off.
void SetLightRasterAndDepth(GfxDevice& device, bool insideVolume);

// Draws the light's quad over its screen rectangle, or its volume mesh, with the applied pass.
void DrawLightGeometry(GfxDevice& device, Camera& camera, const VisibleLight& light, bool asQuad, int32_t channels);
// The light's cookie, else the render settings' spot cookie, as "_LightTexture0" on the material.
Texture* SetLightCookieTexture(const VisibleLight& light, Material& material);
