/*
 * Checks how a combined GLSL text becomes GL programs, using a scripted driver that records calls
 * and returns preset reflection data. Two tests call the text helpers directly: stage splitting,
 * clip distance parsing and insertion of the instancing define. The others build whole programs
 * through ScriptedProgram, whose driver fields and caps have to be set before Make, because
 * compiling, linking and reflection happen in the program's constructor. Afterwards they read the
 * driver's counters, the captured output and the program's own state.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslLayer.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GlslGpuProgramGLESTests
{

namespace
{
// Built from pointer and length, so a comparison covers the whole text and would not stop early at
// an embedded zero byte.
std::string Text(const EngineString& text) { return std::string(text.c_str(), text.size()); }

// The #ifndef lets a define placed ahead of it win over the default of 2. That guard is what
// allows one text to be compiled again for other array sizes.
const char* const kGuarded =
    "#version 300 es\n#ifndef VORUN_RUNTIME_INSTANCING_ARRAY_SIZE\n#define "
    "VORUN_RUNTIME_INSTANCING_ARRAY_SIZE 2\n#endif\n"
    "#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n";
const char* const kPlain = "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";

// Tests declare this before the program they make, so the program is destroyed first and can still
// delete its GL objects through the layer.
struct ScriptedProgram
{
    std::unique_ptr<GlslGpuProgramGLES> Make(const char* source, const EngineString* name = nullptr)
    {
        // Only the pointer is stored, and it is set before construction because failure messages
        // printed by the constructor use the name.
        record.shaderName = name;
        return std::make_unique<GlslGpuProgramGLES>(scripted.layer, scripted.state, scripted.caps, source, record);
    }
    ScriptedGlslLayer scripted;
    GpuProgramCreationRecord record;
};

TEST(GlslGpuProgramGLES, SplitsStagesFromTheCommonText)
{
    // The FRAGMENT block holds a nested #if, so the splitter has to pair each #endif with its own
    // opening line instead of ending the block at the first one.
    const GlslProgramStages stages =
        SplitGlslProgramStages("#version 300 es\n#ifdef VERTEX\nvoid v() {}\n#endif\n#ifdef HULL\n\n#endif\n"
                               "#ifdef FRAGMENT\n#if 1\nvoid f() {}\n#endif\n#endif\n");
    // Each stage is the common text (what the blocks left) followed by its block's body, trimmed.
    EXPECT_EQ(Text(stages.stages[kGlslStageVertex]), "#version 300 es\n\nvoid v() {}");
    EXPECT_EQ(Text(stages.stages[kGlslStageFragment]), "#version 300 es\n\n#if 1\nvoid f() {}\n#endif");
    // The HULL block exists but is blank once trimmed. It counts as no stage at all, not as a
    // stage made of the common text alone.
    EXPECT_TRUE(stages.stages[kGlslStageHull].empty());
    EXPECT_TRUE(stages.stages[kGlslStageGeometry].empty());
    EXPECT_TRUE(stages.stages[kGlslStageDomain].empty());
}

TEST(GlslGpuProgramGLES, ClipDistanceNumbersAndInstancingDefines)
{
    struct Case
    {
        const char* source;
        uint32_t mask;
    };
    // The numbers of all matches combine, 1 and 6 giving 7. A name without digits contributes 0,
    // and a number too large for 32 bits ends at all ones.
    const Case cases[] = {
        {"", 0},
        {"HLSLcc_ClipDistances_1 x HLSLcc_ClipDistances_6", 7},
        {"HLSLcc_ClipDistances_", 0},
        {"HLSLcc_ClipDistances_99999999999999999999", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseGlslClipDistanceMask(c.source), c.mask) << c.source;
    // The second argument is a position in the text. For the two-character "ab", both -1 and 5 lie
    // outside it, and the text comes back unchanged.
    EXPECT_EQ(Text(InsertInstancingArraySize("ab#ifndef", 2, 8)),
              "ab#define VORUN_RUNTIME_INSTANCING_ARRAY_SIZE 8\n#ifndef");
    EXPECT_EQ(Text(InsertInstancingArraySize("ab", -1, 8)), "ab");
    EXPECT_EQ(Text(InsertInstancingArraySize("ab", 5, 8)), "ab");
}

TEST(GlslGpuProgramGLES, BuildsOneVariantPerInstancingSizeOnlyWithTheGuard)
{
    ScriptedProgram made;
    std::unique_ptr<GlslGpuProgramGLES> program = made.Make(kGuarded);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(program->GetImplementation(), GlslGpuProgramGLES::kImplementationGlsl);
    EXPECT_EQ(program->GetStage(), kGpuProgramStageVertexAndFragment);
    EXPECT_EQ(program->GetVertexChannelMask(), 1);
    EXPECT_EQ(made.record.channelMask, 1);
    ASSERT_NE(made.record.parameters, nullptr);
    ScriptedGlslDriver& driver = made.scripted.driver;
    // The result tells whether the current variant changed. 8 and 4 each build a program, the
    // second 8 switches back to an existing one, and the last 8 is already current. With the
    // initial variant that makes three programs.
    EXPECT_TRUE(program->SelectInstancingVariant(8));
    EXPECT_TRUE(program->SelectInstancingVariant(4));
    EXPECT_TRUE(program->SelectInstancingVariant(8));
    EXPECT_FALSE(program->SelectInstancingVariant(8));
    EXPECT_EQ(program->GetVariantCount(), 3u);
    EXPECT_EQ(driver.programsCreated, 3);
    EXPECT_EQ(program->GetCurrentVariant().instancingArraySize, 8u);
    // Three programs of two stages each give six sources, so index 2 is the first stage compiled
    // for size 8.
    ASSERT_EQ(driver.compiledSources.size(), 6u);
    EXPECT_NE(driver.compiledSources[2].second.find("#define VORUN_RUNTIME_INSTANCING_ARRAY_SIZE 8\n#ifndef "
                                                    "VORUN_RUNTIME_INSTANCING_ARRAY_SIZE"),
              std::string::npos);
    // Size 0 is a switch too, but it builds nothing: the deletion count below is still three.
    EXPECT_TRUE(program->SelectInstancingVariant(0));
    program.reset();
    EXPECT_EQ(driver.programsDeleted, 3);

    ScriptedProgram plain;
    std::unique_ptr<GlslGpuProgramGLES> unguarded = plain.Make(kPlain);
    // Without the guard there is no place for a define, so the request is refused and the single
    // program stays current.
    EXPECT_FALSE(unguarded->SelectInstancingVariant(8));
    EXPECT_EQ(unguarded->GetVariantCount(), 1u);
    EXPECT_EQ(plain.scripted.driver.programsCreated, 1);
}

TEST(GlslGpuProgramGLES, FailuresLeaveItUnsupportedWithTheShadersName)
{
    const EngineString name("Mine");
    struct Case
    {
        const EngineString* name;
        int32_t maxTextureUnits;
        GLint linkStatus;
        const char* console;
    };
    // The first two rows fail at linking, the third links but has two samplers for one unit, and
    // the last fits two samplers into two units and prints nothing.
    const Case cases[] = {
        {nullptr, 16, 0, "Note: Creation of internal variant of shader '<unknown>' failed.\n"},
        {&name, 16, 0, "Note: Creation of internal variant of shader 'Mine' failed.\n"},
        {nullptr, 1, 1,
         "Warning: Shader '<unknown>' exceeds the number of texture image units, marking as unsupported.\n"},
        {&name, 2, 1, ""},
    };
    for (const Case& c : cases)
    {
        ScriptedProgram made;
        made.scripted.caps.maxTextureUnits = c.maxTextureUnits;
        made.scripted.driver.linkStatus = c.linkStatus;
        made.scripted.driver.uniforms = {{"_A", GL_SAMPLER_2D, 1, 0, -1, -1}, {"_B", GL_SAMPLER_2D, 1, 1, -1, -1}};
        LogCapture log;
        // Capturing has to begin before Make, since the messages are printed during construction.
        ConsoleCapture console;
        std::unique_ptr<GlslGpuProgramGLES> program = made.Make(kPlain, c.name);
        const std::string printed = console.GetText();
        if (c.console[0] != '\0')
            EXPECT_NE(printed.find(c.console), std::string::npos) << printed;
        else
            EXPECT_TRUE(printed.find("Note:") == std::string::npos && printed.find("Warning:") == std::string::npos);
        EXPECT_EQ(program->IsSupported(), c.console[0] == '\0') << c.console;
        // Being unsupported and having no variants are separate states: the program with too many
        // samplers linked, so it keeps its variant.
        EXPECT_EQ(program->HasVariants(), c.linkStatus == 1);
    }
    ScriptedProgram empty;
    // An empty text counts as supported although no GL program is created for it.
    EXPECT_TRUE(empty.Make("")->IsSupported());
    EXPECT_EQ(empty.scripted.driver.programsCreated, 0);
}

TEST(GlslGpuProgramGLES, GeometryInputTypesMapToPrimitives)
{
    struct Case
    {
        GLint input;
        int32_t primitive;
    };
    // A primitive of -1 marks an input type that the program must reject.
    const Case cases[] = {
        {GL_POINTS, 5},    {GL_LINES, 3},          {GL_LINE_STRIP, 4},
        {GL_TRIANGLES, 0}, {GL_TRIANGLE_STRIP, 1}, {GL_LINES_ADJACENCY, -1},
    };
    // HULL is present without DOMAIN, so the two HasStage checks below can tell the stages apart.
    const char* const source = "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef GEOMETRY\nvoid main() {}\n#endif\n"
                               "#ifdef HULL\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
    for (const Case& c : cases)
    {
        ScriptedProgram made;
        made.scripted.caps.gles.level = kGLContextLevelES31AEP;
        made.scripted.caps.shaderCapabilityBits |= 0x1000 | 0x20000;
        made.scripted.driver.geometryInputType = c.input;
        // The patch vertex count is expected to be this value as reported by the driver, not
        // something read from the text.
        made.scripted.driver.tessellationOutputVertices = 4;
        LogCapture log;
        ConsoleCapture console;
        std::unique_ptr<GlslGpuProgramGLES> program = made.Make(source);
        EXPECT_EQ(program->IsSupported(), c.primitive >= 0);
        if (c.primitive < 0)
        {
            EXPECT_TRUE(
                log.Contains("GLSL shader program has a geometry shader with unsupported primitive input type"));
            continue;
        }
        EXPECT_EQ(program->GetGeometryInputPrimitive(), c.primitive);
        EXPECT_EQ(program->GetPatchVertexCount(), 4);
        EXPECT_TRUE(program->HasStage(kGlslStageHull));
        EXPECT_FALSE(program->HasStage(kGlslStageDomain));
    }
}
} // namespace

} // namespace GlslGpuProgramGLESTests
