/*
 * Drives the Metal draw calls against a recording encoder and compares the recorded selectors and
 * arguments with what each draw should send. A typical test binds programs and buffers with Bind,
 * draws through the device, and then reads Encoder() for calls or the frame statistics for counts.
 * Recorded integers are in a call's arguments and recorded objects such as buffers are in its
 * objects, each in parameter order. Capabilities and stereo settings outlive a single draw, so
 * several tests set them explicitly before the draws that depend on them.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetalDrawTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The integer arguments of this call are type, index count, index type, buffer offset and instance
// count. The index buffer is recorded as an object, so the instance count is argument 4 and not 5.
constexpr const char* kDrawIndexed =
    "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:";
// Nothing here is an object, so the instance count is argument 3.
constexpr const char* kDraw = "drawPrimitives:vertexStart:vertexCount:instanceCount:";
// The buffer is object 0, which leaves the offset as argument 0 and the slot index as argument 1.
constexpr const char* kSetVertexBuffer = "setVertexBuffer:offset:atIndex:";

// Covers the caching both within a call and across calls: two ranges with equal base vertices
// share one stream bind, and a repeated draw adds no pipeline or buffer bind.
TEST_F(MetalDrawing, UnchangedStateIsNotSetAgain)
{
    Bind();
    const GfxDrawRange ranges[2] = {Range(0, 6, 0, 0), Range(0, 3, 0, 2)};
    DrawIndexed(ranges, 2);
    ASSERT_NE(Encoder(), nullptr);
    EXPECT_EQ(Encoder()->DrawCount(), 2);
    EXPECT_EQ(Calls("setRenderPipelineState:"), 1);
    // The stream goes to the first index behind the program's one constant buffer, once.
    int32_t streamBinds = 0;
    for (const MetalRecordedCall& call : Encoder()->RecordedCalls())
        streamBinds += call.selector == kSetVertexBuffer && call.arguments[1] == 1 ? 1 : 0;
    EXPECT_EQ(streamBinds, 1);
    // Instance count 0 draws one instance.
    std::vector<int64_t> instances;
    for (const MetalRecordedCall& call : Encoder()->RecordedCalls())
        if (call.selector == kDrawIndexed)
            instances.push_back(call.arguments[4]);
    EXPECT_EQ(instances, (std::vector<int64_t>{1, 2}));

    // The second call starts with everything already in place, so the bind count must not move.
    // The counters after it show that the pipeline came from the cache and was not built again.
    const int32_t binds = Calls(kSetVertexBuffer);
    DrawIndexed(ranges, 1);
    EXPECT_EQ(Calls("setRenderPipelineState:"), 1);
    EXPECT_EQ(Calls(kSetVertexBuffer), binds);
    EXPECT_EQ(vertex->GetCompiledVariantCount(), 1u);
    EXPECT_EQ(device->GetMetalDevice()->RenderPipelineStatesMade(), 1);
}

// Two ranges differ only in their base vertex, so the same buffer has to move by 4 vertices of 16
// bytes, which is 64. The test runs once with the offset setter and once without.
TEST_F(MetalDrawing, ANewBaseVertexMovesTheBoundStream)
{
    const bool hasOffsetSetter[] = {true, false};
    for (bool offsetSetter : hasOffsetSetter)
    {
        GetGraphicsCaps().metal.hasSetVertexBufferOffset = offsetSetter;
        Bind();
        // Makes the second round start without remembered bindings. Otherwise the first range
        // could find its stream already bound and the counts would differ between the rounds.
        device->InvalidateState();
        const GfxDrawRange ranges[2] = {Range(0, 6, 0), Range(0, 6, 4)};
        const int32_t offsets = Calls("setVertexBufferOffset:atIndex:");
        const int32_t binds = Calls(kSetVertexBuffer);
        DrawIndexed(ranges, 2);
        EXPECT_EQ(Calls("setVertexBufferOffset:atIndex:") - offsets, offsetSetter ? 1 : 0);
        // Both rounds have two full binds in common, one of them the stream's first. Without the
        // offset setter the move is a full bind as well, which makes three.
        EXPECT_EQ(Calls(kSetVertexBuffer) - binds, offsetSetter ? 2 : 3) << offsetSetter;
        const MetalRecordedCall* moved =
            Encoder()->LastCall(offsetSetter ? "setVertexBufferOffset:atIndex:" : kSetVertexBuffer);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->arguments[0], static_cast<BufferMetal*>(vertexBuffer)->Storage().offset + 4 * 16);
    }
}

// Checks the primitive count for several topologies and that each call counts as one draw.
TEST_F(MetalDrawing, DrawsCountTheirPrimitives)
{
    Bind();
    struct Case
    {
        int32_t topology;
        uint32_t count;
        uint32_t instances;
        uint64_t triangles;
    };
    // In order: 6 quad indices give 2 triangles; a strip of 2 is too short and gives 0; a strip of
    // 5 gives 3, times 2 instances is 6; 9 triangle vertices with instance count 0 give 3, as one
    // instance is drawn; a line strip of 4 gives 3 lines; 7 points give 7.
    const Case cases[] = {{2, 6, 1, 2}, {1, 2, 1, 0}, {1, 5, 2, 6}, {0, 9, 0, 3}, {4, 4, 1, 3}, {5, 7, 1, 7}};
    for (const Case& c : cases)
    {
        const uint64_t before = device->GetFrameStats().draw.triangles;
        const int32_t calls = device->GetFrameStats().draw.drawCalls;
        const GfxDrawRange range = Range(c.topology, c.count, 0, c.instances);
        // Without an index buffer the ranges go to the non-indexed draw, which is the selector the
        // type check below collects.
        device->DrawBuffers(nullptr, 0, &stream, 1, &range, 1, declaration);
        EXPECT_EQ(device->GetFrameStats().draw.triangles - before, c.triangles) << c.topology << " " << c.count;
        EXPECT_EQ(device->GetFrameStats().draw.drawCalls - calls, 1);
    }
    // Quads draw as triangles (the caller gives triangle indices).
    std::vector<int64_t> types;
    for (const MetalRecordedCall& call : Encoder()->RecordedCalls())
        if (call.selector == kDraw)
            types.push_back(call.arguments[0]);
    // The types appear in the order of the cases, so the first entry is the quad case.
    EXPECT_EQ(types, (std::vector<int64_t>{MTLPrimitiveTypeTriangle, MTLPrimitiveTypeTriangleStrip,
                                           MTLPrimitiveTypeTriangleStrip, MTLPrimitiveTypeTriangle,
                                           MTLPrimitiveTypeLineStrip, MTLPrimitiveTypePoint}));
}

// Compares the CPU fallback with the GPU path, and ends with a buffer that is not among the
// device's compute buffers.
TEST_F(MetalDrawing, IndirectArgumentsAreReadOnTheCpuWithoutGpuIndirectArguments)
{
    Bind();
    // The words are count 6, instance count 3 and first vertex 2. The two sevens lie behind the
    // three words the fallback reads and must not appear in any draw.
    const uint32_t words[5] = {6, 3, 2, 7, 7};
    GfxBuffer* arguments = device->CreateBuffer(Desc(sizeof(words), kGfxBufferTargetStructured, 41), words, 0);
    GetGraphicsCaps().metal.indirectArguments = false;
    device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, arguments, 0);
    const MetalRecordedCall* draw = Encoder()->LastCall(kDraw);
    ASSERT_NE(draw, nullptr);
    // The recorded order is type, first vertex, count, instances, so the words 6, 3, 2 come back
    // as 2, 6, 3.
    EXPECT_EQ(draw->arguments, (std::vector<int64_t>{MTLPrimitiveTypeTriangle, 2, 6, 3}));
    device->DrawBuffersIndirect(indexBuffer, &stream, 1, 0, declaration, arguments, 0);
    EXPECT_EQ(Encoder()->LastCall(kDrawIndexed)->arguments,
              (std::vector<int64_t>{MTLPrimitiveTypeTriangle, 6, 0,
                                    static_cast<BufferMetal*>(indexBuffer)->Storage().offset, 3}));

    GetGraphicsCaps().metal.indirectArguments = true;
    // An argument offset of 4 shows that the caller's offset is added to the storage offset and
    // the counter bytes.
    device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, arguments, 4);
    const MetalRecordedCall* indirect = Encoder()->LastCall("drawPrimitives:indirectBuffer:indirectBufferOffset:");
    ASSERT_NE(indirect, nullptr);
    const BufferMetal& storage = *static_cast<BufferMetal*>(arguments);
    EXPECT_EQ(indirect->arguments[1], storage.Storage().offset + storage.CounterBytes() + 4);
    // A buffer the device does not know skips the draw.
    const int32_t draws = Encoder()->DrawCount();
    // The vertex buffer has storage but cannot be found by its id as a compute buffer, so the call
    // returns before the prologue and the draw count stays the same.
    device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, vertexBuffer, 0);
    EXPECT_EQ(Encoder()->DrawCount(), draws);
    device->DeleteBuffer(arguments);
}

// Both procedural draws run without a vertex declaration, so they produce the same key and share
// one pipeline state.
TEST_F(MetalDrawing, ProceduralDrawsUseNoVertexInput)
{
    Bind();
    device->DrawNullGeometry(0, 3, 0);
    // Instance count 0 is drawn as 1, just as for ordinary ranges.
    EXPECT_EQ(Encoder()->LastCall(kDraw)->arguments, (std::vector<int64_t>{MTLPrimitiveTypeTriangle, 0, 3, 1}));
    const MTLRenderPipelineDescriptor& pipeline = Encoder()->CurrentPipelineState()->Descriptor();
    // An invalid format in attribute 0 means the pipeline fetches nothing from vertex buffers.
    EXPECT_EQ(pipeline.vertexDescriptor->attributes[0].format, MTLVertexFormatInvalid);
    device->DrawIndexedNullGeometry(0, indexBuffer, 6, 2, 0);
    EXPECT_EQ(Encoder()->LastCall(kDrawIndexed)->arguments[4], 2);
    EXPECT_EQ(device->GetMetalDevice()->RenderPipelineStatesMade(), 1);
}

// The instance counts of the draws of one selector recorded since call `from`.
std::vector<int64_t> InstancesSince(const MTLRenderCommandEncoder& encoder, size_t from, const char* selector,
                                    size_t argument)
{
    // The position of the instance count depends on the selector, so the caller passes it. For a
    // call without an instance count only the size of the result is meaningful.
    std::vector<int64_t> instances;
    const std::vector<MetalRecordedCall>& calls = encoder.RecordedCalls();
    // The start index refers to one encoder's list, so it must have been taken from the same
    // encoder.
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].selector == selector)
            instances.push_back(calls[i].arguments[argument]);
    return instances;
}

// The draws and viewports recorded since call `from`: "d<instances>" and "v<x>".
std::string DrawsAndViewportsSince(const MTLRenderCommandEncoder& encoder, size_t from)
{
    std::string out;
    const std::vector<MetalRecordedCall>& calls = encoder.RecordedCalls();
    // Keeps the two kinds of call in recorded order, which is what shows whether a viewport switch
    // came before or after a draw. Other calls are left out.
    for (size_t i = from; i < calls.size(); ++i)
    {
        if (calls[i].selector == kDrawIndexed)
            out += (out.empty() ? "d" : " d") + std::to_string(calls[i].arguments[4]);
        else if (calls[i].selector == "setViewport:")
            out += (out.empty() ? "v" : " v") + std::to_string(calls[i].arguments[0]);
    }
    return out;
}

// Runs each stereo mode and eye mask through two equal draws and compares the trace of the second
// one.
TEST_F(MetalDrawing, SinglePassStereoDrawsEveryEnabledEye)
{
    Bind();
    // The viewports differ in x, 0 for eye 0 and 32 for eye 1, so "v0" and "v32" in a trace name
    // the eye.
    device->SetStereoViewport(0, RectInt{0, 0, 32, 64});
    device->SetStereoViewport(1, RectInt{32, 0, 32, 64});
    struct Case
    {
        int32_t mode;
        int32_t mask;
        const char* recorded;
    };
    // The second of two draws: side by side starts on the eye the first ended on and switches
    // halves between eyes; instancing doubles the instances when both eyes are drawn, and a draw
    // for one eye leaves eye 0's viewport and the instancing of both eyes behind it.
    const Case cases[] = {
        {0, 3, "d3"},        {2, 3, "d6"},       {2, 1, "d3 v0"}, {2, 3, "d6"},
        {2, 2, "v32 d6 v0"}, {1, 3, "d3 v0 d3"}, {1, 2, "d3 v0"}, {3, 3, "d3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " mask " << c.mask);
        device->SetSinglePassStereo(c.mode);
        device->SetStereoEyeMask(c.mask);
        const GfxDrawRange range = Range(0, 6, 0, 3);
        DrawIndexed(&range, 1);
        // Taken after the first draw, so the trace holds only what a draw does once the mode has
        // settled.
        const size_t from = Encoder()->RecordedCalls().size();
        DrawIndexed(&range, 1);
        EXPECT_EQ(DrawsAndViewportsSince(*Encoder(), from), c.recorded);
        // Puts both settings back, so that a case does not inherit the mask or mode of the one
        // before it.
        device->SetStereoEyeMask(3);
        device->SetSinglePassStereo(0);
    }
}

// Runs a procedural and an indirect draw in mono, side by side and instanced stereo and counts the
// draws of each kind.
TEST_F(MetalDrawing, StereoProceduralAndIndirectDrawsRepeatOrDoublePerEye)
{
    Bind();
    const uint32_t words[3] = {6, 2, 0};
    GfxBuffer* arguments = device->CreateBuffer(Desc(sizeof(words), kGfxBufferTargetStructured, 42), words, 0);
    GetGraphicsCaps().metal.indirectArguments = true;
    const char* kIndirect = "drawPrimitives:indirectBuffer:indirectBufferOffset:";
    for (const int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        device->SetSinglePassStereo(mode);
        // There may be no encoder before the first draw, and the list is then read from its
        // beginning.
        const size_t from = Encoder() != nullptr ? Encoder()->RecordedCalls().size() : 0;
        device->DrawNullGeometry(0, 3, 2);
        device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, arguments, 0);
        // Procedural draws double their instances in instanced stereo and repeat side by side;
        // indirect counts live on the GPU, so both stereo modes draw each eye.
        const std::vector<int64_t> expected[3] = {{2}, {2, 2}, {4}};
        EXPECT_EQ(InstancesSince(*Encoder(), from, kDraw, 3), expected[mode]);
        // Only the number of indirect draws matters here. Argument 0 is merely a value that the
        // call is sure to have.
        EXPECT_EQ(InstancesSince(*Encoder(), from, kIndirect, 0).size(), mode == 0 ? 1u : 2u);
        device->SetSinglePassStereo(0);
    }
    device->DeleteBuffer(arguments);
}

// Draws one dynamic chunk twice, first with a declaration that needs only the chunk's stream and
// then with one that also reads stream 1.
TEST_F(MetalDrawing, DynamicChunksReadMissingChannelsFromTheDefaultBuffer)
{
    Bind();
    // Colour lives in stream 1: the chunk holds positions only.
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[3] = ChannelInfo{1, 0, 2, 4};
    VertexDeclaration* withDefaults = device->GetVertexDeclaration(layout);
    DynamicVBO& geometry = device->GetCachedDynamicVBO();
    for (VertexDeclaration* used : {declaration, withDefaults})
    {
        SCOPED_TRACE(used == declaration ? "one stream" : "default stream");
        DynamicVBOChunkHandle chunk;
        // Three vertices of 12 bytes, which is room for a three-component float position and
        // nothing else.
        ASSERT_TRUE(geometry.GetChunk(12, 3, 0, kPrimitiveTriangles, &chunk));
        geometry.ReleaseChunk(chunk, 3, 0);
        const size_t from = Encoder() != nullptr ? Encoder()->RecordedCalls().size() : 0;
        geometry.DrawChunk(chunk, used, nullptr, 0);
        ASSERT_NE(Encoder(), nullptr);
        const MetalRecordedCall* draw = Encoder()->LastCall(kDraw);
        ASSERT_NE(draw, nullptr);
        const MTLRenderPipelineDescriptor& pipeline = Encoder()->CurrentPipelineState()->Descriptor();
        std::vector<const void*> streamOne;
        const std::vector<MetalRecordedCall>& calls = Encoder()->RecordedCalls();
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].selector == kSetVertexBuffer && calls[i].arguments[1] == 2)
                streamOne.push_back(calls[i].objects[0]);
        if (used == declaration)
        {
            // A declaration that does not mention stream 1 must not cause the default buffer to be
            // bound.
            EXPECT_TRUE(streamOne.empty());
            continue;
        }
        // The one-vertex colour buffer the device made, read with stride 0 (a constant stream).
        uint32_t stride = 99;
        auto* defaults = static_cast<BufferMetal*>(device->GetDefaultVertexBuffer(0, 1, stride));
        ASSERT_NE(defaults, nullptr);
        EXPECT_EQ(streamOne, (std::vector<const void*>{defaults->Storage().buffer.get()}));
        // With a constant step function all vertices read the same element, so a buffer of one
        // vertex is enough for any chunk size.
        EXPECT_EQ(pipeline.vertexDescriptor->layouts[2].stepFunction, MTLVertexStepFunctionConstant);
    }
}

// Bind is not called, so the prologue finds no programs and returns before it opens a pass. The
// encoder may therefore be null, which counts as no draws.
TEST_F(MetalDrawing, WithoutBothProgramsNothingIsDrawn)
{
    const GfxDrawRange range = Range(0, 6);
    DrawIndexed(&range, 1);
    EXPECT_EQ(Encoder() != nullptr ? Encoder()->DrawCount() : 0, 0);
}

// Fills the vertex stage's buffer table until one stream fits and a second does not, then calls
// BindBuffer directly with an index past the end.
TEST_F(MetalDrawing, BufferIndicesOutsideTheEncodersTableAreRefused)
{
    // 29 buffer parameters and the constant buffer: streams would start at index 30; stream 1 at 31.
    for (int32_t i = 0; i < 29; ++i)
        vertexParameters.AddBufferParam(("_Buffer" + std::to_string(i)).c_str(), i + 1, nullptr, -1, -1);
    Bind();
    const GfxVertexStream streams[2] = {stream, stream};
    const GfxDrawRange range = Range(0, 6);
    LogCapture log;
    ConsoleCapture console;
    device->DrawBuffers(indexBuffer, 2, streams, 2, &range, 1, declaration);
    EXPECT_EQ(log.CountMessage("Metal: vertex stream 1 would use buffer index 31, outside 0..30"), 1u);
    // The encoder exists although nothing was drawn, because the prologue opens the pass before it
    // asks for the pipeline state that is refused.
    EXPECT_EQ(Encoder()->DrawCount(), 0);
    // One stream fits at 30.
    device->DrawBuffers(indexBuffer, 2, streams, 1, &range, 1, declaration);
    EXPECT_EQ(Encoder()->DrawCount(), 1);
    // The range check comes before everything else in BindBuffer, so even a null buffer is
    // reported.
    device->BindBuffer(kShaderVertex, Encoder(), nullptr, 0, 31);
    EXPECT_EQ(log.CountMessage("Metal: buffer index 31 is outside 0..30"), 1u);
}

// A vertex program with a patch type draws patches. With a tessellation kernel, the early compute
// encoder gets, from the program's tessellation buffer base on, the outputs, the factors, the
// patch counts, the index buffer and the streams (the output strides, 16 and 8, come from the
// function's stage inputs); without one, constant factors of 1 are used.
TEST_F(MetalDrawing, PatchProgramsRunTheirKernelThenDrawPatches)
{
    // The capability has to be on before the draw, because the prologue looks at the function's
    // patch type only when it is set.
    GetGraphicsCaps().metal.tessellation = true;
    const std::string patchSource = std::string(kMetalTestShaderSource) +
                                    "//@ vert patchType 1\n//@ vert patchControlPointCount 3\n"
                                    "//@ vert stageInput 0 6 controlPoint\n//@ vert stageInput 1 4 patch\n";
    const char* const kDrawPatches =
        "drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:instanceCount:baseInstance:";
    const char* const kFactorBuffer = "setTessellationFactorBuffer:offset:instanceStride:";
    MetalBlobTessellation tessellation;
    // Differs from the vertex buffer base, which is 1 here, so the test can tell the kernel's
    // slots from those of the patch draw.
    tessellation.bufferBase = 4;
    const TextureID texture = device->CreateTextureID();
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x7F);
    device->UploadTexture2D(texture, FlatRGBAUpload(pixels, 4));
    const GfxTextureBinding binding = {2, 2, 0, texture};
    // Bound to the vertex stage only. It should still show up on the compute encoder, since the
    // kernel does the vertex stage's work.
    device->SetTextures(kShaderVertex, 1, &binding);
    vertex.reset(static_cast<GpuProgramMetal*>(CreateGpuProgramMetal(
        kMetalVertexProgramType,
        MakeHeadedMetalBlob(2, "vert", patchSource + "kernel void patchKernel(uint i [[thread_position_in_grid]]) {}\n",
                            tessellation))));
    Bind();
    const GfxDrawRange range = Range(0, 6, 0, 2);
    DrawIndexed(&range, 1);
    ASSERT_NE(Encoder(), nullptr);
    ASSERT_NE(Encoder()->LastCall(kDrawPatches), nullptr);
    // 6 indices of 3 control points in 2 instances: 4 patches, drawn as one instance.
    EXPECT_EQ(Encoder()->LastCall(kDrawPatches)->arguments, (std::vector<int64_t>{3, 0, 4, 0, 1, 0}));
    EXPECT_EQ(Encoder()->LastCall(kFactorBuffer)->arguments[1], 0);
    // The scale of 1.0 is recorded as 1000, because recorded arguments are integers.
    EXPECT_EQ(Encoder()->LastCall("setTessellationFactorScale:")->arguments[0], 1000);
    EXPECT_EQ(Calls(kDrawIndexed), 0);
    EXPECT_EQ(device->GetFrameStats().draw.drawCalls, 1u);

    // The kernel's work is in a command buffer of its own, apart from the one that holds the
    // render encoder.
    MTLCommandBuffer* early = device->GetEncoderState().computeCommandBuffer.get();
    ASSERT_NE(early, nullptr);
    ASSERT_EQ(early->Encoders().size(), 1u);
    std::vector<std::string> compute;
    for (const MetalRecordedCall& call : early->Encoders()[0]->RecordedCalls())
    {
        const std::string name = call.selector.substr(0, call.selector.find(':'));
        // Buffers below index 4 belong to the program's constants and are left out, as are
        // samplers, so the list holds only what the tessellation step binds itself.
        if (call.selector == "setBuffer:offset:atIndex:" && call.arguments[1] >= 4)
            compute.push_back(name + " " + std::to_string(call.arguments[1]));
        else if (call.selector == "setTexture:atIndex:")
            compute.push_back(name + " " + std::to_string(call.arguments[0]));
        else if (call.selector != "setBuffer:offset:atIndex:" && call.selector != "setSamplerState:atIndex:")
        {
            std::string line = name;
            for (int64_t argument : call.arguments)
                line += " " + std::to_string(argument);
            compute.push_back(line);
        }
    }
    // The order and the indices are both part of the contract. The counts are 8 bytes at index 7
    // with the values 2 and 3; the region is 6 control points by 2 instances; and the dispatch is
    // 1 group of 30 threads for each of the 2 instances.
    const std::vector<std::string> expected = {
        "setComputePipelineState",
        "setBuffer 4",      // per-control-point output
        "setBuffer 5",      // per-patch output
        "setBuffer 6",      // factors
        "setBytes 8 7 2 3", // patches, control points
        "setBuffer 8",      // indices
        "setBuffer 9",      // the stream
        "setTexture 2",     // the vertex stage's texture
        "setStageInRegion 0 0 0 6 2 1",
        "dispatchThreadgroups 1 2 1 30 1 1",
        "endEncoding",
    };
    EXPECT_EQ(compute, expected);
    // Outputs go to the vertex buffer base and the next index.
    const void* scratch = nullptr;
    for (const MetalRecordedCall& call : Encoder()->RecordedCalls())
        if (call.selector == kSetVertexBuffer && call.arguments[1] == 1)
            scratch = call.objects[0];
    // The control point output and the factors come from the same scratch buffer and differ only
    // in their offsets.
    EXPECT_EQ(scratch, Encoder()->LastCall(kFactorBuffer)->objects[0]);

    // Without a kernel: nothing is dispatched and the factors are constant ones (four for
    // triangles).
    device->ClosePass(true);
    device->CommitCommandBuffer(2);
    vertex.reset(static_cast<GpuProgramMetal*>(
        CreateGpuProgramMetal(kMetalVertexProgramType, MakeHeadedMetalBlob(2, "vert", patchSource))));
    Bind();
    DrawIndexed(&range, 1);
    ASSERT_NE(Encoder(), nullptr);
    EXPECT_EQ(device->GetEncoderState().computeCommandBuffer, nullptr);
    const MetalRecordedCall* factors = Encoder()->LastCall(kFactorBuffer);
    ASSERT_NE(factors, nullptr);
    uint16_t words[6];
    // Reads the factors straight from the bound buffer, at the offset the encoder was given.
    std::memcpy(
        words,
        static_cast<uint8_t*>(const_cast<MTLBuffer*>(static_cast<const MTLBuffer*>(factors->objects[0]))->contents()) +
            factors->arguments[0],
        sizeof(words));
    EXPECT_EQ((std::vector<uint16_t>(words, words + 6)), (std::vector<uint16_t>{1, 1, 1, 1, 0, 0}));
    // The patch count does not depend on the kernel: 2 patches in 2 instances are again drawn as
    // 4.
    EXPECT_EQ(Encoder()->LastCall(kDrawPatches)->arguments[2], 4);
    device->DeleteTexture(texture);
    // The capabilities are shared by the whole process, so the flag is cleared for the tests that
    // run later.
    GetGraphicsCaps().metal.tessellation = false;
}
} // namespace
