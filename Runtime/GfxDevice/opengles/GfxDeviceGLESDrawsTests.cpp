// The OpenGL ES device's draw path on Mesa: vertex declarations, DrawBuffers into a render
// surface read back against its expected image, the statistics, the base-vertex fallback, the
// attribute limit, stereo instancing, stereo targets and stereo constants.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneTestGLES.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using GfxDeviceGLESDrawTest = DrawSceneTestGLES;

// The same layout must give back the very pointer the fixture holds, since declarations are
// compared by address.
TEST_F(GfxDeviceGLESDrawTest, DeclarationsAreOnePerLayout)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    VertexChannelLayout layout = DrawSceneLayoutGLES();
    EXPECT_EQ(device.GetVertexDeclaration(layout), m_Declaration);
    // One different offset is enough to make another layout, and so another declaration.
    layout.channels[3].offset = 4;
    VertexDeclaration* moved = device.GetVertexDeclaration(layout);
    EXPECT_NE(moved, m_Declaration);
    EXPECT_EQ(static_cast<VertexDeclarationGLES*>(moved)->GetLayout(), layout);
    // Stream use follows from the channels of the layout: the scene reads streams 0 and 1, so
    // stream 2 stays unused.
    EXPECT_TRUE(moved->IsStreamUsed(1));
    EXPECT_FALSE(moved->IsStreamUsed(2));
}

TEST_F(GfxDeviceGLESDrawTest, TwoRangesDrawTheExpectedImageAndCountTheirStatistics)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    // The counters add up over draws, so they are cleared to leave only the two ranges below.
    device.ResetFrameStats();
    DrawTwoRanges();
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("draw test", "", 0));
    EXPECT_TRUE(MatchesExpectedImageGLES("gles-draw-two-ranges", kDrawSceneSize, kDrawSceneSize, ReadTarget(), 2));
    const GfxFrameDrawStats& stats = device.GetFrameStats().draw;
    // Both ranges go through one DrawBuffers call, hence two draw calls but one batch. Triangles
    // and vertices are sums over the ranges, with an instance count of 0 counted as one.
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.batchedDrawCalls, 1);
    EXPECT_EQ(stats.triangles, 3u);
    EXPECT_EQ(stats.vertices, 7u);
}

// DrawBuffers returns on the null declaration before BeforeDrawCall, so the empty call list also
// shows that no target, uniform or barrier was touched.
TEST_F(GfxDeviceGLESDrawTest, WithoutADeclarationNothingHappens)
{
    m_Mesa.Record();
    const GfxDrawRange range = Range(0, 6, 0, 4);
    m_Mesa.device->DrawBuffers(m_Indices, 2, m_Streams, 2, &range, 1, nullptr);
    EXPECT_TRUE(m_Mesa.driver->GetCalls().empty());
    EXPECT_EQ(m_Mesa.device->GetFrameStats().draw.drawCalls, 0);
}

