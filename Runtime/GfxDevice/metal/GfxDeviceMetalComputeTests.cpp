/*
 * Runs compute programs through the device and checks the calls recorded by the Metal encoders
 * along with the console text. Most cases build a blob from source and a thread-group size, make
 * it active, update its resources and dispatch, in that order. The encoder is then looked up in
 * the frame command buffer, where it stays readable after the dispatch has ended it. Failure cases
 * compare printed messages, and the random-write case goes through a real draw from the drawing
 * fixture.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetalDrawTestFixture.h"
#include "Runtime/Shaders/Material/ComputeShader.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The body is empty because the tests look at pipelines and recorded calls, not at what a kernel
// computes.
constexpr const char* kKernelSource = "kernel void computeMain(uint3 id [[thread_position_in_grid]]) {}\n";

class MetalCompute : public MetalDrawing
{
  protected:
    ComputeProgramHandle Make(const std::vector<uint8_t>& blob, const char* name = "Blur")
    {
        return device->CreateComputeProgram(name, blob.data(), blob.size());
    }

    // Walks the frame's encoders from newest to oldest and returns the first compute one, or null
    // if there is none. The cast skips encoders of other kinds, and ended encoders are found too.
    MTLComputeCommandEncoder* LastComputeEncoder()
    {
        const auto& encoders = device->GetEncoderState().frameCommandBuffer->Encoders();
        for (auto it = encoders.rbegin(); it != encoders.rend(); ++it)
            if (auto* compute = dynamic_cast<MTLComputeCommandEncoder*>(it->get()))
                return compute;
        return nullptr;
    }
};

TEST_F(MetalCompute, ProgramsAreMadeFromTheKernelAndTheirThreadGroupSize)
{
    ConsoleCapture console;
    ComputeProgramHandle program = Make(MakeMetalComputeBlob(kKernelSource, 8, 8, 1));
    ASSERT_TRUE(program.IsValid());
    // 8 x 8 x 1 is 64 threads, well below the limit of 1024, so no warning may appear.
    EXPECT_EQ(console.GetText(), "");

    device->SetActiveComputeProgram(program);
    // Even an empty resource set is needed, because this call is what puts the pipeline on the
    // encoder.
    device->UpdateComputeResources(ComputeShaderResources());
    device->DispatchComputeProgram(program, 4, 2, 1);
    MTLComputeCommandEncoder* encoder = LastComputeEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(encoder->IsEnded());
    const MTLComputePipelineState* state = encoder->CurrentPipelineState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Descriptor().computeFunction->name(), "computeMain");
    // The first three numbers are the group counts and the last three the thread-group size read
    // from the blob's trailer.
    EXPECT_EQ(encoder->LastCall("dispatchThreadgroups:threadsPerThreadgroup:")->arguments,
              (std::vector<int64_t>{4, 2, 1, 8, 8, 1}));
    device->DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
}

TEST_F(MetalCompute, TooManyThreadsAreReportedButTheProgramIsKept)
{
    ConsoleCapture console;
    ComputeProgramHandle program = Make(MakeMetalComputeBlob(kKernelSource, 32, 32, 2));
    EXPECT_TRUE(program.IsValid());
    // 32 x 32 x 2 is 2048, twice the limit. Name and both numbers are checked through the exact
    // text.
    EXPECT_EQ(console.GetText(),
              "Metal: Compute shader (Blur) has 2048 threads in a threadgroup which is more than the "
              "supported max of 1024 in this device\n");
    // Cleared so that the next search sees only the message of the unnamed program.
    console.Clear();
    // The blob is built twice from the same arguments, once for the pointer and once for the size.
    // Both temporaries live until the end of the full expression, so the pointer is valid during
    // the call.
    ComputeProgramHandle unnamed =
        device->CreateComputeProgram(nullptr, MakeMetalComputeBlob(kKernelSource, 32, 32, 2).data(),
                                     MakeMetalComputeBlob(kKernelSource, 32, 32, 2).size());
    EXPECT_NE(console.GetText().find("(unknown)"), std::string::npos);
    device->DestroyComputeProgram(program);
    device->DestroyComputeProgram(unnamed);
}

TEST_F(MetalCompute, BadBlobsGiveNoProgram)
{
    struct Case
    {
        std::vector<uint8_t> blob;
        const char* message;
    };
    // Eleven bytes are one fewer than the thread-group trailer needs, the largest size that is
    // still too short.
    const std::vector<uint8_t> shortBlob = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The cases follow the stages of creation: too short for a trailer, empty, source that fails
    // to compile, and source that compiles but has no computeMain.
    const Case cases[] = {
        {shortBlob, "Metal: Failed to create compute library\n"},
        {{}, "Metal: Failed to create compute library\n"},
        {MakeMetalComputeBlob("#error bad\nkernel void computeMain() {}", 1, 1, 1),
         "Metal: Failed to create compute library\n"},
        {MakeMetalComputeBlob("kernel void other() {}", 1, 1, 1), "Metal: Failed to get shader entry point\n"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        ComputeProgramHandle program = Make(c.blob);
        EXPECT_FALSE(program.IsValid());
        const std::string text = console.GetText();
        // Only the end of the output is compared, since a compile failure may print its own text
        // first. The min keeps the start position from wrapping when the output is shorter than
        // the message; it then becomes 0.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), std::strlen(c.message))), c.message);
    }
}

TEST_F(MetalCompute, AFailedComputePipelineIsNotMadeAgain)
{
    MetalRef<NSError> error;
    MetalRef<MTLLibrary> library =
        device->GetMetalDevice()->newLibraryWithSource(kMetalTestShaderSource, nullptr, error);
    // A vertex function in a valid library gets past compilation and fails only when the pipeline
    // is made.
    MetalRef<MTLFunction> notAKernel = library->newFunctionWithName("vert");
    GfxDeviceMetal::ComputePipelineKey key;
    key.function = notAKernel.get();
    ConsoleCapture console;
    // Both calls return null, but the console must hold the message once. That shows the second
    // call was answered from the cached null entry.
    EXPECT_EQ(device->GetComputePipelineState(key), nullptr);
    EXPECT_EQ(device->GetComputePipelineState(key), nullptr);
    EXPECT_EQ(console.GetText(), "Metal: Error creating compute pipeline state: Compute pipeline creation failed\n"
                                 "The function is not a kernel function\n");
}

TEST_F(MetalCompute, RandomWriteTargetsHoldATextureOrABufferPerIndex)
{
    GfxBuffer* buffer = device->CreateBuffer(Desc(64, kGfxBufferTargetStructured, 17), nullptr, 0);
    LogCapture log;
    // 8 and -1 are the nearest values outside the range 0 to 7. They are rejected before the
    // highest index is raised, which is why no target is active afterwards.
    device->SetRandomWriteTargetTexture(8, TextureID(5));
    device->SetRandomWriteTargetBuffer(-1, buffer);
    EXPECT_EQ(log.CountMessage("Random write target index out of bounds"), 2u);
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());

    // The same index gets a texture and then a buffer, so the buffer must replace the texture.
    device->SetRandomWriteTargetTexture(3, TextureID(5));
    device->SetRandomWriteTargetBuffer(3, buffer);
    EXPECT_TRUE(device->HasActiveRandomWriteTarget());
    // A draw binds the buffer for the fragment stage at index 3, and only the buffer.
    Bind();
    const GfxDrawRange range = Range(0, 6);
    DrawIndexed(&range, 1);
    const MetalRecordedCall* bound = Encoder()->LastCall("setFragmentBuffer:offset:atIndex:");
    ASSERT_NE(bound, nullptr);
    // The arguments follow the selector: offset first, then index.
    EXPECT_EQ(bound->arguments[1], 3);
    EXPECT_EQ(bound->objects[0], static_cast<BufferMetal*>(buffer)->Storage().buffer.get());
    EXPECT_EQ(Encoder()->CountCalls("setFragmentTexture:atIndex:"), 0);
    // The draw binds the target for writing, and that sets the flag.
    EXPECT_TRUE(static_cast<BufferMetal*>(buffer)->gpuWritePending);

    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    device->DeleteBuffer(buffer);
}

TEST_F(MetalCompute, KernelBuffersBindAtTheirBindWordsAndInListOrderWithoutOne)
{
    ComputeProgramHandle program = Make(MakeMetalComputeBlob(kKernelSource, 4, 4, 1));
    GfxBuffer* buffer = device->CreateBuffer(Desc(16, kGfxBufferTargetStructured, 24), nullptr, 0);
    ComputeShaderResources resources;
    // Two list entries share one buffer, but only the first has a bind word, so the second falls
    // back to its position.
    resources.buffers = {buffer, buffer};
    resources.bufferBindWords = {6};
    resources.bufferCounters = {ComputeShaderResources::MakeCounterEntry(0, 4)};
    // The final 9 is this entry's bind word. The entry after it leaves the word out and gets its
    // slot from its position.
    resources.randomWrites.push_back({buffer, 0, 0, 0, 9});
    resources.randomWrites.push_back({buffer});
    device->SetActiveComputeProgram(program);
    device->UpdateComputeResources(resources);
    std::vector<int64_t> indices;
    // Calls are kept in recording order, so the list also shows that plain buffers are bound
    // before random-write ones. The counter entry must add no binding.
    for (const MetalRecordedCall& call : LastComputeEncoder()->RecordedCalls())
        if (call.selector == "setBuffer:offset:atIndex:")
            indices.push_back(call.arguments[1]);
    // Buffer 1 takes index 1; random-write entry 1 takes the buffer count plus 1.
    EXPECT_EQ(indices, (std::vector<int64_t>{6, 1, 9, 3}));
    device->DeleteBuffer(buffer);
    device->DestroyComputeProgram(program);
}

TEST_F(MetalCompute, IndirectDispatchReadsTheGroupCountsOnTheCpuWithoutGpuIndirectArguments)
{
    ComputeProgramHandle program = Make(MakeMetalComputeBlob(kKernelSource, 4, 4, 1));
    // The leading 0 is there to be skipped: the byte offset of 4 used below makes the counts 5, 6
    // and 7. Ignoring the offset would give 0, 5 and 6.
    const uint32_t groups[4] = {0, 5, 6, 7};
    GfxBuffer* arguments = device->CreateBuffer(Desc(sizeof(groups), kGfxBufferTargetStructured, 23), groups, 0);
    // Both paths run against the same buffer. Each round activates the program again because the
    // previous dispatch ended its encoder.
    for (bool gpuArguments : {false, true})
    {
        GetGraphicsCaps().metal.indirectArguments = gpuArguments;
        device->SetActiveComputeProgram(program);
        device->UpdateComputeResources(ComputeShaderResources());
        device->DispatchComputeProgramIndirect(program, arguments, 4);
        MTLComputeCommandEncoder* encoder = LastComputeEncoder();
        ASSERT_NE(encoder, nullptr);
        if (gpuArguments)
            EXPECT_EQ(encoder->CountCalls("dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:"
                                          "threadsPerThreadgroup:"),
                      1);
        else
            EXPECT_EQ(encoder->LastCall("dispatchThreadgroups:threadsPerThreadgroup:")->arguments,
                      (std::vector<int64_t>{5, 6, 7, 4, 4, 1}));
    }
    device->DeleteBuffer(arguments);
    device->DestroyComputeProgram(program);
}
} // namespace
