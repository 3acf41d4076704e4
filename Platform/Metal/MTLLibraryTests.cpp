/*
 * Exercises the library, pipeline-state and encoder classes through one default device, without
 * running any shader. Shader text goes through the fixture's compile helper, which keeps the
 * resulting error object for the test to inspect. The functions found there feed pipeline
 * descriptors, whose refusals and copies are then checked. Validation errors are counted globally,
 * so the fixture resets the count before a test and compares it with an expected number
 * afterwards.
 */
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLResource.h"

#include <gtest/gtest.h>

namespace
{
class MetalLibraries : public ::testing::Test
{
  protected:
    // Configuration and error count are process-wide and would carry over from an earlier test, so
    // both are reset before the device is created.
    void SetUp() override
    {
        ResetMetalSystemConfiguration();
        MetalResetValidationErrors();
        device = MTLCreateSystemDefaultDevice();
        queue = device->newCommandQueue();
    }
    // The comparison runs after the test body, so a test may set expectedErrors at any point, even
    // in its last statement. The last validation message is printed when the counts differ.
    void TearDown() override { EXPECT_EQ(MetalValidationErrorCount(), expectedErrors) << MetalLastValidationError(); }

    // Compiles with null options. The error starts as a fresh reference and replaces lastError
    // even when it is empty, so a result from an earlier compile can't be mistaken for this one's.
    MetalRef<MTLLibrary> Compile(const std::string& source)
    {
        MetalRef<NSError> error;
        MetalRef<MTLLibrary> library = device->newLibraryWithSource(source, nullptr, error);
        lastError = error;
        return library;
    }

    MetalRef<MTLDevice> device;
    MetalRef<MTLCommandQueue> queue;
    MetalRef<NSError> lastError;
    // Tests that misuse the API on purpose raise this; for the others, one validation error is a
    // failure.
    int32_t expectedErrors = 0;
};

// Input chosen to strain the scanner: return types that are a struct, a template with a comma and
// space, and void, plus parameters such as `vertex_id` that contain a qualifier word. In the
// annotations, patch type 1 is a triangle, and data types 5, 17 and 6 are Float3, Half2 and
// Float4.
constexpr const char* kTessellationSource = R"(#include <metal_stdlib>
//@ patchMain patchType 1
//@ patchMain patchControlPointCount 3
//@ patchMain stageInput 0 5 controlPoint
//@ patchMain stageInput 1 17 controlPoint
//@ noInput vertexAttribute 2 6
struct Out { float4 pos [[position]]; };
vertex Out patchMain(uint vid [[vertex_id]]) { return Out(); }
vertex vec<float, 4> noInput(uint vertex_id [[vertex_id]]) { return 0; }
fragment half4 frag(Out in [[stage_in]]) { return half4(1); }
kernel void patchKernel(uint tid [[thread_position_in_grid]]) {}
)";

TEST_F(MetalLibraries, CompilingFindsTheQualifiedFunctionsAndTheirAnnotations)
{
    MetalRef<MTLLibrary> library = Compile(kTessellationSource);
    ASSERT_TRUE(library);
    EXPECT_FALSE(lastError);
    EXPECT_EQ(library->Source(), kTessellationSource);
    EXPECT_EQ(library->functionNames(), (std::vector<std::string>{"patchMain", "noInput", "frag", "patchKernel"}));

    MetalRef<MTLFunction> patch = library->newFunctionWithName("patchMain");
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->functionType(), MTLFunctionTypeVertex);
    EXPECT_EQ(patch->patchType(), MTLPatchTypeTriangle);
    EXPECT_EQ(patch->patchControlPointCount(), 3u);
    // A fatal assertion, because the next lines index element 1.
    ASSERT_EQ(patch->stageInputAttributes().size(), 2u);
    // Comes from `stageInput 1 17 controlPoint`: 17 is MTLDataTypeHalf2, and the last word sets
    // the control-point flag.
    EXPECT_EQ(patch->stageInputAttributes()[1].attributeType, MTLDataTypeHalf2);
    EXPECT_TRUE(patch->stageInputAttributes()[1].isPatchControlPointData);
    // Stage inputs must not show up as vertex attributes; the two annotation kinds fill separate
    // lists.
    EXPECT_TRUE(patch->vertexAttributes().empty());

    MetalRef<MTLFunction> plain = library->newFunctionWithName("noInput");
    ASSERT_TRUE(plain);
    // The patch annotations name patchMain, so another function in the same source keeps the
    // defaults.
    EXPECT_EQ(plain->patchType(), MTLPatchTypeNone);
    ASSERT_EQ(plain->vertexAttributes().size(), 1u);
    EXPECT_EQ(plain->vertexAttributes()[0].attributeIndex, 2u);
    EXPECT_EQ(library->newFunctionWithName("frag")->functionType(), MTLFunctionTypeFragment);
    EXPECT_EQ(library->newFunctionWithName("patchKernel")->functionType(), MTLFunctionTypeKernel);
    // `vertex_id` and a name that only appears in text are no functions.
    EXPECT_FALSE(library->newFunctionWithName("vertex_id"));
    // `Out` directly follows the `vertex` qualifier as a return type, so taking the first word
    // after a qualifier as the name would wrongly find it.
    EXPECT_FALSE(library->newFunctionWithName("Out"));
}

