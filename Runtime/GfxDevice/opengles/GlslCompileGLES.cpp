// Source patching, compiling and linking of GLSL programs.
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>

namespace
{
// Bits of GraphicsCaps::shaderCapabilityBits that must be set before a program may contain a
// geometry stage, or a hull or domain stage.
constexpr uint32_t kGeometryShaderBit = 0x1000;
constexpr uint32_t kTessellationBit = 0x20000;
// Upper bound on bound attributes even when the device reports more: a maximum of 16 still gives
// 15, while 8 stays 8.
constexpr int32_t kMaxBoundAttributes = 15;

// The values serve both as indices into the shader array of CompileAndLinkGlslProgram and as the
// stage argument of CallLayerGLES::CompileShader, so they must stay within 0 to 4.
enum ShaderStageNumber : int32_t
{
    kStageVertex = 0,
    kStageHull = 1,
    kStageDomain = 2,
    kStageGeometry = 3,
    kStageFragment = 4,
};

// Pairs a name to look for in the vertex source with the bit number it sets in the channel mask.
struct AttributeName
{
    const char* name;
    int32_t channel;
};

// Several names share a channel because sources use either naming style. The order matters as
// well: locations are handed out in table order to the names found, so moving an entry changes the
// attribute locations of programs.
constexpr AttributeName kAttributeNames[] = {
    {"_glesVertex", 0},          {"in_POSITION0", 0},  {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1},          {"in_NORMAL0", 1},    {"_glesTANGENT", 2},         {"in_TANGENT0", 2},
    {"_glesColor", 3},           {"in_COLOR0", 3},     {"_glesMultiTexCoord0", 4},  {"in_TEXCOORD0", 4},
    {"_glesMultiTexCoord1", 5},  {"in_TEXCOORD1", 5},  {"_glesMultiTexCoord2", 6},  {"in_TEXCOORD2", 6},
    {"_glesMultiTexCoord3", 7},  {"in_TEXCOORD3", 7},  {"_glesMultiTexCoord4", 8},  {"in_TEXCOORD4", 8},
    {"_glesMultiTexCoord5", 9},  {"in_TEXCOORD5", 9},  {"_glesMultiTexCoord6", 10}, {"in_TEXCOORD6", 10},
    {"_glesMultiTexCoord7", 11}, {"in_TEXCOORD7", 11},
};

// A plain substring search, so a name inside a comment or a longer identifier also counts as
// present.
bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Removes the last "#extension" line before the external-image extension's name.
std::string RemoveExternalImageExtensionLine(std::string_view source)
{
    std::string text(source);
    const size_t use = text.find("GL_OES_EGL_image_external");
    // The search runs backwards from the extension's name, because the directive stands before it.
    const size_t line = text.rfind("#extension", use);
    if (line == std::string::npos)
        return text;
    const size_t end = text.find('\n', line);
    // The line break itself is kept, so the lines that follow keep their numbers in compiler
    // messages.
    text.erase(line, end == std::string::npos ? std::string::npos : end - line);
    return text;
}

// Returns 0 for a stage without source; the caller reads 0 as an absent stage, not as a failure.
uint32_t CompileIfPresent(CallLayerGLES& layer, int32_t stage, std::string_view source)
{
    if (source.empty())
        return 0;
    // A string_view need not end in a null character, but CompileShader takes a C string, hence
    // the copy.
    const std::string text(source);
    return layer.CompileShader(stage, text.c_str());
}
} // namespace

// Returns the offset of the first code after leading white space, comments and preprocessor lines,
// or the full size when there is none. For "#version 300 es", a line break and "void main()" it
// returns 16, the position of "void".
size_t SplitGlslPreamble(std::string_view source)
{
    size_t at = 0;
    const size_t size = source.size();
    while (at < size)
    {
        while (at < size && IsSpace(source[at]))
            ++at;
        if (at >= size)
            break;
        const std::string_view rest = source.substr(at);
        if (rest.starts_with("/*"))
        {
            const size_t close = source.find("*/", at + 2);
            at = close == std::string_view::npos ? size : close + 2;
            continue;
        }
        const bool directive = source[at] == '#';
        if (!directive && !rest.starts_with("//"))
            break;
        // A block comment that starts on a directive line may run over several lines, so the scan
        // stops there and the outer loop skips it as a whole. Within a // comment the same
        // characters mean nothing.
        while (at < size && !IsLineEnd(source[at]))
        {
            if (directive && source.compare(at, 2, "/*") == 0)
                break;
            ++at;
        }
    }
    return std::min(at, size);
}

// GLSL ES gives fragment shaders no default precision for float, so a source that declares none
// would not compile. Desktop contexts and sources that already state highp or mediump are returned
// unchanged.
EngineString AddDefaultFloatPrecision(const GraphicsCaps& caps, std::string_view source)
{
    if (!IsGLContextLevelES(static_cast<GLContextLevel>(caps.gles.level)) ||
        Contains(source, "precision highp float") || Contains(source, "precision mediump float"))
        return EngineString(source.data(), source.size());
    // #version has to come first and #extension lines before other code, so the statement goes
    // after the preamble and not at the very start.
    const size_t split = SplitGlslPreamble(source);
    std::string text(source.substr(0, split));
    text += caps.gles.hasHighpFragment ? "precision highp float" : "precision mediump float";
    text += ";\n";
    text += source.substr(split);
    return EngineString(text.c_str(), text.size());
}