TEST(GfxDeviceGLESDrawStatistics, PrimitivesFollowTheTopology)
{
    struct Case
    {
        int32_t topology;
        uint64_t count;
        uint64_t primitives;
    };
    // Besides the plain cases, these cover leftovers and short input: 10 quad vertices hold 2
    // whole quads, so 4 triangles; 7 line vertices drop the last one; a strip of 1 vertex gives 0
    // instead of wrapping below zero.
    const Case cases[] = {{kPrimitiveTriangles, 9, 3},    {kPrimitiveTriangleStrip, 5, 3}, {kPrimitiveQuads, 10, 4},
                          {kPrimitiveLines, 7, 3},        {kPrimitiveLineStrip, 4, 3},     {kPrimitivePoints, 6, 6},
                          {kPrimitiveTriangleStrip, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CountPrimitivesGLES(c.topology, c.count), c.primitives) << c.topology << " " << c.count;
}

TEST_F(GfxDeviceGLESDrawTest, WithoutBaseVertexDrawsAttributesRebindOnlyWhenTheBaseVertexChanges)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    // Switches DrawBuffers to the fallback, in which DrawRanges moves the attribute pointers
    // instead of passing a base vertex to GL.
    GetGraphicsCaps().gles.hasDrawBaseVertex = false;
    m_Mesa.Record();
    struct Case
    {
        int32_t first;
        int32_t second;
        size_t pointerCalls;
    };
    // Two attributes per binding; every case uses base vertices not bound before.
    for (const Case& c : {Case{100, 100, 2}, Case{300, 400, 4}})
    {
        // Each case starts from an empty list, so the counts below belong to its own draw alone.
        m_Mesa.driver->ClearCalls();
        const GfxDrawRange ranges[] = {Range(0, 3, c.first, 3), Range(0, 3, c.second, 3)};
        device.DrawBuffers(m_Indices, 2, m_Streams, 2, ranges, 2, m_Declaration);
        // Bases 100 and 100 share one binding, which makes 2 pointer calls. Bases 300 and 400 need
        // two bindings of two attributes, which makes 4.
        EXPECT_EQ(m_Mesa.driver->CountCalls("glVertexAttribPointer"), c.pointerCalls) << c.first << " " << c.second;
        // DrawRanges zeroes the base vertex once it is in the pointers, so both ranges must arrive
        // as plain glDrawElements.
        EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElementsBaseVertex"), 0u);
        EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElements"), 2u);
    }
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("base-vertex test", "", 0));
}

TEST_F(GfxDeviceGLESDrawTest, TooManyAttributesAreReported)
{
    // The scene binds two attributes, so with a limit of one the first still fits and the second
    // triggers the warning.
    GetGraphicsCaps().gles.maxAttributes = 1;
    ConsoleCapture console;
    const GfxDrawRange range = Range(0, 6, 0, 4);
    m_Mesa.device->DrawBuffers(m_Indices, 2, m_Streams, 2, &range, 1, m_Declaration);
    EXPECT_NE(console.GetText().find("OpenGL warning: Trying to bind too many vertex attributes (got 1 max is 1).\n"),
              std::string::npos);
}

// A geometry stage that takes triangles, at level 4.
constexpr const char* kGeometryProgram = R"(#version 320 es
#ifdef VERTEX
in vec2 in_POSITION0;
void main() { gl_Position = vec4(in_POSITION0, 0.0, 1.0); }
#endif
#ifdef GEOMETRY
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main()
{
    for (int i = 0; i < 3; ++i)
    {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragment;
void main() { fragment = vec4(1.0); }
#endif
)";

// Draws lines twice and triangles once through a geometry stage that takes triangles.
// CheckGeometryTopology must report the mismatch a single time and must not hold back any of the
// three draws.
TEST(GfxDeviceGLESGeometryDraw, ATopologyTheGeometryStageDoesNotTakeIsReportedOnceAndStillDrawn)
{
    MesaGfxDeviceGLES mesa;
    ASSERT_TRUE(mesa.Start(kGfxRendererOpenGLES3x, 5));
    GfxDeviceGLES& device = *mesa.device;
    // The geometry stage needs this context level, so a lower one stops the test here instead of
    // failing later at the program.
    ASSERT_EQ(device.GetContextLevel(), kGLContextLevelES31AEP);
    dynamic_array<uint8_t> source;
    const auto* text = reinterpret_cast<const uint8_t*>(kGeometryProgram);
    source.assign(text, text + std::strlen(kGeometryProgram));
    GpuProgramCreationRecord record;
    GpuProgram* program = device.CreateGpuProgram(4, source, record);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    // The program sits in slot 1, and its parameter list must use the same slot. Slot 0 and the
    // remaining slots stay null.
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
    const GpuProgramParameters* lists[kShaderTypeCount] = {nullptr, record.parameters};
    const uint8_t* buffers[kShaderTypeCount] = {};
    device.SetShadersThreadable(programs, lists, buffers);

    const float positions[] = {-1, -1, 1, -1, 0, 1};
    const uint16_t indices[] = {0, 1, 2};
    GfxBuffer* vertexBuffer = MakeDrawSceneBufferGLES(device, kGfxBufferTargetVertex, positions, sizeof(positions));
    GfxBuffer* indexBuffer = MakeDrawSceneBufferGLES(device, kGfxBufferTargetIndex, indices, sizeof(indices));
    // The stride of 8 bytes is two 4-byte floats, matching the vec2 position the vertex stage
    // reads and the two components of the layout's only channel.
    const GfxVertexStream stream{vertexBuffer, 8, 0};
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);

    LogCapture log;
    mesa.Record();
    const GfxDrawRange lines{kPrimitiveLines, 0, 2, 0, 0, 3, 0, 0};
    const GfxDrawRange triangles{kPrimitiveTriangles, 0, 3, 0, 0, 3, 0, 0};
    // The repeated line range shows that the second mismatch is silent, and the triangle range
    // shows that a matching topology adds no message.
    for (const GfxDrawRange& range : {lines, lines, triangles})
        device.DrawBuffers(indexBuffer, 2, &stream, 1, &range, 1, declaration);
    EXPECT_EQ(log.CountMessage(
                  "The given primitive topology does not match with the topology expected by the geometry shader"),
              1u);
    // Matches by prefix, so every draw variant counts whichever entry point the call layer picks.
    // The prefix also fits glDrawBuffers, so the total of 3 holds only if no such call was made.
    size_t draws = 0;
    for (const ScriptedGLCall& call : mesa.driver->GetCalls())
        draws += call.name.rfind("glDraw", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 3u) << "mismatched topologies are drawn all the same";
    // GL refuses the line draws itself.
    while (device.GetCallLayer().GL().glGetError() != GL_NO_ERROR)
    {
    }
    device.DeleteBuffer(vertexBuffer);
    device.DeleteBuffer(indexBuffer);
    device.DestroyGpuProgram(program);
}

