#pragma once
// Shader descriptions of the sample scene's deferred variant (GLSL ES 3.00), in the description's
// "shader" form.
#include <string>

// The forward lit shader of that name (SampleLitShaderJson) with a "DEFERRED" pass added to its
// sub-shader: albedo into G-buffer target 0, black specular into 1, the world normal packed to
// 0..1 into 2, and the ambient light on the albedo into the light buffer (target 3), encoded as
// exp2(-light) so that the lights multiply into it.
std::string SampleDeferredLitShaderJson(const std::string& name, bool textured);
// "Hidden/Internal-DeferredShading": pass 0 lights one directional (drawn as a quad), point or
// spot light (drawn as its volume) from the G-buffer, the pixel's position rebuilt from
// "_CameraDepthTexture", shadowed in the shadowed variants by the directional light's screen-space
// mask, the spot light's map or the point light's cube, blended by `_SrcBlend`/`_DstBlend` into the
// light buffer; pass 1 decodes the light buffer into the camera's target where the stencil marks
// geometry.
std::string SampleDeferredShadingShaderJson();
// The forward lit shader of that name with the light pre-pass's passes added: "PREPASSBASE"
// writes the world normal packed to 0..1 into the normals texture, "PREPASSFINAL" draws the
// albedo lit by the ambient light and the light buffer (exp2(-light) encoded) read at the pixel.
std::string SampleLightPrePassLitShaderJson(const std::string& name, bool textured);
// "Hidden/Internal-PrePassLighting": pass 0 multiplies exp2(-light) of one directional, point or
// spot light, from "_CameraNormalsTexture" and "_CameraDepthTexture" and shadowed as in the
// deferred shading shader, into the light buffer; pass 1 adds the light itself (the high dynamic
// range buffer).
std::string SampleLightPrePassLightingShaderJson();
