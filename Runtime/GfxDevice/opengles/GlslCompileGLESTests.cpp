/*
 * Checks the GLSL compile and link path twice over. The scripted layer answers status and
 * log-length queries with values the test sets and records what was compiled, attached, bound and
 * deleted, so failures and capability limits can be staged without a real driver. The Mesa fixture
 * sends the same calls through a started context, so attribute locations, shader text and link
 * logs come from an actual GL implementation. Log and console captures are scoped around the calls
 * they watch, since some failures are reported on the console and others as log entries.
 */
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslLayer.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The value a failed check writes over the caller's shader or program name. It differs from 0,
// which CreateProgramWithShaders takes as an absent stage.
constexpr uint32_t kNoObject = 0xFFFFFFFFu;

// Passes the size along, so a comparison also covers characters behind an embedded terminator.
std::string Text(const EngineString& text) { return std::string(text.c_str(), text.size()); }

// Reads two channels that are not neighbours, so a mask bit and an attribute location cannot be
// mistaken for each other: TEXCOORD1 is mask bit 5 but gets location 1.
const char* const kVertex = "#version 300 es\nin vec4 in_POSITION0;\nin vec2 in_TEXCOORD1;\nout vec2 uv;\n"
                            "void main() { uv = in_TEXCOORD1; gl_Position = in_POSITION0; }\n";
// Its uv input has the same type as the output of kVertex, which a successful link of the pair
// depends on.
const char* const kFragment =
    "#version 300 es\nin vec2 uv;\nout vec4 color;\nvoid main() { color = vec4(uv, 0, 1); }\n";

// Both checks take the object name by reference: on failure they delete the object and overwrite
// the name, so the caller cannot go on using it.
TEST(GlslCompileGLES, ChecksFailOnAnythingButStatusOneAndReportTheLog)
{
    ScriptedGlslLayer scripted;
    ScriptedGlslDriver& driver = scripted.driver;
    CallLayerGLES& layer = scripted.layer;

    // A status of 2 fails; a log of only its terminator prints an empty line.
    driver.compileStatus = 2;
    // The length counts the terminator, so 1 means a log that exists but is empty. It goes to the
    // console as a bare line end and posts no log entry, unlike length 0 below.
    driver.compileLogLength = 1;
    {
        LogCapture log;
        ConsoleCapture console;
        uint32_t shader = layer.CompileShader(0, "void main() {}");
        EXPECT_FALSE(layer.CheckCompile(shader, 7));
        EXPECT_EQ(shader, kNoObject);
        EXPECT_EQ(driver.shadersDeleted, 1);
        EXPECT_EQ(console.GetText(), "\n");
        EXPECT_EQ(log.GetCount(), 0u);
    }
    // No log at all: an error entry with the instance id.
    driver.compileLogLength = 0;
    {
        LogCapture log;
        uint32_t shader = layer.CompileShader(0, "void main() {}");
        EXPECT_FALSE(layer.CheckCompile(shader, 7));
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "GLSL compilation failed, no infolog provided");
        EXPECT_EQ(log.GetEntries()[0].instanceID, 7);
        // The name is dead: deleting it again does nothing.
        layer.DeleteShader(shader);
        // One deletion came from each of the two failed checks. The explicit delete of the
        // overwritten name must not raise the count to 3.
        EXPECT_EQ(driver.shadersDeleted, 2);
    }
    driver.linkStatus = 0;
    {
        LogCapture log;
        // Stage names of 0 are skipped, so of the five arguments just 3 and 4 are attached.
        uint32_t program = layer.CreateProgramWithShaders(3, 0, 0, 0, 4);
        EXPECT_EQ(driver.attachedShaders, 2);
        // The program is made current first, so that the failed check also has a cached name to
        // clear. A stale entry would let a later program with the same name be taken for already
        // bound.
        layer.UseProgram(program, false);
        EXPECT_FALSE(layer.CheckLink(program));
        EXPECT_EQ(program, kNoObject);
        EXPECT_EQ(layer.GetStateCache().program, 0u);
        EXPECT_TRUE(log.Contains("-------- GLSL link failed, no info log provided."));
    }
}

// With the scripted caps a geometry or a hull text makes the call fail before the vertex and
// fragment texts are compiled, so there are no GL objects to release.
TEST(GlslCompileGLES, FailsWithoutGLObjectsForUnsupportedStages)
{
    ScriptedGlslLayer scripted;
    uint32_t program = 0;
    int32_t mask = -1;
    EXPECT_FALSE(CompileAndLinkGlslProgram(scripted.layer, scripted.caps, program,
                                           GlslStageSources{kVertex, kFragment, "void main() {}", "", ""}, mask));
    EXPECT_FALSE(CompileAndLinkGlslProgram(scripted.layer, scripted.caps, program,
                                           GlslStageSources{kVertex, kFragment, "", "void main() {}", ""}, mask));
    EXPECT_TRUE(scripted.driver.compiledSources.empty());
    EXPECT_EQ(scripted.driver.programsCreated, 0);
}

