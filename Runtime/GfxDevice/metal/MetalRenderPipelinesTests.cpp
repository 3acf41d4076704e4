/*
 * Checks pipeline creation from both ends: most tests draw through the fixture and read the
 * descriptor of the encoder's current pipeline, while the tessellation test fills a key by hand
 * and calls CreateRenderPipelineState itself. They cover key comparison, vertex layouts, blending,
 * failure reporting, tessellated inputs and the data-type tables. Console text is captured where a
 * message is part of the expected behaviour.
 */
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetalDrawTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// All targets are filled because a zero-initialised one has write mask 0 and would not count as
// opaque. The values run: write mask, colour source and destination, alpha source and destination,
// colour and alpha operation, and a last zero.
GfxBlendState Opaque()
{
    GfxBlendState state{};
    for (GfxBlendTarget& target : state.targets)
        target = GfxBlendTarget{15, 1, 0, 1, 0, 0, 0, 0};
    return state;
}

class MetalPipelines : public MetalDrawing
{
  protected:
    // The blend state must be set before the draw, since the draw selects the pipeline. The
    // returned reference belongs to the encoder's current pipeline state, so copy what has to
    // outlive the next draw.
    const MTLRenderPipelineDescriptor& DrawAndGetPipeline(const GfxBlendState& blend)
    {
        device->SetBlendState(device->CreateBlendState(blend));
        Bind();
        const GfxDrawRange range = Range(0, 6);
        DrawIndexed(&range, 1);
        return Encoder()->CurrentPipelineState()->Descriptor();
    }
};

TEST_F(MetalPipelines, KeysAreComparedAsBytesWithAbsentStreamsMarked)
{
    // Both keys start from Zeroed() because the comparison and the hash work on raw bytes,
    // including those this test does not set.
    metal::PipeKey a = metal::PipeKey::Zeroed();
    metal::PipeKey b = metal::PipeKey::Zeroed();
    a.streamStrides[0] = b.streamStrides[0] = 16;
    for (int s = 1; s < 4; ++s)
        a.streamStrides[s] = b.streamStrides[s] = 255;
    EXPECT_TRUE(MemCmpEqualTo<metal::PipeKey>()(a, b));
    EXPECT_EQ(GfxGenericHash<metal::PipeKey>()(a), GfxGenericHash<metal::PipeKey>()(b));
    // Stride 0 repeats one element and 255 means no stream, so these two keys need different
    // pipelines.
    b.streamStrides[3] = 0;
    EXPECT_FALSE(MemCmpEqualTo<metal::PipeKey>()(a, b));
}