// Calls DrawRanges directly to choose the stereo flag itself, without going through StereoDraw.
// One range is left uninstanced and the other has 3 instances, so both branches of the doubling
// are covered.
TEST_F(GfxDeviceGLESDrawTest, StereoInstancingDrawsTwiceTheInstancesButCountsTheRangeOwn)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    GetGraphicsCaps().shaderCapabilityBits |= 0x800;
    m_Mesa.Record();
    device.ResetFrameStats();
    GfxDrawRange ranges[] = {Range(0, 6, 0, 4), Range(0, 6, 0, 4)};
    ranges[1].instanceCount = 3;
    // Built by hand as DrawBuffers would build it; the last value is the largest vertexCount of
    // the two ranges.
    const DrawCallGLES draw{m_Indices, 2, m_Streams, 2, ranges, 2, m_Declaration, 4};
    device.DrawRanges(draw, true);
    ASSERT_EQ(m_Mesa.driver->CountCalls("glDrawElementsInstanced"), 2u);
    std::vector<int64_t> instanceCounts;
    for (const ScriptedGLCall& call : m_Mesa.driver->GetCalls())
    {
        // glDrawElementsInstanced takes mode, count, type, offset and instance count, so the fifth
        // argument is the one wanted.
        if (call.name == "glDrawElementsInstanced")
            instanceCounts.push_back(call.arguments.at(4));
    }
    // The uninstanced range is drawn with 2 instances, one per eye, and the range of 3 with 6.
    EXPECT_EQ(instanceCounts, (std::vector<int64_t>{2, 6}));
    // Each range has 6 indices, or 2 triangles. The first counts once and the second three times,
    // giving 2 + 6 rather than the doubled 4 + 12.
    EXPECT_EQ(device.GetFrameStats().draw.triangles, 2u + 6u);
    m_Mesa.driver->ClearCalls();
    device.DrawRanges(draw, false);
    // Without stereo the first range keeps its count of 0 and becomes a plain draw, while the
    // second is still instanced with its own 3.
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElements"), 1u);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElementsInstanced"), 1u);
}