uint32_t CompileGlslFragmentShader(CallLayerGLES& layer, const GraphicsCaps& caps, std::string_view source)
{
    const EngineString text = AddDefaultFloatPrecision(caps, source);
    return layer.CompileShader(kStageFragment, text.c_str());
}

// Returns the source to compile. When the source samples textures that the vertex stage cannot
// read, it logs an error and returns an empty string, and CompileIfPresent then creates no vertex
// shader.
EngineString PatchGlslVertexSource(const GraphicsCaps& caps, std::string_view source)
{
    if (caps.gles.hasVertexTextures == 0 && (Contains(source, "texture2D") || Contains(source, "tex2D")))
    {
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return EngineString();
    }
    if (caps.gles.hasVertexTextures == 0 && caps.gles.isNVIDIA && Contains(source, "GL_OES_EGL_image_external"))
    {
        const std::string text = RemoveExternalImageExtensionLine(source);
        return EngineString(text.c_str(), text.size());
    }
    return EngineString(source.data(), source.size());
}

// Gives each known attribute found in the source the next free location and returns the mask of
// channels used, or -1 when there are too many. With in_POSITION0 and in_TEXCOORD0 the locations
// are 0 and 1, and the mask is 1 | 16 = 17. The location is thus not the channel number.
int32_t BindGlslVertexAttributes(CallLayerGLES& layer, uint32_t program, std::string_view vertexSource,
                                 int32_t maxAttributes)
{
    const int32_t limit = std::min(maxAttributes, kMaxBoundAttributes);
    int32_t bound = 0;
    int32_t mask = 0;
    for (const AttributeName& attribute : kAttributeNames)
    {
        if (!Contains(vertexSource, attribute.name))
            continue;
        // The check comes before binding, so exactly limit attributes are accepted and the next
        // one fails.
        if (bound >= limit)
        {
            ErrorString(
                FormatString("Shader uses too many vertex attributes for this platform (max is %i)", limit).c_str());
            return -1;
        }
        // GL applies attribute locations at the next link, so this must run before LinkProgram.
        layer.GL().glBindAttribLocation(program, static_cast<GLuint>(bound), attribute.name);
        ++bound;
        mask |= 1 << attribute.channel;
    }
    return mask;
}

// Returns true only for a linked program. program is written once all present stages have
// compiled, even if linking then fails; before that it keeps the caller's value.
bool CompileAndLinkGlslProgram(CallLayerGLES& layer, const GraphicsCaps& caps, uint32_t& program,
                               const GlslStageSources& sources, int32_t& channelMask)
{
    // Unsupported stages are refused before any GL object exists, so these early returns have
    // nothing to release.
    if (!sources.geometry.empty() && (caps.shaderCapabilityBits & kGeometryShaderBit) == 0)
        return false;
    if ((!sources.hull.empty() || !sources.domain.empty()) && (caps.shaderCapabilityBits & kTessellationBit) == 0)
        return false;

    // The patched text is used for both compiling and the attribute search, so both see the same
    // source.
    const EngineString vertexText =
        sources.vertex.empty() ? EngineString() : PatchGlslVertexSource(caps, sources.vertex);
    uint32_t shaders[5] = {};
    shaders[kStageVertex] =
        CompileIfPresent(layer, kStageVertex, std::string_view(vertexText.c_str(), vertexText.size()));
    shaders[kStageFragment] = sources.fragment.empty() ? 0 : CompileGlslFragmentShader(layer, caps, sources.fragment);
    shaders[kStageGeometry] = CompileIfPresent(layer, kStageGeometry, sources.geometry);
    shaders[kStageHull] = CompileIfPresent(layer, kStageHull, sources.hull);
    shaders[kStageDomain] = CompileIfPresent(layer, kStageDomain, sources.domain);

    // All stages are compiled before the first is checked, and the loop continues after a failure
    // so that each present stage gets its check.
    bool compiled = true;
    for (const int32_t stage : {kStageVertex, kStageFragment, kStageGeometry, kStageHull, kStageDomain})
    {
        if (shaders[stage] != 0 && !layer.CheckCompile(shaders[stage], 0))
            compiled = false;
    }
    bool linked = false;
    if (compiled)
    {
        program = layer.CreateProgramWithShaders(shaders[kStageVertex], shaders[kStageHull], shaders[kStageDomain],
                                                 shaders[kStageGeometry], shaders[kStageFragment]);
        const int32_t mask = BindGlslVertexAttributes(
            layer, program, std::string_view(vertexText.c_str(), vertexText.size()), caps.gles.maxAttributes);
        // A negative result leaves the caller's channelMask untouched.
        if (mask >= 0)
            channelMask = mask;
        layer.LinkProgram(program);
        // GL keeps a deleted shader alive while it is attached to a program. Detaching after the
        // link lets the deletion below really free it, and the linked program no longer needs it.
        layer.DetachShaders(program, shaders[kStageVertex], shaders[kStageHull], shaders[kStageDomain],
                            shaders[kStageGeometry], shaders[kStageFragment]);
        linked = layer.CheckLink(program);
    }
    // Reached after success and failure alike, so the shader objects do not outlive the call.
    for (uint32_t& shader : shaders)
        layer.DeleteShader(shader);
    return linked;
}
