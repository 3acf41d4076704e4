/*
 * Checks reflection from two sides. The Mesa tests compile real GLSL, make the program current and
 * compare the reflected parameters with the layout the shader text dictates. The scripted tests
 * hand the reflection a made-up list of blocks and uniforms, which allows malformed names and
 * reporting orders that a compiler would hardly produce. The Mesa tests work on the shared
 * graphics caps, so they clean them up before and after, and they delete the program before the
 * context goes away.
 */
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"

#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslLayer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GlslReflectionGLESTests
{

namespace
{
using ValueParameter = GpuProgramParameters::ValueParameter;

// Returns a pointer into params, valid only while that array is unchanged, or null when no
// parameter has the name.
const ValueParameter* FindValue(const dynamic_array<ValueParameter>& params, const char* name)
{
    const FastPropertyName id(name);
    for (const ValueParameter& param : params)
    {
        if (param.name == id)
            return &param;
    }
    return nullptr;
}

// In std140, pad lies at 0 and inst at 16 with 32 bytes per element, so the block takes 16 + 2 *
// 32 = 80 bytes. M is one matrix of 4 vectors, N two matrices in 8, and K a plain array. main
// reads every uniform, because the linker may drop an unused loose one and GL would then not
// report it.
const char* const kVertex = R"(#version 300 es
struct Inst { vec4 a; vec4 b; };
layout(std140) uniform VorunInstancingProps { vec4 pad; Inst inst[2]; };
layout(std140) uniform Other { vec4 x; };
uniform vec4 hlslcc_mtx4x4M[4];
uniform vec4 hlslcc_mtx4x4N[8];
uniform vec4 K[4];
in vec4 in_POSITION0;
void main()
{
    mat4 m = mat4(hlslcc_mtx4x4M[0], hlslcc_mtx4x4M[1], hlslcc_mtx4x4M[2], hlslcc_mtx4x4M[3]);
    vec4 n = vec4(0);
    for (int i = 0; i < 8; ++i) n += hlslcc_mtx4x4N[i];
    vec4 k = K[0] + K[1] + K[2] + K[3];
    gl_Position = m * in_POSITION0 + n + k + pad + x + inst[0].a + inst[0].b + inst[1].a + inst[1].b;
}
)";
const char* const kFragment = R"(#version 300 es
uniform sampler2D _A;
uniform sampler2D _B;
out vec4 color;
void main() { color = texture(_A, vec2(0)) + texture(_B, vec2(1)); }
)";

TEST(GlslReflectionGLESMesa, ReadsMatricesArraysStructsBlocksAndSamplers)
{
    CleanupGraphicsCaps();
    auto mesa = std::make_unique<MesaCallLayerGLES>();
    std::string error;
    ASSERT_TRUE(mesa->Start(kGLContextLevelES30, 16, 16, error)) << error;
    GraphicsCaps& caps = GetGraphicsCaps();
    // Without this bit the members of inst would only cause warnings, and the empty log expected
    // below would fail.
    caps.shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    CallLayerGLES& layer = mesa->layer;
    uint32_t program = 0;
    int32_t mask = -1;
    ASSERT_TRUE(
        CompileAndLinkGlslProgram(layer, caps, program, GlslStageSources{kVertex, kFragment, "", "", ""}, mask));
    layer.UseProgram(program, false);

    // Starts after compiling and linking, so only messages of the reflection are counted.
    LogCapture log;
    GpuProgramParameters params;
    PropertyNameSet names;
    ReflectGlslProgram(layer, caps, program, params, &names, nullptr, 0);
    EXPECT_EQ(log.GetCount(), 0u);

    const dynamic_array<ValueParameter>& loose = params.GetValueParams();
    const ValueParameter* m = FindValue(loose, "M");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rowCount, 4);
    EXPECT_EQ(m->columnCount, 4);
    EXPECT_EQ(m->arraySize, 1);
    EXPECT_EQ(m->flags, 3);
    const ValueParameter* n = FindValue(loose, "N");
    ASSERT_NE(n, nullptr);
    // 8 vectors divided by 4 columns.
    EXPECT_EQ(n->arraySize, 2);
    const ValueParameter* k = FindValue(loose, "K");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->arraySize, 4);
    EXPECT_EQ(k->columnCount, 4);
    EXPECT_EQ(k->index, layer.GL().glGetUniformLocation(program, "K"));

    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    // The driver chooses the order of the blocks, so they are told apart by name.
    const auto& instancing = buffers[0].name == FastPropertyName("VorunInstancingProps") ? buffers[0] : buffers[1];
    const auto& other = &instancing == &buffers[0] ? buffers[1] : buffers[0];
    EXPECT_EQ(instancing.type, kConstantBufferPerInstance);
    EXPECT_EQ(other.type, kConstantBufferOrdinary);
    EXPECT_EQ(instancing.size, 80);
    ASSERT_EQ(instancing.structParams.size(), 1u);
    const GpuProgramParameters::StructParameter& inst = instancing.structParams[0];
    EXPECT_EQ(inst.name, FastPropertyName("inst"));
    // Start and stride come from inst[0].a at 16 and inst[1].a at 48: 48 - 16 = 32. The members of
    // inst[1] only raise the array size to 2.
    EXPECT_EQ(inst.index, 16);
    EXPECT_EQ(inst.structSize, 32);
    EXPECT_EQ(inst.arraySize, 2);
    ASSERT_EQ(inst.members.size(), 2u);
    // Member offsets count from the start of the struct: b lies at 32 in the block, which is 32 -
    // 16 = 16 here.
    EXPECT_EQ(inst.members[0].offset, 0);
    EXPECT_EQ(inst.members[1].offset, 16);
    ASSERT_NE(FindValue(instancing.valueParams, "pad"), nullptr);
    EXPECT_EQ(FindValue(instancing.valueParams, "pad")->index, 0);

    const std::vector<GpuProgramParameters::TextureParameter>& textures = params.GetTextureParams();
    ASSERT_EQ(textures.size(), 2u);
    for (int32_t unit = 0; unit < 2; ++unit)
    {
        EXPECT_EQ(textures[static_cast<size_t>(unit)].index, unit);
        EXPECT_EQ(textures[static_cast<size_t>(unit)].samplerIndex, -1);
        // Either sampler may be listed first, so the test takes the name found at this unit and
        // reads the value actually set in the program.
        const char* name = textures[static_cast<size_t>(unit)].name == FastPropertyName("_A") ? "_A" : "_B";
        GLint set = -1;
        layer.GL().glGetUniformiv(program, layer.GL().glGetUniformLocation(program, name), &set);
        EXPECT_EQ(set, unit);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), FastPropertyName("K").index), names.end());
    layer.DeleteProgram(program);
    mesa.reset();
    CleanupGraphicsCaps();
}

