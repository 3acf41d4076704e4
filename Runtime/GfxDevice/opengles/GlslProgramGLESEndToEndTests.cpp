// A GLSL program on the OpenGL ES device end to end on Mesa: created by CreateGpuProgram from a
// combined text, bound with its parameters, given values through SetShaderPropertiesCopied, and a
// triangle drawn into a render surface that reads back with the colour those values and the
// bound texture give. Setting the same values again costs no glUniform call and no upload.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VertexAttributesGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int32_t kSize = 16;
constexpr int32_t kFormatRGBA8 = 8;

const char* const kProgramText = R"(#version 300 es
#ifndef VORUN_RUNTIME_INSTANCING_ARRAY_SIZE
#define VORUN_RUNTIME_INSTANCING_ARRAY_SIZE 2
#endif
struct Inst { vec4 a; vec4 b; };
layout(std140) uniform VorunInstancingProps { vec4 _BlockColor; Inst inst[VORUN_RUNTIME_INSTANCING_ARRAY_SIZE]; };
uniform vec4 hlslcc_mtx4x4_Object[4];
uniform vec4 _Tint;
#ifdef VERTEX
in vec3 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    mat4 m = mat4(hlslcc_mtx4x4_Object[0], hlslcc_mtx4x4_Object[1], hlslcc_mtx4x4_Object[2], hlslcc_mtx4x4_Object[3]);
    uv = in_TEXCOORD0;
    gl_Position = m * vec4(in_POSITION0, 1.0) + (inst[0].a + inst[1].b) * 0.0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _Second;
in vec2 uv;
out vec4 color;
void main()
{
    color = _Tint * texture(_MainTex, uv) + texture(_Second, uv) + _BlockColor + (inst[0].b + inst[1].a) * 0.0;
}
#endif
)";

using GetUniformfv = void(GL_APIENTRY*)(GLuint, GLint, GLfloat*);

uint32_t MakeTexture(CallLayerGLES& layer, const std::array<uint8_t, 4>& texel)
{
    const GLEntryPointsGLES& gl = layer.GL();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    layer.BindTexture(0, name, GL_TEXTURE_2D);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

size_t CountUniformCalls(const ScriptedGLDriver& driver)
{
    size_t count = 0;
    for (const ScriptedGLCall& call : driver.GetCalls())
    {
        if (call.name.rfind("glUniform", 0) == 0)
            ++count;
    }
    return count;
}

TEST(GlslProgramGLESEndToEnd, ValuesReachGLAndTheDrawnTriangle)
{
    MesaGfxDeviceGLES mesa;
    ASSERT_TRUE(mesa.Start());
    GfxDeviceGLES& device = *mesa.device;
    CallLayerGLES& layer = device.GetCallLayer();
    GetGraphicsCaps().hasInstancing = true;

    dynamic_array<uint8_t> source;
    source.assign(reinterpret_cast<const uint8_t*>(kProgramText),
                  reinterpret_cast<const uint8_t*>(kProgramText) + std::strlen(kProgramText));
    GpuProgramCreationRecord record;
    PropertyNameSet names;
    record.propertyNames = &names;
    GpuProgram* made = device.CreateGpuProgram(4, source, record);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsSupported());
    auto* program = static_cast<GlslGpuProgramGLES*>(made);
    ASSERT_NE(record.parameters, nullptr);
    const GpuProgramParameters& params = *record.parameters;
    EXPECT_EQ(record.channelMask, 0x11);
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(params.GetConstantBuffers()[0].type, kConstantBufferPerInstance);
    EXPECT_EQ(params.GetTextureParams().size(), 2u);

    // Bind it as a pass does, then set the values.
    ShaderPropertySheet none;
    dynamic_array<uint8_t> noValues;
    params.PrepareValues(none, noValues);
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, made};
    const GpuProgramParameters* lists[kShaderTypeCount] = {nullptr, &params};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, noValues.data()};
    device.SetShadersThreadable(programs, lists, buffers);
    ASSERT_EQ(device.GetBoundProgram(), program);

    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    sheet.SetVector(FastPropertyName("_BlockColor"), Vector4f(0.0f, 0.0f, 0.25f, 0.0f));
    Matrix4x4f identity;
    for (int i = 0; i < 16; ++i)
        identity[i] = i % 5 == 0 ? 1.0f : 0.0f;
    sheet.SetMatrix(FastPropertyName("_Object"), identity);
    device.SetShaderPropertiesCopied(sheet);

    // A surface to draw into, the two textures on units 0 and 1, a triangle covering it all.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(900), kSize, kSize, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(color.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color.object, nullptr);
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, kSize, kSize});
    uint32_t mainTex = MakeTexture(layer, {255, 128, 0, 255});
    uint32_t second = MakeTexture(layer, {0, 0, 0, 0});
    layer.BindTexture(0, mainTex, GL_TEXTURE_2D);
    layer.BindTexture(1, second, GL_TEXTURE_2D);
    // Clockwise: the device's front faces.
    const float vertices[] = {-1, -1, 0, 0, 0, -1, 3, 0, 0, 1, 3, -1, 0, 1, 0};
    GfxBufferDesc desc{};
    desc.size = sizeof(vertices);
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertexBuffer = device.CreateBuffer(desc, vertices, 0);
    ASSERT_NE(vertexBuffer, nullptr);
    VertexChannelLayout channels{};
    channels.channels[0] = ChannelInfo{0, 0, 0, 3};
    channels.channels[4] = ChannelInfo{0, 12, 0, 2};
    const VertexStreamGLES stream{vertexBuffer, 20};

    const auto draw = [&]
    {
        program->ApplyForDraw(device.GetParameterGeneration(), params, device.GetConstantBufferSizeSetting());
        BindVertexAttributes(layer, device, GetGraphicsCaps().gles.maxAttributes,
                             static_cast<uint32_t>(program->GetVertexChannelMask()), channels, &stream, 1, 0, 0);
        device.BeforeDrawCall();
        layer.DrawArrays(0, 0, 3, 1);
    };
    draw();
    EXPECT_TRUE(layer.CheckErrors("GLSL end-to-end draw", "", 0));

    // Loose uniforms in GL, the block's bytes in its buffer.
    const auto getUniform = reinterpret_cast<GetUniformfv>(LookupGLFunction("glGetUniformfv"));
    ASSERT_NE(getUniform, nullptr);
    const GLuint glProgram = program->GetGLProgram();
    float tint[4] = {};
    getUniform(glProgram, layer.GL().glGetUniformLocation(glProgram, "_Tint"), tint);
    EXPECT_EQ(tint[0], 0.5f);
    EXPECT_EQ(tint[3], 1.0f);
    float row[4] = {};
    getUniform(glProgram, layer.GL().glGetUniformLocation(glProgram, "hlslcc_mtx4x4_Object[1]"), row);
    EXPECT_EQ(row[1], 1.0f);
    const UniformBufferStoreGLES& store = device.GetDeviceState().uniformBuffers;
    const int32_t entry = store.Find(params.GetConstantBuffers()[0].Key());
    ASSERT_GE(entry, 0);
    const DataBufferGLES* blockBuffer = store.GetEntry(entry).buffer;
    ASSERT_NE(blockBuffer, nullptr);
    const int32_t kind = GetBufferTargetKindForUsage(blockBuffer->GetUsage());
    float blockColor[4] = {};
    const void* mapped = layer.MapBufferRange(blockBuffer->GetName(), kind, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(blockColor, mapped, sizeof(blockColor));
    layer.UnmapBuffer(blockBuffer->GetName(), kind);
    EXPECT_EQ(blockColor[2], 0.25f);

    std::array<uint8_t, 4> pixel{};
    layer.BindFramebuffer(1, device.GetFramebuffer().GetBoundHandle());
    layer.GL().glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    const std::array<int, 4> expected = {128, 64, 64, 255};
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(pixel[static_cast<size_t>(c)] - expected[static_cast<size_t>(c)]), 2) << "channel " << c;
    EXPECT_TRUE(layer.CheckErrors("GLSL end to end", "", 0));

    // The same values again: no glUniform call, no buffer upload.
    mesa.Record();
    device.SetShaderPropertiesCopied(sheet);
    draw();
    EXPECT_EQ(CountUniformCalls(*mesa.driver), 0u);
    EXPECT_EQ(mesa.driver->CountCalls("glBufferSubData") + mesa.driver->CountCalls("glBufferData") +
                  mesa.driver->CountCalls("glMapBufferRange"),
              0u);
    // A changed value is sent once.
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 1, 1, 1));
    device.SetShaderPropertiesCopied(sheet);
    draw();
    EXPECT_EQ(CountUniformCalls(*mesa.driver), 1u);

    // Destroying the bound program leaves none bound.
    device.DestroyGpuProgram(made);
    EXPECT_EQ(device.GetBoundProgram(), nullptr);
    EXPECT_EQ(device.GetBoundParameters(), nullptr);
    EXPECT_FALSE(device.IsShaderActive(kShaderVertex));
    layer.DeleteTexture(mainTex);
    layer.DeleteTexture(second);
    device.DeleteBuffer(vertexBuffer);
    GfxRenderTargetSetup back;
    InitRenderTargetSetup(back, device.GetBackBufferColorSurface().object, device.GetBackBufferDepthSurface().object);
    device.SetRenderTargets(back);
    device.DestroyRenderSurface(color);
}

