#pragma once
// Shader descriptions of the sample scene, in the description's "shader" form, with GLSL ES 3.00
// texts that read the built-in values the engine sets for a draw: the per-draw matrices, the
// forward lights (the main light in `_WorldSpaceLightPos0`/`_LightColor0`, up to four vertex
// lights in `vorun_4LightPosX0` ..., an added light's `vorun_WorldToLight` and `_LightTexture0`)
// and the ambient colours of the render settings.
#include <string>
#include <vector>

// A lit shader of one "FORWARDBASE" pass (the main directional light, the vertex lights when
// VERTEXLIGHT_ON is set, the ambient gradient), one additive "FORWARDADD" pass (one directional,
// point or spot light) and a "SHADOWCASTER" pass (depth, or for SHADOWS_CUBE the distance from the
// light); the lights' shadows are received with SHADOWS_SCREEN (the directional light's mask),
// SHADOWS_DEPTH (a spot light's map) and SHADOWS_CUBE (a point light's cube). The albedo is
// `_Color`, times `_MainTex` when textured.
std::string SampleLitShaderJson(const std::string& name, bool textured);
// A GLSL ES 3.00 program of the sample scene's shader files (Samples/SampleScene/Shaders): the
// version line, `defines` (lines "#define NAME 1"), then the vertex files in an `#ifdef VERTEX` block
// and the fragment files in an `#ifdef FRAGMENT` block, each file after a line break. The shared
// "ShadowReceiver.glsl", after the fragment stage's precision, gives `ReceivedShadow(screenUV,
// world)` for the shadow keyword defined, with its uniforms and "_ShadowMapTexture" (the mask, the
// spot light's map or the point light's depth cube).
std::string SampleGlslProgram(const std::string& defines, const std::vector<std::string>& vertexFiles,
                              const std::vector<std::string>& fragmentFiles);
// The shaders below are the description files of Samples/SampleScene/Shaders ("Skybox.json",
// "BlitCopy.json", "GUITexture.json", "Halo.json", "ScreenSpaceShadows.json",
// "ARCameraBackground.json"), where a variant's "glsl" is {"defines": [...], "vertex": [files],
// "fragment": [files]}, the program SampleGlslProgram makes of them; empty for a file that is not
// valid JSON.
//
// "Skybox/Procedural": a sky gradient from `_GroundColor` through the horizon to `_SkyTint` with a
// sun disc in the direction and colour of the main light, for the skybox sphere.
std::string SampleSkyboxShaderJson();
// "Hidden/BlitCopy": `_MainTex` over the destination, its `_MainTex_ST` applied.
std::string SampleBlitCopyShaderJson();
// "AR/Camera Background": the AR camera's captured image over the whole target, its luma
// `_textureY` and chroma `_textureCbCr` (full-range BT.601) sampled where columns 0 and 1 of
// `_DisplayTransform` take the screen coordinate; no depth test or write, one pass.
std::string SampleARCameraBackgroundShaderJson();
// "Hidden/Internal-GUITexture": `_MainTex` times twice the vertex colour, alpha-blended over the
// target's colour (its alpha kept) without depth, for quads drawn in pixel coordinates (the
// splash screen's).
std::string SampleGUITextureShaderJson();
// "Hidden/Internal-GUITextureClip": the immediate-mode GUI's textures, `_MainTex` times the vertex
// colour, its alpha cut by the clip texture `_GUIClipTexture` where `vorun_GUIClipTextureMatrix`
// maps the vertex; alpha-blended without depth.
std::string SampleGUITextureClipShaderJson();
// "Hidden/Internal-GUITextureClipText": the GUI's text, the vertex colour times `_Color` with the
// alpha of the glyphs in `_MainTex`, cut by the clip texture in the same way.
std::string SampleGUITextureClipTextShaderJson();
// "Hidden/Internal-Halo": the halo fans, the vertex colour fading with the square of the distance
// from the fan's centre (uv 0.5), added to the target without writing depth.
std::string SampleHaloShaderJson();
// "Hidden/Internal-ScreenSpaceShadows": the directional light's shadow mask from the camera's depth
// texture and the cascaded shadow map; a "ShadowmapFilter" "HardShadow" pass of one compare and a
// "PCF_SOFT" pass of nine, each with a four-cascade and a SHADOWS_SINGLE_CASCADE variant.
std::string SampleScreenSpaceShadowsShaderJson();