TEST_F(GfxDeviceGLESDrawTest, StereoTargetsSelectTheBackBufferOfTheEye)
{
    using DrawBuffersFunction = void(GL_APIENTRY*)(GLsizei, const GLenum*);
    // Static because the lambda below has to convert to a plain function pointer and so cannot
    // capture anything. Static storage outlives the test body, hence the clear before use.
    static std::vector<GLenum> s_Selected;
    s_Selected.clear();
    // Replaces the GL entry point with a recorder, so the test sees the selected buffers without
    // needing a stereo surface.
    m_Mesa.device->GetCallLayer().MutableGL().glDrawBuffers = static_cast<DrawBuffersFunction>(
        [](GLsizei count, const GLenum* buffers) { s_Selected.insert(s_Selected.end(), buffers, buffers + count); });
    // The value 7 shows that anything other than 0 selects the right eye.
    for (const int32_t eye : {0, 1, 7})
        m_Mesa.device->SetStereoTarget(eye);
    EXPECT_EQ(s_Selected, (std::vector<GLenum>{0x0402, 0x0403, 0x0403}));
}

TEST_F(GfxDeviceGLESDrawTest, StereoConstantsAreDirtyOnlyWhenTheirBytesChange)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    SinglePassStereoGLES& stereo = device.GetStereoImpl();
    std::array<uint8_t, SinglePassStereoGLES::kStereoBlockSize> block{};
    // The block starts out all zero, which is what makes the zero vector written below an
    // unchanged value.
    stereo.CreateStereoConstantBuffer(2, 4242, static_cast<int32_t>(block.size()), block.data());
    const int32_t index = stereo.GetStoreIndex(2);
    ASSERT_GE(index, 0);
    UniformBufferStoreGLES& store = device.GetDeviceState().uniformBuffers;
    // Applying the store clears the dirty mark left by the creation. Without this step the next
    // checks could not tell a new change from the old one.
    store.Apply(2, false);
    ASSERT_EQ(store.GetEntry(index).dirty, 0);
    // Writes zeros over zeros: the bytes stay the same, so the entry must stay clean and cost no
    // upload.
    stereo.UpdateStereoVectorConstant(2, 16, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(store.GetEntry(index).dirty, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    stereo.UpdateStereoMatrixConstant(2, 64, identity);
    // Both writes change bytes in the zeroed block, and the mark is checked after the second, so
    // the test proves that a change is noticed but not which write set it.
    stereo.UpdateStereoVectorConstant(2, 16, Vector4f(1, 0, 0, 0));
    EXPECT_EQ(store.GetEntry(index).dirty, 1);
}
} // namespace

namespace
{
TEST_F(GfxDeviceGLESDrawTest, ARepeatedDrawIssuesOnlyTheDraw)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    const GfxDrawRange range = Range(0, 6, 0, 4);
    // This draw is not recorded. It settles targets, program, attributes, buffers and matrices, so
    // the recorded repeat has nothing left to send.
    device.DrawBuffers(m_Indices, 2, m_Streams, 2, &range, 1, m_Declaration);
    m_Mesa.Record();
    device.DrawBuffers(m_Indices, 2, m_Streams, 2, &range, 1, m_Declaration);
    // Compares the whole list of calls, so any redundant bind or uniform upload in the draw path
    // makes this fail.
    EXPECT_EQ(m_Mesa.driver->GetCallNames(), (std::vector<std::string>{"glDrawElements"}));

    // Another index buffer sends no world matrix: the program already holds it.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    GfxBuffer* other = MakeDrawSceneBufferGLES(device, kGfxBufferTargetIndex, indices, sizeof(indices));
    // Drops the calls that created the buffer, leaving those of the next draw.
    m_Mesa.driver->ClearCalls();
    device.DrawBuffers(other, 2, m_Streams, 2, &range, 1, m_Declaration);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glUniformMatrix4fv"), 0u);
    Matrix4x4f moved;
    moved.SetIdentity();
    // The identity differs from the world matrix the fixture set, so the comparison in
    // UploadBuiltinMatrices finds the program's copy out of date.
    device.SetWorldMatrix(moved);
    m_Mesa.driver->ClearCalls();
    device.DrawBuffers(other, 2, m_Streams, 2, &range, 1, m_Declaration);
    // Exactly one upload: built-in matrices for which the program has no uniform location are
    // skipped.
    EXPECT_EQ(m_Mesa.driver->CountCalls("glUniformMatrix4fv"), 1u);
    device.DeleteBuffer(other);
}

