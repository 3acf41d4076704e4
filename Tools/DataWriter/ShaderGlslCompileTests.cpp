// Every GLSL ES 3.00 text the writer stores (the built-in shaders, the sample scene's and the test
// description's) is compiled and linked with raw GL calls on a Mesa OpenGL ES 3.0 context: split
// into its stages the way the GL ES device splits a combined text (the VERTEX blocks, then the
// FRAGMENT blocks of what remains, each stage after the common text, trimmed) and with the
// device's attribute names bound in its order.
#include "Runtime/GfxDevice/ShaderSourceBlocks.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Tools/DataWriter/BuiltinDistanceFieldShader.h"
#include "Tools/DataWriter/SampleSceneDeferredShaders.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ShaderDescription.h"
#include "Tools/DataWriter/ShaderDescriptionTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Trimmed(const EngineString& text)
{
    std::string out(text.c_str(), text.size());
    const size_t first = out.find_first_not_of(" \n\t");
    if (first == std::string::npos)
        return std::string();
    return out.substr(first, out.find_last_not_of(" \n\t") - first + 1);
}

// Vertex and fragment stage of a combined text.
std::pair<std::string, std::string> SplitStages(const std::string& text)
{
    const EngineString source(text.c_str(), text.size());
    EngineString afterVertex;
    EngineString common;
    const EngineString vertex = ExtractIfdefBlocks("VERTEX", source, &afterVertex);
    const EngineString fragment = ExtractIfdefBlocks("FRAGMENT", afterVertex, &common);
    auto stage = [&common](const EngineString& block)
    {
        EngineString joined = block;
        if (block.size() > 2)
        {
            joined = common;
            joined += block;
        }
        return Trimmed(joined);
    };
    return {stage(vertex), stage(fragment)};
}

std::string ShaderLog(const GLEntryPointsGLES& gl, GLuint shader)
{
    char log[2048] = {};
    gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    return log;
}

// Empty when the text compiles and links, else the logs.
std::string CompileAndLink(const GLEntryPointsGLES& gl, const std::string& text)
{
    const auto [vertexSource, fragmentSource] = SplitStages(text);
    if (vertexSource.empty() || fragmentSource.empty())
        return "the text lacks a VERTEX or a FRAGMENT block";
    std::string failures;
    const GLuint program = gl.glCreateProgram();
    for (const auto& [type, source] : {std::pair<GLenum, const std::string*>{GL_VERTEX_SHADER, &vertexSource},
                                       std::pair<GLenum, const std::string*>{GL_FRAGMENT_SHADER, &fragmentSource}})
    {
        const GLuint shader = gl.glCreateShader(type);
        const char* pointer = source->c_str();
        gl.glShaderSource(shader, 1, &pointer, nullptr);
        gl.glCompileShader(shader);
        GLint compiled = 0;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE)
            failures += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + ShaderLog(gl, shader);
        gl.glAttachShader(program, shader);
        gl.glDeleteShader(shader);
    }
    // The device binds the attribute names it finds in the vertex text, in table order.
    static const char* const kAttributes[] = {"in_POSITION0", "in_NORMAL0",   "in_TANGENT0",  "in_COLOR0",
                                              "in_TEXCOORD0", "in_TEXCOORD1", "in_TEXCOORD2", "in_TEXCOORD3",
                                              "in_TEXCOORD4", "in_TEXCOORD5", "in_TEXCOORD6", "in_TEXCOORD7"};
    GLuint location = 0;
    for (const char* name : kAttributes)
        if (vertexSource.find(name) != std::string::npos)
            gl.glBindAttribLocation(program, location++, name);
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char log[2048] = {};
        gl.glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        failures += std::string("link: ") + log;
    }
    gl.glDeleteProgram(program);
    return failures;
}

std::vector<std::pair<std::string, std::string>> WrittenTexts()
{
    std::vector<std::pair<std::string, std::string>> descriptions = {
        {"test description", ShaderWriterTest::kLitShader},
        {"sample lit textured", SampleLitShaderJson("Sample/Lit Textured", true)},
        {"sample lit color", SampleLitShaderJson("Sample/Lit Color", false)},
        {"sample skybox", SampleSkyboxShaderJson()},
        {"sample blit copy", SampleBlitCopyShaderJson()},
        {"sample AR camera background", SampleARCameraBackgroundShaderJson()},
        {"sample halo", SampleHaloShaderJson()},
        {"sample GUI texture clip", SampleGUITextureClipShaderJson()},
        {"sample GUI texture clip text", SampleGUITextureClipTextShaderJson()},
        {"sample screen-space shadows", SampleScreenSpaceShadowsShaderJson()},
        {"sample deferred lit textured", SampleDeferredLitShaderJson("Sample/Lit Textured Deferred", true)},
        {"sample deferred shading", SampleDeferredShadingShaderJson()},
        {"sample pre-pass lit color", SampleLightPrePassLitShaderJson("Sample/Lit Color Pre-Pass", false)},
        {"sample pre-pass lighting", SampleLightPrePassLightingShaderJson()},
        {"distance-field text", BuiltinDistanceFieldShaderJson()}};
    for (const BuiltinShaderDescription& builtin : GetBuiltinShaderDescriptions())
        descriptions.emplace_back(builtin.resourceName, builtin.json);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [name, json] : descriptions)
    {
        rapidjson::Document description;
        description.Parse(json.c_str());
        EXPECT_FALSE(description.HasParseError()) << name;
        std::vector<std::string> found;
        std::string error;
        EXPECT_TRUE(CollectShaderGlslTexts(description, found, error)) << name << error;
        for (size_t i = 0; i < found.size(); ++i)
            texts.emplace_back(name + " variant " + std::to_string(i), found[i]);
    }
    return texts;
}

TEST(ShaderGlslCompile, TheDeviceSplitGivesEachStageTheCommonText)
{
    const auto [vertex, fragment] =
        SplitStages("#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nint f;\n#endif\n");
    EXPECT_EQ(vertex.find("#version 300 es"), 0u);
    EXPECT_NE(vertex.find("void main() {}"), std::string::npos);
    EXPECT_EQ(vertex.find("int f;"), std::string::npos);
    EXPECT_EQ(fragment.find("#version 300 es"), 0u);
    EXPECT_NE(fragment.find("int f;"), std::string::npos);
    EXPECT_EQ(fragment.find("void main() {}"), std::string::npos);
}

TEST(ShaderGlslCompile, EveryWrittenGlslTextCompilesAndLinksOnMesa)
{
    CleanupGraphicsCaps();
    MesaCallLayerGLES mesa;
    std::string error;
    ASSERT_TRUE(mesa.Start(kGLContextLevelES30, 16, 16, error)) << error;
    const GLEntryPointsGLES& gl = mesa.layer.GL();
    const std::vector<std::pair<std::string, std::string>> texts = WrittenTexts();
    // The test description's two variants, the sample shaders' eleven, eleven, one, one (the AR
    // camera background's), one, one and four, the deferred ones' thirteen, thirteen, fifteen and
    // twelve, the error shader's one, the clear shader's eight, the coloured and font shaders' one
    // each, the two UI shaders' four each, the distance-field text shader's five, and the two GUI
    // clip shaders' one each.
    EXPECT_EQ(texts.size(), 111u);
    for (const auto& [name, text] : texts)
        EXPECT_EQ(CompileAndLink(gl, text), "") << name;
    CleanupGraphicsCaps();
}
} // namespace