TEST(GlslReflectionGLESMesa, StorageBuffersAndAtomicCountersAtES31)
{
    CleanupGraphicsCaps();
    auto mesa = std::make_unique<MesaCallLayerGLES>();
    std::string error;
    ASSERT_TRUE(mesa->Start(kGLContextLevelES31, 16, 16, error)) << error;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The reflection looks at storage blocks and atomic buffers only with this bit, so the test
    // has no meaning without it.
    ASSERT_NE(caps.shaderCapabilityBits & 0x4000u, 0u);
    CallLayerGLES& layer = mesa->layer;
    const char* const vertex = "#version 310 es\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n";
    // The counter's name without its suffix is "hits", which matches no storage block. It must
    // therefore show up as a buffer of its own and not as the counter of Data.
    const char* const fragment = R"(#version 310 es
precision highp float;
layout(std430, binding = 2) buffer Data { vec4 values[]; };
layout(binding = 1, offset = 4) uniform atomic_uint hits_counter;
out vec4 color;
void main() { color = values[atomicCounterIncrement(hits_counter)]; }
)";
    uint32_t program = 0;
    int32_t mask = -1;
    ASSERT_TRUE(CompileAndLinkGlslProgram(layer, caps, program, GlslStageSources{vertex, fragment, "", "", ""}, mask));
    layer.UseProgram(program, false);
    GpuProgramParameters params;
    ReflectGlslProgram(layer, caps, program, params, nullptr, nullptr, 0);
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    ASSERT_EQ(buffers.size(), 2u);
    // Storage buffers come before unmatched counters. Data has no counter, hence -1 in extra0; for
    // hits, extra0 holds the binding and extra1 the byte offset of the counter.
    EXPECT_EQ(buffers[0].name, FastPropertyName("Data"));
    EXPECT_EQ(buffers[0].index, 2);
    EXPECT_EQ(buffers[0].extra0, -1);
    EXPECT_EQ(buffers[1].name, FastPropertyName("hits"));
    EXPECT_EQ(buffers[1].index, -1);
    EXPECT_EQ(buffers[1].extra0, 1);
    EXPECT_EQ(buffers[1].extra1, 4);
    layer.DeleteProgram(program);
    mesa.reset();
    CleanupGraphicsCaps();
}

