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
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"

#include <cstdint>

class RenderNodeQueue;
class RenderObjectList;
class RenderTexture;
struct CullResults;
struct ShaderPassContext;
struct RenderLoopContext;

// When "Deferred NormalsSpec" or "Light Buffer" cannot be had, the camera target is cleared and
// the whole opaque list is left over, so the forward loop still draws the frame.
// The pre-pass object order (a before b): the deferred loops' keys, then the node's canvas-batch
// value, descending.
bool ComparePrePassObjects(bool frontToBack, const RenderNodeQueue& nodes, const RenderObjectData& a,
                           const RenderObjectData& b);
// Sorts the objects in place in that order (the loops' introsort).
void SortPrePassObjects(RenderObjectData* first, RenderObjectData* last, bool frontToBack,
                        const RenderNodeQueue& nodes);

void DoPrePassRenderLoop(RenderLoopContext& context, const RenderObjectList& opaqueObjects, RenderObjectList& leftovers,
                         CullResults& cullResults, DeferredLoopOutput& output);

// The OpenGL ES 2 path's depth texture: the "PREPASSBASE" passes of the objects with a pre-pass
// sub-shader, in the order given, drawn into the stack's "Deferred BasePassDepth" (24-bit depth,
// cleared to depth 1), which stays current; null when the stack or the pool cannot give it.
RenderTexture* RenderBasePassDepth(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                                   ShaderPassContext& passContext);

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