TEST_F(MetalPipelines, ThePipelineCarriesTheDrawsFunctionsLayoutAndFormats)
{
    fragment->SetLabel("Unlit/Color");
    const MTLRenderPipelineDescriptor& pipeline = DrawAndGetPipeline(Opaque());
    EXPECT_EQ(pipeline.vertexFunction->name(), "vert");
    EXPECT_EQ(pipeline.fragmentFunction->name(), "frag");
    EXPECT_EQ(pipeline.label, "Unlit/Color");
    EXPECT_EQ(pipeline.colorAttachments[0].pixelFormat, MTLPixelFormatBGRA8Unorm);
    EXPECT_FALSE(pipeline.colorAttachments[0].blendingEnabled);
    EXPECT_EQ(pipeline.sampleCount, 1u);
    const MTLVertexDescriptor& inputs = *pipeline.vertexDescriptor;
    EXPECT_EQ(inputs.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(inputs.attributes[0].bufferIndex, 1u);
    EXPECT_EQ(inputs.attributes[3].format, MTLVertexFormatUChar4Normalized);
    // The colour follows the 12 bytes of the float3 position and its 4 bytes complete the stride
    // of 16.
    EXPECT_EQ(inputs.attributes[3].offset, 12u);
    EXPECT_EQ(inputs.layouts[1].stride, 16u);
    EXPECT_EQ(inputs.layouts[1].stepFunction, MTLVertexStepFunctionPerVertex);

    // A stream that repeats one element: a constant layout of stride 16.
    stream.stride = 0;
    // The stride was changed in the fixture's own data and not through a device call, so the
    // device's state is invalidated before the next draw.
    device->InvalidateState();
    const GfxDrawRange range = Range(0, 6);
    DrawIndexed(&range, 1);
    const MTLVertexDescriptor& constant = *Encoder()->CurrentPipelineState()->Descriptor().vertexDescriptor;
    // The stride is again 16 although the stream now says 0; only the step function and rate tell
    // this layout from the previous one.
    EXPECT_EQ(constant.layouts[1].stride, 16u);
    EXPECT_EQ(constant.layouts[1].stepFunction, MTLVertexStepFunctionConstant);
    EXPECT_EQ(constant.layouts[1].stepRate, 0u);
}

TEST_F(MetalPipelines, BlendSettingsBecomeAttachmentBlending)
{
    GfxBlendState alpha = Opaque();
    // Source factor 5 and destination 10 blend the colour, 1 and 10 the alpha, with operation 1
    // for colour and 4 for alpha. Different values per field reveal any mix-up between colour and
    // alpha.
    alpha.targets[0] = GfxBlendTarget{15, 5, 10, 1, 10, 1, 4, 0};
    // Copied by value, because another draw with a different blend state follows.
    const MTLRenderPipelineColorAttachmentDescriptor blended = DrawAndGetPipeline(alpha).colorAttachments[0];
    EXPECT_TRUE(blended.blendingEnabled);
    EXPECT_EQ(blended.sourceRGBBlendFactor, MTLBlendFactorSourceAlpha);
    EXPECT_EQ(blended.destinationRGBBlendFactor, MTLBlendFactorOneMinusSourceAlpha);
    EXPECT_EQ(blended.sourceAlphaBlendFactor, MTLBlendFactorOne);
    EXPECT_EQ(blended.rgbBlendOperation, MTLBlendOperationSubtract);
    EXPECT_EQ(blended.alphaBlendOperation, MTLBlendOperationMax);

    GfxBlendState masked = Opaque();
    // Mask 7 alone makes the target non-opaque. Blending is then switched on with One and Zero,
    // which changes no colour but carries the mask.
    masked.targets[0].writeMask = 7;
    const MTLRenderPipelineColorAttachmentDescriptor writeMask = DrawAndGetPipeline(masked).colorAttachments[0];
    EXPECT_TRUE(writeMask.blendingEnabled);
    EXPECT_EQ(writeMask.sourceRGBBlendFactor, MTLBlendFactorOne);
    EXPECT_EQ(writeMask.destinationRGBBlendFactor, MTLBlendFactorZero);
    EXPECT_EQ(writeMask.writeMask, 7u);

    // Operation codes past Max give Add; factor tables follow the engine's codes.
    EXPECT_EQ(MetalBlendOperation(17), MTLBlendOperationAdd);
    EXPECT_EQ(MetalBlendFactor(2), MTLBlendFactorDestinationColor);
    EXPECT_EQ(MetalBlendFactor(9), MTLBlendFactorSourceAlphaSaturated);
}

TEST_F(MetalPipelines, AFloatAttachmentDoesNotBlendAndSingleSampleKeepsCoverageOff)
{
    RenderSurfaceHandle target = device->CreateRenderColorSurface(TextureID(0), 8, 8, 1, 1, 2, 11, 0);
    device->SetRenderTargets(Targets(target.object, nullptr));
    GfxBlendState alpha = Opaque();
    alpha.targets[0] = GfxBlendTarget{15, 5, 10, 5, 10, 0, 0, 0};
    // Asks for alpha to coverage, which the single-sampled target has to ignore.
    alpha.reserved[0] = 1;
    ConsoleCapture console;
    const MTLRenderPipelineDescriptor& pipeline = DrawAndGetPipeline(alpha);
    // 125 is the numeric value of MTLPixelFormatRGBA32Float, the format asserted next.
    EXPECT_EQ(console.GetText(), "Metal: Blending not supported for format 125\n");
    EXPECT_EQ(pipeline.colorAttachments[0].pixelFormat, MTLPixelFormatRGBA32Float);
    EXPECT_FALSE(pipeline.colorAttachments[0].blendingEnabled);
    EXPECT_EQ(pipeline.colorAttachments[0].writeMask, 15u);
    EXPECT_FALSE(pipeline.alphaToCoverageEnabled);
    // The back buffer is bound again first, so that the surface is no longer the current target
    // when it is destroyed.
    device->SetRenderTargets(
        Targets(device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object));
    Destroy(target.object);
}

TEST_F(MetalPipelines, AFailingKeyIsReportedOnceAndCachedAsNil)
{
    // A fragment program whose function does not exist reaches the pipeline as a vertex function.
    std::unique_ptr<GpuProgramMetal> wrong(static_cast<GpuProgramMetal*>(
        CreateGpuProgramMetal(kMetalFragmentProgramType, MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource))));
    // From here `wrong` holds the fixture's good program; the swap at the end puts it back.
    fragment.swap(wrong);
    vertex->SetLabel("Broken");
    ConsoleCapture console;
    Bind();
    const GfxDrawRange range = Range(0, 6);
    DrawIndexed(&range, 1);
    // The second draw uses the same key. The message must still appear once, which shows that the
    // nil result was cached rather than built again.
    DrawIndexed(&range, 1);
    EXPECT_EQ(console.GetText(), "Metal: Error creating pipeline state (Broken): Render pipeline creation failed\n"
                                 "The fragment function is not a fragment function");
    // Without a pipeline neither draw may reach the encoder.
    EXPECT_EQ(Encoder()->DrawCount(), 0);
    fragment.swap(wrong);
}

