// Executing a rendering command buffer of 10k global-value commands (alternating set-global-vector
// and set-global-float) against the same ShaderPropertySheet::SetVector / SetFloat calls made
// directly, in ns per 10k.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int32_t kCommandCount = 10000;
constexpr int32_t kNameCount = 16;

// Held at namespace scope because the two hooks in main are separate lambdas without captures:
// setUp creates it, tearDown destroys it.
std::unique_ptr<ScopedMainRecordingDevice> g_Device;

void RegisterClasses(TypeRegistry& registry)
{
    RegisterTextureClasses(registry);
    RegisterRenderTextureClasses(registry);
}

// The index wraps at kNameCount, so 1 and 17 both give "_Bench1". As kNameCount is even, wrapping
// keeps an index odd or even: names with an even number are only set as vectors and odd ones only
// as floats, in both benchmarks.
FastPropertyName Name(int32_t i)
{
    char text[32];
    snprintf(text, sizeof(text), "_Bench%d", i % kNameCount);
    return FastPropertyName(text);
}

void BM_ExecuteGlobalValues(benchmark::State& state)
{
    // Recording happens once, before the timed loop, so formatting the names and storing the
    // commands cost nothing in the result; each iteration replays the same 10000 commands.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    for (int32_t i = 0; i < kCommandCount; ++i)
    {
        if (i % 2 == 0)
            buffer->RecordSetGlobalVector(Name(i).index, Vector4f(float(i), 1.0f, 2.0f, 3.0f));
        else
            buffer->RecordSetGlobalFloat(Name(i).index, float(i));
    }
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    for (auto _ : state)
    {
        buffer->Execute(context, queue, RenderingCommandBuffer::kExecuteKeepState, nullptr,
                        RenderingCommandBuffer::kGraphicsQueue, nullptr);
        benchmark::ClobberMemory();
    }
    // Cleanup waits until the last iteration because every pass executes the same recording.
    buffer->CleanupAfterExecution();
    buffer->Release();
}
BENCHMARK(BM_ExecuteGlobalValues);

void BM_PeerDirectSheetCalls(benchmark::State& state)
{
    // Names are resolved ahead of the loop, as the recorded commands already hold their name
    // indices. Otherwise this side alone would pay for snprintf and the name lookup.
    FastPropertyName names[kNameCount];
    for (int32_t i = 0; i < kNameCount; ++i)
        names[i] = Name(i);
    ShaderPropertySheet sheet{MemLabelId(kMemShader)};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kCommandCount; ++i)
        {
            if (i % 2 == 0)
                sheet.SetVector(names[i % kNameCount], Vector4f(float(i), 1.0f, 2.0f, 3.0f));
            else
                sheet.SetFloat(names[i % kNameCount], float(i));
        }
        // Makes the compiler assume that memory is read here, so it cannot drop the sheet's writes
        // as overwritten by the next pass.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PeerDirectSheetCalls);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        InitializeObjectModel(&RegisterClasses);
        g_Device = std::make_unique<ScopedMainRecordingDevice>();
        g_Device->Get().SetLogging(false);
        return true;
    };
    hooks.tearDown = []
    {
        // Reverse order of setUp: the device goes while the object model it was created under
        // still exists.
        g_Device.reset();
        CleanupObjectModel();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