TEST(GlslReflectionGLES, SkipsUniformsItCannotUseWithTheirMessages)
{
    struct Case
    {
        ScriptedGlslUniform uniform;
        const char* message;
    };
    // The numbers of a uniform are its array size, location, block index and offset. A loose
    // uniform has a location and no block; a block member has location -1. The index 2147483647
    // would overflow when 1 is added, so it must be refused before that. The last case fails
    // because the script holds no s[1].m to measure the stride with.
    const Case cases[] = {
        {{"K", GL_FLOAT_VEC4, 4, 1, -1, -1}, "GLSL: unsupported array parameter 'K'"},
        {{"hlslcc_mtx4", GL_FLOAT_VEC4, 4, 1, -1, -1}, "GLSL: Invalid matrix dimensions in shader!"},
        {{"hlslcc_mtx4x", GL_FLOAT_VEC4, 4, 1, -1, -1}, "GLSL: Invalid matrix dimensions in shader!"},
        {{"hlslcc_mtx5x4M", GL_FLOAT_VEC4, 4, 1, -1, -1}, "GLSL: Invalid matrix dimensions in shader!"},
        {{"hlslcc_mtx4x4M", GL_FLOAT_VEC3, 4, 1, -1, -1}, "GLSL: Invalid type in hlslcc vectorized matrix"},
        {{"s[0].m", GL_FLOAT_VEC4, 1, 1, -1, -1},
         "GLSL: struct parameter 's[0].m' resides outside of a uniform block."},
        {{"s[0].t[1].m", GL_FLOAT_VEC4, 1, -1, 0, 0},
         "GLSL: struct parameter 's[0].t[1].m' has nested arrays. Ignoring."},
        {{"s[x].m", GL_FLOAT_VEC4, 1, -1, 0, 0},
         "GLSL: array index of struct parameter 's[x].m' cannot be recognized. Ignoring."},
        {{"s[1].m", GL_FLOAT_VEC4, 1, -1, 0, 16}, "GLSL: unexpected struct parameter 's[1].m'."},
        {{"s[2147483647].m", GL_FLOAT_VEC4, 1, -1, 0, 16},
         "GLSL: array index of struct parameter 's[2147483647].m' cannot be recognized. Ignoring."},
        {{"s[0].m", GL_FLOAT_VEC4, 1, -1, 0, 0}, "GLSL: Cannot determine the struct size for 's'."},
    };
    // Each case gets a fresh driver with a single uniform, so the message can come from no other
    // one. Block B is still added as constant buffer 0, which makes the access to its struct list
    // valid.
    for (const Case& c : cases)
    {
        ScriptedGlslLayer scripted;
        scripted.driver.blocks = {{"B", 64}};
        scripted.driver.uniforms = {c.uniform};
        LogCapture log;
        GpuProgramParameters params;
        ReflectGlslProgram(scripted.layer, scripted.caps, 1, params, nullptr, nullptr, 0);
        EXPECT_TRUE(log.Contains(c.message)) << c.uniform.name;
        EXPECT_TRUE(params.GetValueParams().empty()) << c.uniform.name;
        EXPECT_TRUE(params.GetConstantBuffers()[0].structParams.empty()) << c.uniform.name;
    }
    // Without the instancing support struct members are only warned about.
    ScriptedGlslLayer scripted;
    scripted.caps.shaderCapabilityBits &= ~GraphicsCaps::kShaderCapabilityInstancing;
    scripted.driver.blocks = {{"B", 64}};
    scripted.driver.uniforms = {{"s[0].m", GL_FLOAT_VEC4, 1, -1, 0, 0}};
    LogCapture log;
    GpuProgramParameters params;
    ReflectGlslProgram(scripted.layer, scripted.caps, 1, params, nullptr, nullptr, 0);
    // The uniform is dropped at the instancing check, so the missing s[1].m adds no second
    // message.
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "GLSL: ignoring struct parameter 's[0].m'.");
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeWarning);
}

TEST(GlslReflectionGLES, StructOffsetMovesDownWhenALaterMemberComesFirst)
{
    ScriptedGlslLayer scripted;
    scripted.driver.blocks = {{"B", 96}};
    // b comes first, so the struct starts at 32 with a stride of 64 - 32 = 32. Then a at 16 moves
    // the start down by 16 and b's offset up to 16. The sampler stands at index 4, which is the
    // value expected in the uniform list.
    scripted.driver.uniforms = {
        {"s[0].b", GL_FLOAT_VEC4, 1, -1, 0, 32},
        {"s[0].a", GL_FLOAT_VEC4, 1, -1, 0, 16},
        {"s[1].b", GL_FLOAT_VEC4, 1, -1, 0, 64},
        {"s[1].a", GL_FLOAT_VEC4, 1, -1, 0, 48},
        {"hlslcc_zcmp_Shadow", GL_SAMPLER_2D_SHADOW, 1, 5, -1, -1},
        {"gl_Internal", GL_FLOAT, 1, 6, -1, -1},
    };
    GpuProgramParameters params;
    GlslUniformList list;
    ReflectGlslProgram(scripted.layer, scripted.caps, 1, params, nullptr, &list, 0);
    const GpuProgramParameters::StructParameter& s = params.GetConstantBuffers()[0].structParams.at(0);
    EXPECT_EQ(s.index, 16);
    EXPECT_EQ(s.structSize, 32);
    EXPECT_EQ(s.arraySize, 2);
    ASSERT_EQ(s.members.size(), 2u);
    EXPECT_EQ(s.members[0].name, FastPropertyName("b"));
    EXPECT_EQ(s.members[0].offset, 16);
    EXPECT_EQ(s.members[1].offset, 0);
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].name, FastPropertyName("_Shadow"));
    ASSERT_EQ(list.samplers.size(), 1u);
    EXPECT_EQ(list.samplers[0], 4);
    // One sampler was given a unit; gl_Internal is skipped by its prefix.
    EXPECT_EQ(scripted.driver.samplerUnits.size(), 1u);
}
} // namespace

} // namespace GlslReflectionGLESTests
