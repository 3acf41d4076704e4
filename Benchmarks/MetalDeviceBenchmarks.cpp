// Costs of the Metal device on the draw path: scratch allocation against a plain bump pointer
// over the same memory, and re-binding unchanged fragment textures through SetTextures against a
// plain loop comparing the same ids and sampler keys; a 64-byte matrix changed between draws
// (copy-on-write of a 256-byte constant instance) against a memcpy of the instance; 10,000
// DrawBuffers with unchanged state (pipeline hit, unchanged constants, cached bindings) against
// 10,000 drawIndexedPrimitives called directly on the stand-in's render encoder.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalProgramTestSupport.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr int32_t kAllocations = 100000;
constexpr uint32_t kAllocationSize = 64;
constexpr int32_t kBoundTextures = 8;

// 100,000 allocations of 64 bytes at alignment 16 per iteration, one frame each.
void BM_MetalScratchAllocate(benchmark::State& state)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MetalRetiredScratchList retired;
    {
        MetalScratchBuffer scratch(device.get(), &retired, 0, 8 * 1024 * 1024, 16, 4);
        for (auto _ : state)
        {
            IncrementMetalCurrentFrame();
            SetMetalCompletedFrame(GetMetalCurrentFrame());
            for (int32_t i = 0; i < kAllocations; ++i)
                benchmark::DoNotOptimize(scratch.Allocate(kAllocationSize, nullptr, 16));
        }
    }
    SetMetalCompletedFrame(GetMetalCurrentFrame() + 1);
    ReleaseRetiredScratchEntries(retired, true);
    state.SetItemsProcessed(state.iterations() * kAllocations);
}
BENCHMARK(BM_MetalScratchAllocate);

// The peer: the same offsets bumped over the same amount of shared memory, with no lock.
void BM_PlainBumpPointer(benchmark::State& state)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MetalRef<MTLBuffer> buffer = device->newBufferWithLength(8 * 1024 * 1024, 0);
    uint8_t* contents = static_cast<uint8_t*>(buffer->contents());
    const uint32_t length = static_cast<uint32_t>(buffer->length());
    for (auto _ : state)
    {
        uint32_t used = 0;
        for (int32_t i = 0; i < kAllocations; ++i)
        {
            const uint32_t offset = (used + 15) / 16 * 16;
            uint8_t* result = offset + kAllocationSize <= length ? contents + offset : nullptr;
            used = offset + kAllocationSize;
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kAllocations);
}
BENCHMARK(BM_PlainBumpPointer);

// What bounds the scratch buffer: the same bump loop taking one uncontended mutex per call, as any
// allocation that other threads may make at the same time must.
void BM_LockedBumpPointer(benchmark::State& state)
{
    std::vector<uint8_t> memory(8 * 1024 * 1024);
    std::mutex mutex;
    const uint32_t length = static_cast<uint32_t>(memory.size());
    for (auto _ : state)
    {
        uint32_t used = 0;
        for (int32_t i = 0; i < kAllocations; ++i)
        {
            std::lock_guard<std::mutex> lock(mutex);
            const uint32_t offset = (used + 15) / 16 * 16;
            uint8_t* result = offset + kAllocationSize <= length ? memory.data() + offset : nullptr;
            used = offset + kAllocationSize;
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kAllocations);
}
BENCHMARK(BM_LockedBumpPointer);

constexpr int32_t kMatrixChanges = 1000;
constexpr uint32_t kInstanceSize = 256;

// Four 64-byte buffers make a 256-byte instance; the first one's matrix changes before every
// draw, so each write copies the instance the last draw used. One frame per iteration.
void BM_MetalConstantMatrixChange(benchmark::State& state)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MetalRetiredScratchList retired;
    {
        MetalScratchBuffer scratch(device.get(), &retired, 0, 4 * 1024 * 1024, 16, 4);
        MetalConstantBuffers constants(&scratch);
        float matrix[16] = {};
        for (auto _ : state)
        {
            IncrementMetalCurrentFrame();
            SetMetalCompletedFrame(GetMetalCurrentFrame());
            scratch.BeginFrame();
            constants.StartFrame();
            for (int32_t b = 0; b < 4; ++b)
                constants.RegisterConstantBuffer(MakeConstantBufferKey(b, 64), 64, false, kShaderVertex, b);
            for (int32_t i = 0; i < kMatrixChanges; ++i)
            {
                matrix[0] = static_cast<float>(i);
                benchmark::DoNotOptimize(constants.WriteConstantBuffer(0, 0, matrix, sizeof(matrix)));
                constants.BindWrittenGroups(nullptr);
            }
        }
    }
    SetMetalCompletedFrame(GetMetalCurrentFrame() + 1);
    ReleaseRetiredScratchEntries(retired, true);
    state.SetItemsProcessed(state.iterations() * kMatrixChanges);
}
BENCHMARK(BM_MetalConstantMatrixChange);

