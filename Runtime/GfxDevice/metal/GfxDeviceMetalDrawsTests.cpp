#include "Runtime/GfxDevice/metal/GfxDeviceMetalDrawTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr const char* kDrawIndexed =
    "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:";
constexpr const char* kDraw = "drawPrimitives:vertexStart:vertexCount:instanceCount:";
constexpr const char* kSetVertexBuffer = "setVertexBuffer:offset:atIndex:";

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

    const int32_t binds = Calls(kSetVertexBuffer);
    DrawIndexed(ranges, 1);
    EXPECT_EQ(Calls("setRenderPipelineState:"), 1);
    EXPECT_EQ(Calls(kSetVertexBuffer), binds);
    EXPECT_EQ(vertex->GetCompiledVariantCount(), 1u);
    EXPECT_EQ(device->GetMetalDevice()->RenderPipelineStatesMade(), 1);
}

TEST_F(MetalDrawing, ANewBaseVertexMovesTheBoundStream)
{
    const bool hasOffsetSetter[] = {true, false};
    for (bool offsetSetter : hasOffsetSetter)
    {
        GetGraphicsCaps().metal.hasSetVertexBufferOffset = offsetSetter;
        Bind();
        device->InvalidateState();
        const GfxDrawRange ranges[2] = {Range(0, 6, 0), Range(0, 6, 4)};
        const int32_t offsets = Calls("setVertexBufferOffset:atIndex:");
        const int32_t binds = Calls(kSetVertexBuffer);
        DrawIndexed(ranges, 2);
        EXPECT_EQ(Calls("setVertexBufferOffset:atIndex:") - offsets, offsetSetter ? 1 : 0);
        EXPECT_EQ(Calls(kSetVertexBuffer) - binds, offsetSetter ? 2 : 3) << offsetSetter;
        const MetalRecordedCall* moved =
            Encoder()->LastCall(offsetSetter ? "setVertexBufferOffset:atIndex:" : kSetVertexBuffer);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->arguments[0], static_cast<BufferMetal*>(vertexBuffer)->Storage().offset + 4 * 16);
    }
}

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
    const Case cases[] = {{2, 6, 1, 2}, {1, 2, 1, 0}, {1, 5, 2, 6}, {0, 9, 0, 3}, {4, 4, 1, 3}, {5, 7, 1, 7}};
    for (const Case& c : cases)
    {
        const uint64_t before = device->GetFrameStats().draw.triangles;
        const int32_t calls = device->GetFrameStats().draw.drawCalls;
        const GfxDrawRange range = Range(c.topology, c.count, 0, c.instances);
        device->DrawBuffers(nullptr, 0, &stream, 1, &range, 1, declaration);
        EXPECT_EQ(device->GetFrameStats().draw.triangles - before, c.triangles) << c.topology << " " << c.count;
        EXPECT_EQ(device->GetFrameStats().draw.drawCalls - calls, 1);
    }
    // Quads draw as triangles (the caller gives triangle indices).
    std::vector<int64_t> types;
    for (const MetalRecordedCall& call : Encoder()->RecordedCalls())
        if (call.selector == kDraw)
            types.push_back(call.arguments[0]);
    EXPECT_EQ(types, (std::vector<int64_t>{MTLPrimitiveTypeTriangle, MTLPrimitiveTypeTriangleStrip,
                                           MTLPrimitiveTypeTriangleStrip, MTLPrimitiveTypeTriangle,
                                           MTLPrimitiveTypeLineStrip, MTLPrimitiveTypePoint}));
}

TEST_F(MetalDrawing, IndirectArgumentsAreReadOnTheCpuWithoutGpuIndirectArguments)
{
    Bind();
    const uint32_t words[5] = {6, 3, 2, 7, 7};
    GfxBuffer* arguments = device->CreateBuffer(Desc(sizeof(words), kGfxBufferTargetStructured, 41), words, 0);
    GetGraphicsCaps().metal.indirectArguments = false;
    device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, arguments, 0);
    const MetalRecordedCall* draw = Encoder()->LastCall(kDraw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->arguments, (std::vector<int64_t>{MTLPrimitiveTypeTriangle, 2, 6, 3}));
    device->DrawBuffersIndirect(indexBuffer, &stream, 1, 0, declaration, arguments, 0);
    EXPECT_EQ(Encoder()->LastCall(kDrawIndexed)->arguments,
              (std::vector<int64_t>{MTLPrimitiveTypeTriangle, 6, 0,
                                    static_cast<BufferMetal*>(indexBuffer)->Storage().offset, 3}));

    GetGraphicsCaps().metal.indirectArguments = true;
    device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, arguments, 4);
    const MetalRecordedCall* indirect = Encoder()->LastCall("drawPrimitives:indirectBuffer:indirectBufferOffset:");
    ASSERT_NE(indirect, nullptr);
    const BufferMetal& storage = *static_cast<BufferMetal*>(arguments);
    EXPECT_EQ(indirect->arguments[1], storage.Storage().offset + storage.CounterBytes() + 4);
    // A buffer the device does not know skips the draw.
    const int32_t draws = Encoder()->DrawCount();
    device->DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, vertexBuffer, 0);
    EXPECT_EQ(Encoder()->DrawCount(), draws);
    device->DeleteBuffer(arguments);
}

TEST_F(MetalDrawing, ProceduralDrawsUseNoVertexInput)
{
    Bind();
    device->DrawNullGeometry(0, 3, 0);
    EXPECT_EQ(Encoder()->LastCall(kDraw)->arguments, (std::vector<int64_t>{MTLPrimitiveTypeTriangle, 0, 3, 1}));
    const MTLRenderPipelineDescriptor& pipeline = Encoder()->CurrentPipelineState()->Descriptor();
    EXPECT_EQ(pipeline.vertexDescriptor->attributes[0].format, MTLVertexFormatInvalid);
    device->DrawIndexedNullGeometry(0, indexBuffer, 6, 2, 0);
    EXPECT_EQ(Encoder()->LastCall(kDrawIndexed)->arguments[4], 2);
    EXPECT_EQ(device->GetMetalDevice()->RenderPipelineStatesMade(), 1);
}

TEST_F(MetalDrawing, WithoutBothProgramsNothingIsDrawn)
{
    const GfxDrawRange range = Range(0, 6);
    DrawIndexed(&range, 1);
    EXPECT_EQ(Encoder() != nullptr ? Encoder()->DrawCount() : 0, 0);
}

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
    EXPECT_EQ(Encoder()->DrawCount(), 0);
    // One stream fits at 30.
    device->DrawBuffers(indexBuffer, 2, streams, 1, &range, 1, declaration);
    EXPECT_EQ(Encoder()->DrawCount(), 1);
    device->BindBuffer(kShaderVertex, Encoder(), nullptr, 0, 31);
    EXPECT_EQ(log.CountMessage("Metal: buffer index 31 is outside 0..30"), 1u);
}
} // namespace
