// Shader assets against their plain peers: reading a shader whose chosen platform entry is a
// 1 MiB LZ4 block against LZ4_decompress_safe on the same block, and applying a cached normal
// pass against the same device calls made directly, on a recording device that logs nothing.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tools/DataWriter/CompiledProgramWriter.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr size_t kEntryBytes = 1u << 20;

// Filled by SetUp before the benchmarks run and only read by them, so both decompression
// benchmarks work on the same block.
struct BenchmarkState
{
    std::unique_ptr<ScopedMainRecordingDevice> device;
    InMemoryTransfer::Bytes shaderBytes;
    std::vector<uint8_t> block;
    uint32_t decompressedLength = 0;
};
BenchmarkState g_State;

Shader* NewShader()
{
    return static_cast<Shader*>(
        Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

void DestroyShader(Shader* shader)
{
    // The cleanup is a call on the shader itself, so it has to come before the object is
    // destroyed.
    shader->CleanupOnMainThread();
    DestroySingleObject(shader);
}

// GLSL-like text with a varying counter: compresses about as well as real program texts.
std::vector<uint8_t> EntryText()
{
    std::string text;
    for (int line = 0; text.size() < kEntryBytes; ++line)
        text +=
            "uniform highp vec4 _Param" + std::to_string(line) + "; // " + std::to_string(line * 7919 % 1000) + "\n";
    // The loop overshoots by up to one line; this cuts the text to exactly 1048576 bytes, possibly
    // in the middle of a line.
    text.resize(kEntryBytes);
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool SetUp()
{
    InitializeObjectModel([](TypeRegistry& registry) { RegisterShaderClasses(registry); });
    CreateGlobalShaderPassContext();
    g_State.device = std::make_unique<ScopedMainRecordingDevice>(3);
    g_State.device->Get().SetLogging(false);

    const std::vector<uint8_t> data = WriteProgramData({EntryText()});
    // Taken from the packed data, not from kEntryBytes, so that anything the writer puts around
    // the text is counted. The direct benchmark sizes its output by it.
    g_State.decompressedLength = static_cast<uint32_t>(data.size());
    Shader* shader = NewShader();
    shader->GetParsedForm()->m_Name = "Bench/Blob";
    auto section = std::make_unique<ShaderBlobSection>();
    AppendPlatformProgramData(*section, 9, data);
    // Copied before the section is moved into the shader, since the local pointer is null
    // afterwards.
    g_State.block = section->compressedBlob;
    shader->SetBlobSection(std::move(section));
    // The shader is needed only to produce these bytes; the benchmark reads them into a shader of
    // its own.
    g_State.shaderBytes =
        InMemoryTransfer::WriteStreamOf([shader](auto& transfer) { TransferObjectRoot(*shader, transfer); });
    DestroyShader(shader);
    return true;
}

void TearDown()
{
    // The reverse of the order in SetUp: the device goes first and the object model last.
    g_State.device.reset();
    DestroyGlobalShaderPassContext();
    CleanupObjectModel();
}

void BM_ShaderBlobDecompress(benchmark::State& state)
{
    Shader* shader = NewShader();
    for (auto _ : state)
    {
        // The whole object is transferred, so the time covers the shader's other fields as well as
        // the decompression.
        InMemoryTransfer::ReadStreamOf(g_State.shaderBytes,
                                       [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); });
        benchmark::DoNotOptimize(shader->GetProgramData().data());
    }
    // Checked once after the loop, so it sees the result of the last read and costs the timed
    // passes nothing.
    if (shader->GetProgramData().size() != g_State.decompressedLength)
        state.SkipWithError("the entry was not decompressed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_State.decompressedLength);
    DestroyShader(shader);
}
BENCHMARK(BM_ShaderBlobDecompress);

void BM_LZ4DecompressSafeDirect(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The shader's read fills a fresh buffer each time; so does the baseline.
        std::vector<uint8_t> out(g_State.decompressedLength);
        // The vector's zero fill is timed along with the decoding. The last argument is the output
        // capacity, which LZ4 will not write past.
        const int written = LZ4_decompress_safe(reinterpret_cast<const char*>(g_State.block.data()),
                                                reinterpret_cast<char*>(out.data()),
                                                static_cast<int>(g_State.block.size()), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decompressed bytes, as the shader read does, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_State.decompressedLength);
}
BENCHMARK(BM_LZ4DecompressSafeDirect);

// A built shader with one normal pass of one variant per stage.
Shader* BuildPassShader()
{
    Shader* shader = NewShader();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Bench/Pass";
    SerializedPass pass;
    pass.m_State.m_Name = "P";
    // The mask names the same two stages that the loop below fills; change them together.
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    for (const int32_t stage : {kProgramStageVertex, kProgramStageFragment})
    {
        SerializedSubProgram sub;
        sub.m_ProgramCode = {'c', 'o', 'd', 'e'};
        sub.m_Channels.m_SourceMap = 0x3;
        pass.programs[stage].m_SubPrograms.push_back(sub);
    }
    SerializedSubShader sub;
    // push_back stores a copy, so the pass must be complete here, and the subshader likewise on
    // the next line.
    sub.m_Passes.push_back(pass);
    parsed.m_SubShaders.push_back(sub);
    // Both steps come after the parsed form is filled, the loading-thread one first. AppliedPass
    // then takes its pass from the runtime shader.
    shader->OnCreatedOrLoadedOnLoadingThread();
    shader->OnCreatedOrLoaded(0);
    return shader;
}

// The built shader's pass, applied once so that its variant cache is filled.
struct AppliedPass
{
    // Members are initialised in declaration order, so shader must stay declared above pass, whose
    // initialiser dereferences it.
    AppliedPass() : shader(BuildPassShader()), pass(*shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0])
    {
        // The material, context and variants are already constructed when the body runs. This call
        // fills variants, which the direct benchmark reads.
        pass.ApplyPass(0, &material, context, shader, 0, variants);
    }
    ~AppliedPass() { DestroyShader(shader); }

    Shader* shader;
    // Refers into the shader's runtime data, so it is valid only until the destructor destroys the
    // shader.
    Qarn::Pass& pass;
    ShaderPropertySheet material;
    ShaderPassContext context;
    Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
};

void BM_ApplyPassCached(benchmark::State& state)
{
    AppliedPass applied;
    // Repeats the constructor's call with the same arguments, so the filling of the cache stays
    // outside the timing.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            applied.pass.ApplyPass(0, &applied.material, applied.context, applied.shader, 0, applied.variants));
}
BENCHMARK(BM_ApplyPassCached);

void BM_DirectDeviceCalls(benchmark::State& state)
{
    AppliedPass applied;
    Qarn::Pass& pass = applied.pass;
    Qarn::SubProgram* const* variants = applied.variants;
    // Looked up once before the loop, like the programs and parameters, which leaves only device
    // calls to be timed.
    const Qarn::StateCacheEntry& states = *pass.m_State.FindStateEntry(0);
    const GpuProgram* programs[Qarn::kPassStageCount] = {};
    const GpuProgramParameters* parameters[Qarn::kPassStageCount] = {};
    const uint8_t* buffers[Qarn::kPassStageCount] = {};
    for (int32_t stage = 0; stage < Qarn::kPassStageCount; ++stage)
    {
        // A stage without a variant keeps the null entries its arrays start with. The buffers stay
        // null for every stage.
        if (variants[stage] != nullptr)
        {
            programs[stage] = variants[stage]->GetGpuProgram();
            parameters[stage] = &variants[stage]->GetParameters();
        }
    }
    RecordingGfxDevice& device = g_State.device->Get();
    for (auto _ : state)
    {
        device.IncrementSetPassCalls();
        device.SetShadersThreadable(programs, parameters, buffers);
        device.ClearStateDirty();
        device.SetBlendState(states.blend);
        device.SetDepthState(states.depth);
        device.SetRasterState(states.raster);
        device.SetStencilState(states.stencil, 0);
        // The device calls give no result to hold on to, so this keeps the compiler from dropping
        // their memory writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectDeviceCalls);
} // namespace

// The benchmarks depend on g_State, so SetUp and TearDown are handed to the runner in place of the
// library's stock main.
int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