// The peer: the instance copied to the next place in a 256 KiB block and the matrix stored in it.
void BM_PlainInstanceMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> block(MetalConstantBuffers::kBlockSize * 4);
    float matrix[16] = {};
    for (auto _ : state)
    {
        uint32_t position = 0;
        for (int32_t i = 0; i < kMatrixChanges; ++i)
        {
            const uint32_t next = position + kInstanceSize;
            std::memcpy(block.data() + next, block.data() + position, kInstanceSize);
            matrix[0] = static_cast<float>(i);
            std::memcpy(block.data() + next, matrix, sizeof(matrix));
            position = next;
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixChanges);
}
BENCHMARK(BM_PlainInstanceMemcpy);

GfxDeviceMetal* g_Device = nullptr;
GfxTextureBinding g_Bindings[kBoundTextures];

bool SetUpDevice()
{
    ResetMetalSystemConfiguration();
    CreateTextureIdMap();
    DisplayConnection& display = DisplayManager::Instance().mainDisplay();
    display.systemWidth = display.systemHeight = 8;
    g_Device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice(ShellMetalDeviceHost()));
    if (g_Device == nullptr)
        return false;
    RecreateDisplayConnectionSurfaceMTL(display, RenderingSurfaceParams());
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x40);
    TextureUploadDesc upload;
    upload.data = pixels.data();
    upload.dataSize = static_cast<int32_t>(pixels.size());
    upload.width = upload.height = 4;
    upload.format = kTexFormatRGBA32;
    for (int32_t i = 0; i < kBoundTextures; ++i)
    {
        g_Device->UploadTexture2D(TextureID(100 + i), upload);
        g_Device->SetTextureParams(TextureID(100 + i),
                                   GfxTextureSamplingParams{2, 1, i % 2, 0, 0, 0, 0.0f, false, 0, 0});
        g_Bindings[i] = {i, i, 0, TextureID(100 + i)};
    }
    g_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    g_Device->SetTextures(kShaderFragment, kBoundTextures, g_Bindings);
    return true;
}

void TearDownDevice()
{
    if (g_Device != nullptr)
    {
        MTLSurfaceDestroyEngineBuffers(DisplayManager::Instance().mainDisplay().surface);
        VORUN_DELETE(g_Device, kMemGfxDevice);
    }
    DestroyTextureIdMap();
    ResetShellMetalObjects();
}

// Eight fragment textures re-bound unchanged: every binding is a redundant one.
void BM_MetalSetTexturesUnchanged(benchmark::State& state)
{
    const size_t calls = g_Device->GetEncoderState().renderEncoder->RecordedCalls().size();
    for (auto _ : state)
        g_Device->SetTextures(kShaderFragment, kBoundTextures, g_Bindings);
    if (g_Device->GetEncoderState().renderEncoder->RecordedCalls().size() != calls)
        state.SkipWithError("an unchanged binding reached the encoder");
    state.SetItemsProcessed(state.iterations() * kBoundTextures);
}
BENCHMARK(BM_MetalSetTexturesUnchanged);

// The peer: the same look-ups of the records and the same id and key comparisons, in a plain loop.
void BM_PlainBindingCompare(benchmark::State& state)
{
    int32_t boundIds[TextureBindingStateMetal::kTextureSlots] = {};
    MetalSamplerKey boundKeys[TextureBindingStateMetal::kSamplerSlots] = {};
    for (int32_t i = 0; i < kBoundTextures; ++i)
    {
        boundIds[i] = g_Bindings[i].texture.m_ID;
        boundKeys[i] = GetMetalTextureRecord(g_Bindings[i].texture)->samplerKey;
    }
    for (auto _ : state)
    {
        int32_t changes = 0;
        for (int32_t i = 0; i < kBoundTextures; ++i)
        {
            const GfxTextureBinding& binding = g_Bindings[i];
            const MetalTextureRecord* record = GetMetalTextureRecord(binding.texture);
            changes += boundIds[binding.textureSlot] != binding.texture.m_ID ? 1 : 0;
            changes += std::memcmp(&boundKeys[binding.samplerSlot], &record->samplerKey, sizeof(MetalSamplerKey)) != 0;
        }
        benchmark::DoNotOptimize(changes);
    }
    state.SetItemsProcessed(state.iterations() * kBoundTextures);
}
BENCHMARK(BM_PlainBindingCompare);
constexpr int32_t kDraws = 10000;

// The programs, layouts, declaration and buffers of the draw benchmarks.
struct DrawSetup
{
    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    GpuProgramParameters vertexParameters;
    GpuProgramParameters fragmentParameters;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    GfxVertexStream stream{};
    GfxDrawRange range{};
};
DrawSetup* g_Draw = nullptr;

GfxBufferDesc BufferDesc(uint64_t size, int32_t target)
{
    GfxBufferDesc desc{};
    desc.size = size;
    desc.target = target;
    return desc;
}