// The patched vertex text comes back empty and an empty text is an absent stage, so the fragment
// text is the one source that reaches the driver. The result of the call is left open here.
TEST(GlslCompileGLES, VertexTexturesWithoutVertexTextureUnitsDropTheVertexShader)
{
    ScriptedGlslLayer scripted;
    scripted.caps.gles.hasVertexTextures = 0;
    LogCapture log;
    uint32_t program = 0;
    int32_t mask = -1;
    CompileAndLinkGlslProgram(scripted.layer, scripted.caps, program,
                              GlslStageSources{"uniform sampler2D s; void main() { gl_Position = texture2D(s, "
                                               "vec2(0)); }",
                                               kFragment, "", "", ""},
                              mask);
    EXPECT_TRUE(log.Contains("GLES20: vprog textures are used, but not supported.\n"));
    ASSERT_EQ(scripted.driver.compiledSources.size(), 1u);
    EXPECT_EQ(scripted.driver.compiledSources[0].first, static_cast<GLenum>(GL_FRAGMENT_SHADER));
}

// The line is removed only when both conditions hold: an NVIDIA device and no vertex texture
// units. Its line end stays, so the lines behind it keep their numbers in driver messages.
TEST(GlslCompileGLES, ExternalImageExtensionLineGoesOnNvidiaWithoutVertexTextures)
{
    ScriptedGlslLayer scripted;
    GraphicsCaps& caps = scripted.caps;
    const char* const source = "#version 100\n#extension GL_OES_EGL_image_external : require\nvoid main() {}\n";
    caps.gles.hasVertexTextures = 0;
    EXPECT_EQ(Text(PatchGlslVertexSource(caps, source)), source);
    caps.gles.isNVIDIA = true;
    EXPECT_EQ(Text(PatchGlslVertexSource(caps, source)), "#version 100\n\nvoid main() {}\n");
    // Without a line end behind it the extension line runs to the end of the text.
    EXPECT_EQ(Text(PatchGlslVertexSource(caps, "#extension GL_OES_EGL_image_external : require")), "");
    caps.gles.hasVertexTextures = 1;
    EXPECT_EQ(Text(PatchGlslVertexSource(caps, source)), source);
}

// Three attributes meet a limit of two: the first two are bound, the third logs the error, and the
// mask keeps the -1 it was given. The link still goes ahead and decides the result.
TEST(GlslCompileGLES, TooManyVertexAttributesLeaveTheMaskAndStillLink)
{
    ScriptedGlslLayer scripted;
    scripted.caps.gles.maxAttributes = 2;
    LogCapture log;
    uint32_t program = 0;
    int32_t mask = -1;
    EXPECT_TRUE(CompileAndLinkGlslProgram(
        scripted.layer, scripted.caps, program,
        GlslStageSources{"in vec4 in_POSITION0; in vec3 in_NORMAL0; in vec2 in_TEXCOORD0; void main() {}", kFragment,
                         "", "", ""},
        mask));
    EXPECT_EQ(mask, -1);
    EXPECT_TRUE(log.Contains("Shader uses too many vertex attributes for this platform (max is 2)"));
    EXPECT_EQ(scripted.driver.boundAttributes.size(), 2u);
}

// The level decides whether a line is added, and highp support decides between highp and mediump.
TEST(GlslCompileGLES, DefaultPrecisionOnlyForGLESFragmentsWithoutOne)
{
    GraphicsCaps caps;
    const char* const plain = "#version 300 es\nout vec4 c;\nvoid main() { c = vec4(1); }\n";
    struct Case
    {
        int32_t level;
        bool highp;
        const char* source;
        const char* expected;
    };
    // In order: desktop GL stays untouched even with highp; the line goes behind the version
    // directive; mediump without highp support; a text with its own default is kept; extensions
    // and both comment styles count as preamble; an empty text still gets the line; an unclosed
    // comment runs to the end, so the line is appended there.
    const Case cases[] = {
        {kGLContextLevelGL45, true, plain, plain},
        {kGLContextLevelES30, true, plain,
         "#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { c = vec4(1); }\n"},
        {kGLContextLevelES20, false, "void main() {}", "precision mediump float;\nvoid main() {}"},
        {kGLContextLevelES30, true, "precision mediump float;\nvoid main() {}",
         "precision mediump float;\nvoid main() {}"},
        {kGLContextLevelES30, true, "#version 300 es\n#extension GL_EXT_a : enable\n// note\n/* block\n */ int x;",
         "#version 300 es\n#extension GL_EXT_a : enable\n// note\n/* block\n */ precision highp float;\nint x;"},
        {kGLContextLevelES30, true, "", "precision highp float;\n"},
        {kGLContextLevelES30, true, "/* never closed", "/* never closedprecision highp float;\n"},
    };
    for (const Case& c : cases)
    {
        caps.gles.level = c.level;
        caps.gles.hasHighpFragment = c.highp;
        EXPECT_EQ(Text(AddDefaultFloatPrecision(caps, c.source)), c.expected) << c.source;
    }
}