// Guards the copy of the world matrix kept per program variant. If one copy served the whole
// device, a program bound after another had drawn would keep an old matrix and put the triangle in
// the wrong place.
TEST_F(GfxDeviceGLESDrawTest, EveryProgramDrawsUnderTheDevicesWorldMatrixWhicheverProgramDrewBefore)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    DrawSceneProgramGLES blue;
    ASSERT_TRUE(blue.Make(device));
    ShaderPropertySheet blueTint;
    blueTint.SetVector(FastPropertyName("_Tint"), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    // Unindexed, as a skybox face is drawn: the quad's first triangle, (0, 0), (0, 1), (0.5, 1), lies
    // on the left half under the fixture's world matrix and in the upper right quarter under the
    // identity, which setting the view brings back.
    struct Step
    {
        const char* what;
        DrawSceneProgramGLES* program;
        const ShaderPropertySheet* properties;
        bool setView;
        bool leftHalf;
        uint8_t colour[3];
    };
    // The steps build on each other and cannot be reordered. The second needs a program that has
    // never received the matrix, the third changes the matrix while that program is bound, and the
    // fourth returns to the first program, whose copy is by then out of date.
    const Step steps[] = {
        {"the first program", &m_Program, &m_Properties, false, true, {255, 128, 64}},
        {"a second program under the same matrix", &blue, &blueTint, false, true, {0, 0, 255}},
        {"the second program after the view was set", &blue, &blueTint, true, false, {0, 0, 255}},
        {"the first program again, the matrix changed while the other drew",
         &m_Program,
         &m_Properties,
         false,
         false,
         {255, 128, 64}},
    };
    // Has no indices, only 3 vertices, and so takes the DrawArrays branch of DrawRanges together
    // with the null index buffer below.
    const GfxDrawRange triangle{kPrimitiveTriangles, 0, 0, 0, 0, 3, 0, 0};
    for (const Step& step : steps)
    {
        if (step.setView)
            device.SetViewMatrix(Matrix4x4f::identity);
        step.program->Bind(device, *step.properties);
        // Clears to zero before each step, so a triangle left by the previous step cannot pass for
        // this one.
        device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        device.DrawBuffers(nullptr, 0, m_Streams, 2, &triangle, 1, m_Declaration);
        const std::vector<uint8_t> pixels = ReadTarget();
        // Four bytes per pixel, rows of kDrawSceneSize pixels.
        const auto at = [&](int32_t x, int32_t y) { return &pixels[size_t(y * kDrawSceneSize + x) * 4]; };
        // The two sample points swap roles with the expected position. Each step thus checks that
        // the triangle is where its matrix puts it and also that it is not where the other matrix
        // would.
        const uint8_t* lit = step.leftHalf ? at(2, 12) : at(9, 14);
        const uint8_t* empty = step.leftHalf ? at(9, 14) : at(2, 12);
        for (int32_t c = 0; c < 3; ++c)
        {
            // The tolerance of one step allows for rounding when the tint is stored in 8 bits.
            EXPECT_NEAR(lit[c], step.colour[c], 1) << step.what << ", channel " << c;
            EXPECT_EQ(empty[c], 0) << step.what << ", channel " << c;
        }
    }
    // The last step bound the fixture's program, so this one is no longer in use when it is
    // destroyed.
    blue.Destroy(device);
}
// The scene's vertex stage with a fragment stage that counts its fragments into a storage buffer
// at binding 0 (the program's one buffer parameter).
constexpr const char* kCountingProgram = R"(#version 310 es
precision highp float;
uniform mat4 vorun_ObjectToWorld;
#ifdef VERTEX
in vec2 in_POSITION0;
void main() { gl_Position = vorun_ObjectToWorld * vec4(in_POSITION0, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
layout(std430, binding = 0) buffer Hits { uint hits[]; };
out vec4 fragment;
void main()
{
    atomicAdd(hits[0], 1u);
    fragment = vec4(1.0);
}
#endif
)";

// The scene on an OpenGL ES 3.1 context (shell API 4), which has images and storage buffers.
class GfxDeviceGLES31DrawTest : public DrawSceneTestGLES
{
  protected:
    GfxDeviceGLES31DrawTest() : DrawSceneTestGLES(4) {}
};

// A random-write buffer set on the device is bound for a draw at its index when the bound
// program has a buffer parameter there: the quad's fragments all reach it.
TEST_F(GfxDeviceGLES31DrawTest, ARandomWriteBufferIsBoundForDraws)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    // Stops here if the context offers no random-write targets, since everything below depends on
    // them.
    ASSERT_TRUE(GetGraphicsCaps().supportsRandomWriteTargets);
    dynamic_array<uint8_t> source;
    const auto* text = reinterpret_cast<const uint8_t*>(kCountingProgram);
    source.assign(text, text + std::strlen(kCountingProgram));
    GpuProgramCreationRecord record;
    GpuProgram* program = device.CreateGpuProgram(4, source, record);
    ASSERT_TRUE(program != nullptr && program->IsSupported() && record.parameters != nullptr);
    // The counting program must expose its storage block as one buffer parameter, because the
    // device binds a random-write buffer only where the program has such a parameter.
    ASSERT_EQ(record.parameters->GetBufferParams().size(), 1u);
    dynamic_array<uint8_t> values(kMemTempAlloc);
    // Fills the value buffer from the fixture's properties in the form this parameter list
    // describes. It goes into the same slot as the program and the list.
    record.parameters->PrepareValues(m_Properties, values);
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
    const GpuProgramParameters* lists[kShaderTypeCount] = {nullptr, record.parameters};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
    device.SetShadersThreadable(programs, lists, buffers);

    GfxBufferDesc desc{};
    // Room for four 4-byte counters. The shader increments only the first, and starting from zeros
    // makes its final value the number of fragments.
    desc.size = 16;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    const uint32_t zeros[4] = {};
    GfxBuffer* hits = device.CreateBuffer(desc, zeros, 0);
    // Index 0 has to agree with the binding the shader declares. The buffer is set before the draw
    // because BeforeDrawCall is what binds it.
    device.SetRandomWriteTargetBuffer(0, hits);
    const GfxDrawRange quad = Range(0, 6, 0, 4);
    device.DrawBuffers(m_Indices, 2, m_Streams, 2, &quad, 1, m_Declaration);
    // Ends the device's hold on the buffer before it is read back and deleted.
    device.ClearRandomWriteTargets();

    const std::vector<uint8_t> pixels = ReadTarget();
    uint32_t covered = 0;
    // Starts at byte 3 and steps by 4, so it looks only at alpha. The program writes alpha 1,
    // which marks every pixel the quad reached.
    for (size_t p = 3; p < pixels.size(); p += 4)
        covered += pixels[p] != 0 ? 1u : 0u;
    // The quad covers half the target. Checking this first keeps the comparison below from passing
    // with zero on both sides.
    ASSERT_EQ(covered, uint32_t(kDrawSceneSize * kDrawSceneSize / 2));
    CallLayerGLES& layer = device.GetCallLayer();
    // Shader writes to a storage buffer are not ordered against a later map by themselves. The
    // barrier has to come before glMapBufferRange, or the counter could be read too early.
    layer.GL().glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    layer.GL().glBindBuffer(GL_SHADER_STORAGE_BUFFER, static_cast<BufferGLES*>(hits)->data->GetName());
    const auto* counted =
        static_cast<const uint32_t*>(layer.GL().glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, 4, GL_MAP_READ_BIT));
    ASSERT_NE(counted, nullptr);
    // The two triangles of the quad share an edge, but rasterization gives each pixel on it to one
    // of them only, so fragments and covered pixels must be equal.
    EXPECT_EQ(*counted, covered);
    layer.GL().glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
    // The buffer was bound with a direct GL call, so the test also removes the binding itself
    // before the buffer is deleted.
    layer.GL().glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    EXPECT_TRUE(layer.CheckErrors("random-write draw", "", 0));
    device.DeleteBuffer(hits);
    device.DestroyGpuProgram(program);
}
} // namespace