void SetUpDraws()
{
    g_Draw = new DrawSetup();
    g_Draw->vertex.reset(static_cast<GpuProgramMetal*>(
        CreateGpuProgramMetal(kMetalVertexProgramType, MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource))));
    g_Draw->fragment.reset(static_cast<GpuProgramMetal*>(
        CreateGpuProgramMetal(kMetalFragmentProgramType, MakeHeadedMetalBlob(2, "frag", kMetalTestShaderSource))));
    int32_t channelMap[kVertexChannelMapSize];
    std::fill(std::begin(channelMap), std::end(channelMap), -1);
    channelMap[0] = 0;
    channelMap[3] = 3;
    g_Draw->vertex->SetVertexChannels(9, channelMap);
    const int32_t globals = g_Draw->vertexParameters.AddConstantBuffer("VGlobals", 128, 0, kConstantBufferBuiltin);
    g_Draw->vertexParameters.AddMatrixParam("vorun_ObjectToWorld", 0, 0, 0, 4, 4, globals, -1, nullptr);
    g_Draw->vertexParameters.AddMatrixParam("vorun_MatrixVP", 64, 0, 0, 4, 4, globals, -1, nullptr);
    g_Draw->vertexParameters.ComputeValuesSize();
    g_Draw->fragmentParameters.ComputeValuesSize();
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[3] = ChannelInfo{0, 12, 2, 4};
    g_Draw->declaration = g_Device->GetVertexDeclaration(layout);
    g_Draw->vertexBuffer = g_Device->CreateBuffer(BufferDesc(256, kGfxBufferTargetVertex), nullptr, 0);
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    g_Draw->indexBuffer = g_Device->CreateBuffer(BufferDesc(sizeof(indices), kGfxBufferTargetIndex), indices, 0);
    g_Draw->stream = GfxVertexStream{g_Draw->vertexBuffer, 16, 0};
    g_Draw->range.indexCount = g_Draw->range.vertexCount = 6;
    g_Draw->range.instanceCount = 1;
}

void TearDownDraws()
{
    if (g_Draw == nullptr)
        return;
    const GpuProgram* none[6] = {};
    const GpuProgramParameters* noParameters[6] = {};
    g_Device->SetShadersThreadable(none, noParameters, nullptr);
    g_Device->DeleteBuffer(g_Draw->vertexBuffer);
    g_Device->DeleteBuffer(g_Draw->indexBuffer);
    delete g_Draw;
    g_Draw = nullptr;
}

// A new pass on a new command buffer (outside the timing): the recorded calls of the last
// iteration go with the old one.
void StartNewPass()
{
    g_Device->ClosePass(true);
    g_Device->CommitCommandBuffer(2);
    g_Device->EnsurePassOpen();
}

// A new pass with the benchmark's programs set.
void StartPassWithPrograms()
{
    StartNewPass();
    const GpuProgram* programs[6] = {nullptr, g_Draw->vertex.get(), g_Draw->fragment.get()};
    const GpuProgramParameters* parameters[6] = {nullptr, &g_Draw->vertexParameters, &g_Draw->fragmentParameters};
    g_Device->SetShadersThreadable(programs, parameters, nullptr);
}

void DrawOnce()
{
    g_Device->DrawBuffers(g_Draw->indexBuffer, 2, &g_Draw->stream, 1, &g_Draw->range, 1, g_Draw->declaration);
}

// 10,000 draws of one range with the same programs, declaration, streams and matrices: after the
// first, each finds its pipeline in the cache, writes no constants and binds no buffer again.
void BM_MetalDrawBuffersUnchanged(benchmark::State& state)
{
    SetUpDraws();
    for (auto _ : state)
    {
        state.PauseTiming();
        StartPassWithPrograms();
        state.ResumeTiming();
        for (int32_t i = 0; i < kDraws; ++i)
            DrawOnce();
    }
    MTLRenderCommandEncoder* encoder = g_Device->GetEncoderState().renderEncoder.get();
    if (encoder == nullptr || encoder->DrawCount() != kDraws || encoder->CountCalls("setRenderPipelineState:") != 1 ||
        encoder->CountCalls("setVertexBuffer:offset:atIndex:") > 2)
        state.SkipWithError("the draws did not reach the encoder with cached state");
    TearDownDraws();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MetalDrawBuffersUnchanged);

// The peer: the same number of drawIndexedPrimitives on the stand-in's render encoder, called
// directly with the pipeline already set.
void BM_EncoderDrawIndexedPrimitives(benchmark::State& state)
{
    SetUpDraws();
    MTLBuffer* indices = static_cast<BufferMetal*>(g_Draw->indexBuffer)->Storage().buffer.get();
    const uint64_t indexOffset = static_cast<BufferMetal*>(g_Draw->indexBuffer)->Storage().offset;
    for (auto _ : state)
    {
        state.PauseTiming();
        StartPassWithPrograms();
        // One draw through the device sets the pipeline; the loop then draws on the encoder alone.
        DrawOnce();
        MTLRenderCommandEncoder* encoder = g_Device->GetEncoderState().renderEncoder.get();
        state.ResumeTiming();
        for (int32_t i = 0; i < kDraws; ++i)
            encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, 0, indices, indexOffset, 1);
    }
    TearDownDraws();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_EncoderDrawIndexedPrimitives);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpDevice, &TearDownDevice}); }
