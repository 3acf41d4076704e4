// Costs of the Metal device on the draw path: scratch allocation against a plain bump pointer
// over the same memory, and re-binding unchanged fragment textures through SetTextures against a
// plain loop comparing the same ids and sampler keys; a 64-byte matrix changed between draws
// (copy-on-write of a 256-byte constant instance) against a memcpy of the instance.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Classes/Vorun/VorunMetalShell.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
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
    g_Device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
    if (g_Device == nullptr)
        return false;
    CreateMainDisplaySurfaces(8, 8);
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
        VorunDisplaySurfaceMTL& display = DisplayManager::Instance().mainDisplay().surface;
        g_Device->DeallocRenderSurface(display.colorSurface);
        g_Device->DeallocRenderSurface(display.depthSurface);
        display.colorSurface = display.depthSurface = nullptr;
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
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpDevice, &TearDownDevice}); }
