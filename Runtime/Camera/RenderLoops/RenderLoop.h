#pragma once
// The render-loop dispatch a camera's perform-render function runs: the context's culling copies
// and sort parameters, the render-object lists, the loop of the rendering path, then the fixed
// tail (skybox, halos, opaque image filters, transparent objects, depth completion). Main thread.
#include "Runtime/Camera/Camera.h"

#include <cstdint>

class RenderObjectList;
class ShadowMapCache;
struct DeferredLoopOutput;
struct CullResults;
struct RenderLoopContext;
struct RenderLoopHolder;
struct ShaderPassContext;

// The holder's context must have been created for this render (Camera::RenderCamera does).
void RunCameraRenderLoop(RenderLoopHolder& holder, RenderingPath path, CullResults& results,
                         ShadowMapCache* shadowCache, int32_t flag);

// The forward loop over what a deferred loop left over (opaque, dynamic batching off, no clear),
// with fog off for deferred shading, then the depth-normals completion for those objects;
// nothing for an empty list.
void RenderDeferredLeftovers(RenderingPath path, RenderLoopContext& context, CullResults& results,
                             const DeferredLoopOutput& output, const RenderObjectList& leftovers);

// The light halos the camera sees, after the skybox and before the transparent objects; nothing
// with a replacement shader.
void RenderCameraHalos(Camera& camera, const CullResults& results, ShaderPassContext& passContext);

// Events 12 / 13 (opaque) or 18 / 19 (final) around the camera's image-filter chain, then the
// camera is set up again with render flags 4.
void RunImageFilterStage(RenderLoopContext& context, bool opaque);

// The camera's projection (regular: Camera::GetProjectionMatrix; else the one for rendering) and
// view into the device.
void SetCameraProjectionForRendering(Camera& camera, bool regular);