TEST_F(MetalPipelines, TessellatedProgramsPackTheirStageInputAndCapTheFactor)
{
    GetGraphicsCaps().metal.tessellation = true;
    // Types 5, 17 and 3 are float3, half2 and float; the first two belong to control points, the
    // last to the patch.
    const char* source = R"(//@ patch patchType 1
//@ patch patchControlPointCount 3
//@ patch stageInput 0 5 controlPoint
//@ patch stageInput 1 17 controlPoint
//@ patch stageInput 2 3 patch
vertex float4 patch(uint i [[patch_id]]) { return 0; }
)";
    MetalBlobTessellation tessellation;
    tessellation.maxFactor = 64;
    tessellation.partitionMode = 3;
    vertex.reset(static_cast<GpuProgramMetal*>(
        CreateGpuProgramMetal(kMetalVertexProgramType, MakeHeadedMetalBlob(2, "patch", source, tessellation))));
    Bind();
    metal::PipeKey key = metal::PipeKey::Zeroed();
    key.vertexProgram = vertex.get();
    key.fragmentProgram = fragment.get();
    key.vertexDeclaration = static_cast<const VertexDeclarationMetal*>(declaration);
    key.blendState = device->CreateBlendState(Opaque());
    key.fragmentRemapKey = kMetalNoRemapKey;
    key.attachmentFormatIndex = 0;
    // Base 2 puts control points in buffer 2 and patch data in buffer 3.
    key.vertexBufferBase = 2;
    key.tessellated = 1;
    // This stride has to pass the stream check but does not shape the layout, which comes from the
    // stage inputs.
    key.streamStrides[0] = 16;
    key.streamStrides[1] = key.streamStrides[2] = key.streamStrides[3] = 255;
    MetalRef<MTLRenderPipelineState> state = CreateRenderPipelineState(key);
    ASSERT_TRUE(state);
    const MTLRenderPipelineDescriptor& pipeline = state->Descriptor();
    EXPECT_EQ(pipeline.maxTessellationFactor, 16u);
    EXPECT_EQ(pipeline.tessellationPartitionMode, 3u);
    const MTLVertexDescriptor& inputs = *pipeline.vertexDescriptor;
    EXPECT_EQ(inputs.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(inputs.attributes[0].offset, 0u);
    EXPECT_EQ(inputs.attributes[1].format, MTLVertexFormatHalf2);
    // The float3 takes 16 bytes rather than 12, so the half2 starts at 16.
    EXPECT_EQ(inputs.attributes[1].offset, 16u);
    EXPECT_EQ(inputs.attributes[2].bufferIndex, 3u);
    // 16 + 4 = 20 bytes, rounded up to the largest member's 16, gives 32.
    EXPECT_EQ(inputs.layouts[2].stride, 32u);
    EXPECT_EQ(inputs.layouts[2].stepFunction, MTLVertexStepFunctionPerPatchControlPoint);
    EXPECT_EQ(inputs.layouts[3].stride, 4u);
    EXPECT_EQ(inputs.layouts[3].stepFunction, MTLVertexStepFunctionPerPatch);
    // The program must carry the same strides as the descriptor, because the draw takes them from
    // there.
    EXPECT_EQ(vertex->GetControlPointStride(), 32u);
    EXPECT_EQ(vertex->GetPatchStride(), 4u);
}

TEST_F(MetalPipelines, DataTypeTablesGiveFormatsAndSizes)
{
    struct Case
    {
        uint32_t type;
        MTLVertexFormat format;
        uint32_t size;
        // Expected from MetalVertexFormatForDataType, which knows fewer types than the stage-input
        // lookup: a scalar half or a char4 has a format in one and Invalid in the other.
        MTLVertexFormat vertexFormat;
    };
    const Case cases[] = {
        {MTLDataTypeFloat3, MTLVertexFormatFloat3, 16, MTLVertexFormatFloat3},
        {MTLDataTypeHalf, MTLVertexFormatHalf, 2, MTLVertexFormatInvalid},
        {MTLDataTypeUShort2, MTLVertexFormatUShort2, 4, MTLVertexFormatUShort2},
        {MTLDataTypeChar4, MTLVertexFormatChar4, 4, MTLVertexFormatInvalid},
        {MTLDataTypeUChar4, MTLVertexFormatUChar4, 4, MTLVertexFormatUChar4},
        {MTLDataTypeBool4, MTLVertexFormatInvalid, 4, MTLVertexFormatInvalid},
        {MTLDataTypeFloat4x4, MTLVertexFormatInvalid, 64, MTLVertexFormatInvalid},
        {MTLDataTypeHalf2x2, MTLVertexFormatInvalid, 8, MTLVertexFormatInvalid},
        {MTLDataTypeUInt4, MTLVertexFormatUInt4, 16, MTLVertexFormatUInt4},
    };
    for (const Case& c : cases)
    {
        // Left uninitialised on purpose of the check: the call has to write both, even for types
        // without a format.
        MTLVertexFormat format;
        uint32_t size;
        MetalStageInputFormatAndSize(static_cast<MTLDataType>(c.type), format, size);
        EXPECT_EQ(format, c.format) << c.type;
        EXPECT_EQ(size, c.size) << c.type;
        EXPECT_EQ(MetalVertexFormatForDataType(static_cast<MTLDataType>(c.type)), c.vertexFormat) << c.type;
    }
}
} // namespace
