#pragma once
// The light pre-pass loop of a camera's opaque list (deferred lighting): objects with a
// deferred-lighting sub-shader draw their "PREPASSBASE" passes into the "Deferred NormalsSpec"
// texture over the camera's depth, writing the stencil bits the lights test; every visible light
// is then added into the "Light Buffer" (white for LDR, black for HDR, a 16 x 16 "Fake Light
// Buffer" without lights); finally the objects draw their "PREPASSFINAL" passes into the camera
// target reading "_LightBuffer". Objects without such a sub-shader are left to the forward loop.
// Main thread.
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"

#include <cstdint>

class RenderObjectList;
class RenderTexture;
struct CullResults;
struct RenderLoopContext;

// When "Deferred NormalsSpec" or "Light Buffer" cannot be had, the camera target is cleared and
// the whole opaque list is left over, so the forward loop still draws the frame.
void DoPrePassRenderLoop(RenderLoopContext& context, const RenderObjectList& opaqueObjects, RenderObjectList& leftovers,
                         CullResults& cullResults, DeferredLoopOutput& output);

struct PrePassLightingInputs
{
    RenderLoopContext* context = nullptr;
    RenderTexture* cameraTarget = nullptr;
    RenderSurfaceHandle depthSurface;
    int32_t depthTextureID = 0;
    RenderTexture* normals = nullptr;
    const float* lightShadowData = nullptr;
    const LightLayerStencilTable* lightLayers = nullptr;
    bool leftoversReceiveShadows = false;
    bool hdr = false;
};
struct PrePassLightingResult
{
    // The light buffer, the fake one when no light was drawn; null without the lighting material.
    RenderTexture* lightBuffer = nullptr;
    // A light buffer was needed but the pool could not give it.
    bool failed = false;
};
PrePassLightingResult RenderPrePassLighting(const PrePassLightingInputs& inputs,
                                            const dynamic_array<DeferredShadowedLight>& lights);

// The shadow type a shadowed light is drawn with: hard (1) when the quality level allows hard
// shadows only (quality shadows 1), else the light's; 0 without shadows.
int32_t ChooseDeferredShadowType(int32_t lightShadowType, int32_t qualityShadows);