TEST_F(MetalLibraries, ErrorMarkersGiveErrorObjects)
{
    // The source also holds a valid vertex function, which shows that the marker alone makes the
    // library nil.
    EXPECT_FALSE(Compile("#error use of undeclared identifier 'x'\nvertex float4 v() {}"));
    ASSERT_TRUE(lastError);
    EXPECT_EQ(lastError->localizedDescription(), "Compilation failed");
    EXPECT_EQ(lastError->localizedFailureReason(), "use of undeclared identifier 'x'");

    // Here a library and an error object come back together, so callers can't treat a set error as
    // a failed compile.
    MetalRef<MTLLibrary> warned = Compile("#warning unused variable\nvertex float4 v() {}");
    ASSERT_TRUE(warned);
    ASSERT_TRUE(lastError);
    EXPECT_EQ(lastError->localizedFailureReason(), "unused variable");
    EXPECT_TRUE(warned->newFunctionWithName("v"));
}

// Walks one descriptor from refused to accepted, removing one cause at a time, so the order of the
// steps matters.
TEST_F(MetalLibraries, PipelineStatesKeepTheirDescriptorsAndRefuseWhatThePlatformRefuses)
{
    MetalRef<MTLLibrary> library = Compile(kTessellationSource);
    MetalRef<MTLRenderPipelineDescriptor> descriptor = MetalNew<MTLRenderPipelineDescriptor>();
    descriptor->fragmentFunction = library->newFunctionWithName("frag");
    MetalRef<NSError> error;
    EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(descriptor.get(), error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedFailureReason(), "No vertex function was set");

    // The slot is filled now, but with a fragment function: the kind is checked as well as the
    // presence.
    descriptor->vertexFunction = library->newFunctionWithName("frag");
    EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(descriptor.get(), error));

    descriptor->vertexFunction = library->newFunctionWithName("noInput");
    descriptor->vertexDescriptor = MTLVertexDescriptor::vertexDescriptor();
    // The attribute reads buffer 1, for which no layout has been set yet; the stride given to
    // layouts[1] below resolves this.
    descriptor->vertexDescriptor->attributes[0] = {MTLVertexFormatFloat4, 0, 1};
    EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(descriptor.get(), error));
    EXPECT_EQ(error->localizedFailureReason(), "A vertex attribute reads a buffer without a layout");

    descriptor->vertexDescriptor->layouts[1].stride = 16;
    descriptor->label = "Final Blit";
    descriptor->colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
    MetalRef<MTLRenderPipelineState> state = device->newRenderPipelineStateWithDescriptor(descriptor.get(), error);
    ASSERT_TRUE(state);
    // The same reference held the previous refusal, so success has to clear it.
    EXPECT_FALSE(error);
    // Changing the caller's descriptor after creation must not reach the state, which still
    // reports BGRA8.
    descriptor->colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
    EXPECT_EQ(state->Descriptor().colorAttachments[0].pixelFormat, MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(state->label(), "Final Blit");
    // Four creations were attempted; the three refused ones are not counted.
    EXPECT_EQ(device->RenderPipelineStatesMade(), 1);

    MetalRef<MTLComputePipelineDescriptor> compute = MetalNew<MTLComputePipelineDescriptor>();
    // A vertex function is refused in the compute slot, just as a fragment function was in the
    // vertex slot.
    compute->computeFunction = library->newFunctionWithName("noInput");
    EXPECT_FALSE(device->newComputePipelineStateWithDescriptor(compute.get(), 0, nullptr, error));
    compute->computeFunction = library->newFunctionWithName("patchKernel");
    MetalRef<MTLComputePipelineState> kernel =
        device->newComputePipelineStateWithDescriptor(compute.get(), 0, nullptr, error);
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->maxTotalThreadsPerThreadgroup(), 1024u);
}

TEST_F(MetalLibraries, DrawsAndDispatchesNeedAPipelineState)
{
    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    MetalRef<MTLRenderPassDescriptor> pass = MetalNew<MTLRenderPassDescriptor>();
    MetalRef<MTLRenderCommandEncoder> render = commandBuffer->renderCommandEncoderWithDescriptor(pass.get());
    render->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
    render->drawPatches(3, 0, 4, nullptr, 0, 1, 0);
    EXPECT_EQ(render->DrawCount(), 0);
    // Metal allows one open encoder per command buffer, so the render encoder ends before the
    // compute encoder is made.
    render->endEncoding();
    MetalRef<MTLComputeCommandEncoder> compute = commandBuffer->computeCommandEncoder();
    compute->dispatchThreadgroups({1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(compute->DispatchCount(), 0);
    const uint32_t words[2] = {7, 3};
    compute->setBytes(words, sizeof(words), 4);
    // The record holds the length, the index and then the bytes as 32-bit words: 8 and 4, followed
    // by 7 and 3.
    EXPECT_EQ(compute->LastCall("setBytes:length:atIndex:")->arguments, (std::vector<int64_t>{8, 4, 7, 3}));
    compute->endEncoding();
    // One error each for drawPrimitives, drawPatches and dispatchThreadgroups; setBytes adds none.
    expectedErrors = 3;
}
} // namespace