// The split is the offset where the precision line goes. Too early, it would come before #version,
// which GLSL requires ahead of other statements; too late, floats would be declared without a
// default.
TEST(GlslCompileGLES, SplitsThePreambleBeforeTheFirstDeclaration)
{
    struct Case
    {
        const char* source;
        size_t split;
    };
    // Third case: 2 spaces and a line end make 3, the directive 15 more, CR and LF reach 20. In
    // the fourth a block comment carries the directive over the line end, so the split falls
    // behind the comment and its space, at 21. Without a declaration the split is the text's
    // length.
    const Case cases[] = {
        {"", 0},
        {"int x;", 0},
        {"  \n#version 300 es\r\nint x;", 20},
        {"#define A /* a\n b */ int x;", 21},
        {"// only a comment", 17},
        {"#if 1", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitGlslPreamble(c.source), c.split) << c.source;
}

// Runs the tests on a Mesa ES 3.0 context with a 16 by 16 surface.
class GlslCompileGLESMesaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The caps are global, so values left by an earlier test are cleared before the context
        // starts.
        CleanupGraphicsCaps();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test uses a layer that
        // did not start.
        ASSERT_TRUE(m_Mesa->Start(kGLContextLevelES30, 16, 16, error)) << error;
    }
    void TearDown() override
    {
        m_Mesa.reset();
        CleanupGraphicsCaps();
    }
    std::unique_ptr<MesaCallLayerGLES> m_Mesa = std::make_unique<MesaCallLayerGLES>();
};

TEST_F(GlslCompileGLESMesaTest, BindsAttributesByNameAndLinks)
{
    uint32_t program = 0;
    int32_t mask = -1;
    ASSERT_TRUE(CompileAndLinkGlslProgram(m_Mesa->layer, GetGraphicsCaps(), program,
                                          GlslStageSources{kVertex, kFragment, "", "", ""}, mask));
    // Bits 0 and 5: the mask is numbered by channel, while the locations below are handed out in
    // sequence as 0 and 1.
    EXPECT_EQ(mask, 0x21);
    const GLEntryPointsGLES& gl = m_Mesa->layer.GL();
    EXPECT_EQ(gl.glGetAttribLocation(program, "in_POSITION0"), 0);
    EXPECT_EQ(gl.glGetAttribLocation(program, "in_TEXCOORD1"), 1);
    m_Mesa->layer.DeleteProgram(program);
}

// Reads the source back from the shader object, so the text compared is the one the driver
// received, and then checks that it compiles.
TEST_F(GlslCompileGLESMesaTest, PrecisionLineLandsBeforeTheFirstDeclaration)
{
    const char* const fragment = "#version 300 es\n#extension GL_OES_standard_derivatives : enable\n// colour\n"
                                 "out vec4 color;\nvoid main() { color = vec4(1); }\n";
    uint32_t shader = CompileGlslFragmentShader(m_Mesa->layer, GetGraphicsCaps(), fragment);
    char compiled[512] = {};
    m_Mesa->layer.GL().glGetShaderSource(shader, sizeof(compiled), nullptr, compiled);
    EXPECT_EQ(std::string(compiled), "#version 300 es\n#extension GL_OES_standard_derivatives : enable\n// colour\n"
                                     "precision highp float;\nout vec4 color;\nvoid main() { color = vec4(1); }\n");
    EXPECT_TRUE(m_Mesa->layer.CheckCompile(shader, 0));
    m_Mesa->layer.DeleteShader(shader);
}

// The fragment shader takes uv as vec3 while kVertex writes a vec2. Each text compiles alone, so
// the mismatch first shows at link time.
TEST_F(GlslCompileGLESMesaTest, RealLinkErrorPostsTheDriverLog)
{
    LogCapture log;
    uint32_t program = 0;
    int32_t mask = -1;
    const char* const fragment =
        "#version 300 es\nin vec3 uv;\nout vec4 color;\nvoid main() { color = vec4(uv, 1); }\n";
    EXPECT_FALSE(CompileAndLinkGlslProgram(m_Mesa->layer, GetGraphicsCaps(), program,
                                           GlslStageSources{kVertex, fragment, "", "", ""}, mask));
    EXPECT_EQ(program, kNoObject);
    bool found = false;
    for (const CapturedLogEntry& entry : log.GetEntries())
    {
        const std::string& message = entry.message;
        // The prefix is 26 characters and the closing line ends are 2, so a size above 28 proves
        // that driver text stands between them. The wording itself differs between drivers and is
        // not compared.
        if (message.rfind("-------- GLSL link error: ", 0) == 0 && message.size() > 28 &&
            message.substr(message.size() - 2) == "\n\n")
            found = true;
    }
    EXPECT_TRUE(found);
}
} // namespace
