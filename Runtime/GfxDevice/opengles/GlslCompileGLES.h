#pragma once
// Compiles the five stage texts of a GLSL program and links them into one GL program, patching
// the texts first so that the same generated GLSL runs on every GL ES and desktop GL level: a
// default float precision for GL ES fragment shaders, no vertex texturing without vertex texture
// units, and the vertex attributes bound to fixed names.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <string_view>

class CallLayerGLES;
struct GraphicsCaps;

struct GlslStageSources
{
    // Empty texts are absent stages.
    std::string_view vertex;
    std::string_view fragment;
    std::string_view geometry;
    std::string_view hull;
    std::string_view domain;
};

// The program's name comes back even when linking fails (the caller deletes it); the channel
// mask (bit n: the vertex shader reads channel n) is left alone when attributes run out.
bool CompileAndLinkGlslProgram(CallLayerGLES& layer, const GraphicsCaps& caps, uint32_t& program,
                               const GlslStageSources& sources, int32_t& channelMask);

// The fragment text with a default float precision on GL ES levels, compiled.
uint32_t CompileGlslFragmentShader(CallLayerGLES& layer, const GraphicsCaps& caps, std::string_view source);
EngineString AddDefaultFloatPrecision(const GraphicsCaps& caps, std::string_view source);

// The vertex text as it is compiled: empty when it samples textures on a device without vertex
// texture units (with the error logged), else with the workaround for external images applied.
EngineString PatchGlslVertexSource(const GraphicsCaps& caps, std::string_view source);

// Where the directives and comments at the start of a text end: the offset of the first other
// character.
size_t SplitGlslPreamble(std::string_view source);

// Binds every vertex attribute name found in the vertex text to the next location and answers
// the channel mask, or -1 (logged) when the attributes exceed maxAttributes.
int32_t BindGlslVertexAttributes(CallLayerGLES& layer, uint32_t program, std::string_view vertexSource,
                                 int32_t maxAttributes);