TEST(GlslProgramGLESEndToEnd, InstancingVariantsAreRealProgramsWithTheirOwnLocations)
{
    MesaGfxDeviceGLES mesa;
    ASSERT_TRUE(mesa.Start());
    GfxDeviceGLES& device = *mesa.device;
    GetGraphicsCaps().hasInstancing = true;
    dynamic_array<uint8_t> source;
    source.assign(reinterpret_cast<const uint8_t*>(kProgramText),
                  reinterpret_cast<const uint8_t*>(kProgramText) + std::strlen(kProgramText));
    GpuProgramCreationRecord record;
    GpuProgram* made = device.CreateGpuProgram(4, source, record);
    ASSERT_NE(made, nullptr);
    auto* program = static_cast<GlslGpuProgramGLES*>(made);
    const uint32_t first = program->GetGLProgram();
    EXPECT_TRUE(program->SelectInstancingVariant(8));
    EXPECT_TRUE(program->SelectInstancingVariant(4));
    EXPECT_TRUE(program->SelectInstancingVariant(8));
    EXPECT_EQ(program->GetVariantCount(), 3u);
    const GLuint eight = program->GetGLProgram();
    EXPECT_NE(eight, first);
    GLint blockSize = 0;
    device.GetCallLayer().GL().glGetActiveUniformBlockiv(eight, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
    EXPECT_EQ(blockSize, 16 + 8 * 32);
    const GlslProgramVariant& variant = program->GetCurrentVariant();
    ASSERT_EQ(variant.locations.size(), record.parameters->GetValueParams().size());
    for (size_t i = 0; i < variant.locations.size(); ++i)
        EXPECT_GE(variant.locations[i], 0);
    GLint unit = -1;
    device.GetCallLayer().GL().glGetUniformiv(eight, device.GetCallLayer().GL().glGetUniformLocation(eight, "_Second"),
                                              &unit);
    EXPECT_EQ(unit, 1);
    device.DestroyGpuProgram(made);
}
} // namespace
