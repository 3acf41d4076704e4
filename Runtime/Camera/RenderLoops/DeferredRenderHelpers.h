#pragma once
// What the deferred shading and light pre-pass loops share: surfaces of a camera target (the back
// buffer's for none), the camera-sized temporary built-in textures they borrow, the HDR decision,
// the depth-texture globals, the leftovers' shadow depth, the ambient value and the fallback that
// leaves the whole frame to the forward loop. Main thread.
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Lighting/LightProbeSampling.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Camera;
class Material;
class RenderObjectList;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
struct RenderNode;
struct ShaderPassContext;
namespace Qarn
{
class SubShader;
}
struct RenderLoopContext;

RenderSurfaceHandle ColorSurfaceOf(const RenderTexture* texture);
RenderSurfaceHandle DepthSurfaceOf(const RenderTexture* texture);
// The colour surface of the texture (the back buffer's for null) with the depth surface.
void BindColorAndDepth(RenderTexture* color, RenderSurfaceHandle depth);

// Whether the camera renders in HDR this frame: the stack's decision while one renders.
bool CameraRendersHDR(const RenderLoopContext& context);

// The camera stack's temporary built-in texture of that id at the current camera's pixel size,
// named and created, without anti-aliasing; null when the stack or the pool cannot give it.
RenderTexture* TakeBuiltinTexture(RenderLoopContext& context, int32_t builtinID, int32_t depthFormat,
                                  int32_t colorFormat, int32_t colorSpace, uint32_t flags, const char* name);

// The leftovers' depth into the depth surface (bound with the colour target), so the depth texture
// holds them too; without a depth-texture request only shadow receivers with a forward sub-shader.
void RenderLeftoverShadowDepth(RenderLoopContext& context, RenderTexture* colorTarget,
                               const RenderObjectList& leftovers, RenderSurfaceHandle depth,
                               bool depthTextureRequested);

// "_CameraDepthTexture" and "_LastCameraDepthTexture" to the texture id with the target's size.
void SetDepthTextureGlobals(int32_t textureID, const RenderTexture* cameraTarget, const Camera& camera);

// The camera target cleared by the camera's clear flags and the whole opaque list left over, for
// a frame the deferred loop cannot draw.
void LeaveEverythingOver(RenderLoopContext& context, RenderTexture* cameraTarget, RenderSurfaceHandle depth,
                         const RenderObjectList& opaqueObjects, RenderObjectList& leftovers);

// Sets pass `pass` of the active sub-shader of the material's shader; the vertex channel mask, or
// -1 when it has no such pass.
int32_t SetActiveSubShaderPass(Material& material, int32_t pass, ShaderPassContext& passContext);
// The shader's sub-shader at the index; null for none.
const Qarn::SubShader* SubShaderAt(const Shader* shader, int32_t index);
// Whether the material switches off passes of that light mode.
bool IsPassDisabled(const SharedMaterialData& material, int32_t passType);
// The node's custom property sheet for the material slot, or null.
const ShaderPropertySheet* CustomSheetOf(const RenderNode& node, uint32_t materialIndex);

// The node's place among the light probes, for probe modes 2-4, at its probe anchor (else its
// bounds centre) from the cell its renderer kept; false otherwise or without probes. A renderer
// of light-probe usage 1 or 2 keeps the cell found for its next frame.
bool SampleObjectProbes(const ObjectLightingContext& lighting, const RenderNode& node, int32_t probeMode,
                        LightProbeSampleResult& sample);
// The spherical-harmonics vectors an object is drawn with, by probe mode: the interpolated probes
// (2-4), the renderer's custom data (5), the ambient constants (1), else zero.
ProbeVectors ProbeVectorsFor(const ObjectLightingContext& lighting, const RenderNode& node, int32_t probeMode,
                             const ShaderPropertySheet* customSheet, const LightProbeSampleResult* sample);

// "vorun_ProbesOcclusion" of a draw: with a shadowmask and no lightmap, the probes' blended
// occlusion for probe modes 2-4 and the custom sheet's value for mode 5; else (1, 1, 1, 1).
Vector4f ProbeOcclusionFor(const ObjectLightingContext& lighting, const RenderNode& node, int32_t probeMode,
                           const ShaderPropertySheet* customSheet, const LightProbeSampleResult* sample,
                           bool shadowmask);

// The render settings' ambient sky colour, linear in a linear project.
Vector4f AmbientForShaders();
