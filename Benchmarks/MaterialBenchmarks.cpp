// Materials against their plain peers: applying a built material's pass (two variants, eight
// vector parameters) on a recording device that logs nothing, against a loop that does the same
// work by hand (OR the keyword words, one XXH32 of 32 bytes, copy the eight vectors, the same
// device calls); and the material's CRC over 40 saved properties against zlib's crc32 over the
// same bytes.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times a shader pass applied through Material against the same device calls made by hand, and the
// material's CRC against zlib. SetUp builds a shader from JSON text, loads it through the
// serializer and leaves it in g_Shader, with the recording device in g_Device; the pass benchmarks
// use both, so they must run between SetUp and TearDown. Each benchmark makes its own material and
// MaterialScope destroys it. The by-hand versions fetch their programs, states or bytes from the
// real objects before the timed loop.
constexpr int kVectors = 8;

std::unique_ptr<ScopedMainRecordingDevice> g_Device;
Shader* g_Shader = nullptr;

std::string ShaderDescription()
{
    std::string parameters;
    std::string properties;
    for (int i = 0; i < kVectors; ++i)
    {
        const std::string name = "_BenchVector" + std::to_string(i);
        // Indices step by 16, the size of four floats: _BenchVector3 gets 48, and the eight
        // vectors span 128 bytes. The comma goes before every entry but the first, which keeps the
        // JSON valid.
        parameters +=
            std::string(i == 0 ? "" : ", ") + R"({"name": ")" + name + R"(", "index": )" + std::to_string(i * 16) + "}";
        properties += std::string(i == 0 ? "" : ", ") + R"({"name": ")" + name +
                      R"(", "type": "Vector", "default": [1, 2, 3, 4]})";
    }
    // In a raw string \n stays as a backslash and an n, so the JSON parser is what turns it into a
    // line break. The literal also carries the JSON quotes around the shader text.
    const std::string glsl =
        R"("#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n)"
        R"(#endif\n#ifdef FRAGMENT\nprecision mediump float;\nlayout(location = 0) out mediump vec4 SV_Target0;\n)"
        R"(void main() { SV_Target0 = vec4(1.0); }\n#endif\n")";
    const std::string variant =
        R"("channels": [[0, 0]], "sourceMap": 1, "parameters": [)" + parameters + R"(], "glsl": )" + glsl;
    // Both variants share one body and differ only in their keyword list.
    return R"({"name": "Bench/Material", "properties": [)" + properties +
           R"(], "subShaders": [{"passes": [{"name": "MAIN", "variants": [{"keywords": [], )" + variant +
           R"(}, {"keywords": ["BENCH_KEY"], )" + variant + "}]}]}]}";
}

// The order matters: classes are registered before the shader object is produced, and the pass
// context and device exist before it loads. Returns false if the description cannot be built or
// the loaded shader is unsupported.
bool SetUp()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterShaderClasses(registry);
            RegisterMaterialClasses(registry);
        });
    CreateGlobalShaderPassContext();
    g_Device = std::make_unique<ScopedMainRecordingDevice>(3);
    g_Device->Get().SetLogging(false);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportedProgramTypes[0] = 4;
    caps.supportedProgramTypeCount = 1;
    DescriptionDocument document;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!document.Parse(ShaderDescription().c_str(), "bench.json", error) ||
        !BuildShaderObject(document.Root(), bytes, error))
        return false;
    // Produces the Shader object first; the transfer below fills it from the bytes, and the two
    // load callbacks run after that.
    g_Shader = static_cast<Shader*>(
        Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const InMemoryTransfer::Bytes stored(bytes.begin(), bytes.end());
    InMemoryTransfer::ReadStreamOf(
        stored, [](auto& transfer) { TransferObjectRoot(*g_Shader, transfer); }, kTransferOptionFileData);
    g_Shader->OnCreatedOrLoadedOnLoadingThread();
    g_Shader->OnCreatedOrLoaded(0);
    return g_Shader->IsSupported();
}

// Undoes SetUp in exact reverse, so the shader is cleaned up while the device and pass context
// still exist.
void TearDown()
{
    g_Shader->CleanupOnMainThread();
    DestroySingleObject(g_Shader);
    g_Device.reset();
    DestroyGlobalShaderPassContext();
    CleanupObjectModel();
}

// Owns one material for the length of a benchmark call, so it is destroyed on an early return too.
// The destructor destroys the object, so a material belongs in one scope only.
struct MaterialScope
{
    Material* material;
    explicit MaterialScope(Material* made) : material(made) {}
    ~MaterialScope()
    {
        material->CleanupOnMainThread();
        DestroySingleObject(material);
    }
};

void BM_MaterialSetPass(benchmark::State& state)
{
    MaterialScope scope(Material::CreateMaterial(g_Shader, 0));
    Material& material = *scope.material;
    // Matches the keyword of the second variant, not the empty list of the first.
    material.EnableKeyword("BENCH_KEY");
    ShaderPassContext& context = GetGlobalShaderPassContext();
    // This untimed call checks for failure and keeps any first-use work out of the timing; after
    // SkipWithError the loop below runs zero times.
    if (material.SetPass(0, context, 0) == -1)
        state.SkipWithError("the pass did not apply");
    for (auto _ : state)
        benchmark::DoNotOptimize(material.SetPass(0, context, 0));
}
BENCHMARK(BM_MaterialSetPass);

void BM_PlainSetPassLoop(benchmark::State& state)
{
    MaterialScope scope(Material::CreateMaterial(g_Shader, 0));
    Material& material = *scope.material;
    material.EnableKeyword("BENCH_KEY");
    ShaderPassContext& context = GetGlobalShaderPassContext();
    Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
    Qarn::Pass& pass = *g_Shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    // Applied once for real, to learn which sub-program each stage selected; a stage left null
    // here stays null in the arrays below.
    pass.ApplyPass(0, &material.PeekSharedMaterialData()->properties, context, g_Shader, 0, variants);
    const GpuProgram* programs[Qarn::kPassStageCount] = {};
    const GpuProgramParameters* parameters[Qarn::kPassStageCount] = {};
    for (int32_t stage = 0; stage < Qarn::kPassStageCount; ++stage)
    {
        if (variants[stage] != nullptr)
        {
            programs[stage] = variants[stage]->GetGpuProgram();
            parameters[stage] = &variants[stage]->GetParameters();
        }
    }
    const Qarn::StateCacheEntry* states = pass.m_State.FindStateEntry(0);
    // states is dereferenced in the loop, so a null entry ends the benchmark here.
    if (states == nullptr)
    {
        state.SkipWithError("no cached states");
        return;
    }
    uint64_t materialWords[4] = {};
    std::memcpy(materialWords, material.PeekSharedMaterialData()->keywords.GetWords(), sizeof(materialWords));
    // All zero, so the OR in the loop yields the material's own words.
    uint64_t contextWords[4] = {};
    float source[kVectors * 4];
    for (int i = 0; i < kVectors * 4; ++i)
        source[i] = static_cast<float>(i);
    float values[kVectors * 4];
    // Only the vertex stage gets parameter values; the other entries stay null.
    const uint8_t* buffers[Qarn::kPassStageCount] = {};
    buffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(values);
    RecordingGfxDevice& device = g_Device->Get();
    for (auto _ : state)
    {
        uint64_t words[4];
        for (int i = 0; i < 4; ++i)
            words[i] = contextWords[i] | materialWords[i];
        benchmark::DoNotOptimize(XXH32(words, sizeof(words), 0));
        // Refills the 128 bytes that buffers already points at, so the copy has to come before
        // SetShadersThreadable.
        std::memcpy(values, source, sizeof(values));
        device.IncrementSetPassCalls();
        device.SetShadersThreadable(programs, parameters, buffers);
        device.ClearStateDirty();
        device.SetBlendState(states->blend);
        device.SetDepthState(states->depth);
        device.SetRasterState(states->raster);
        device.SetStencilState(states->stencil, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSetPassLoop);

// 40 saved properties: 10 textures, 15 floats, 15 colours.
Material* MaterialOfFortyProperties()
{
    Material* material = Material::CreateMaterial(nullptr, 0);
    VorunPropertySheet& saved = material->GetSavedProperties();
    // Clearing first makes the count exactly 40 whatever the new material held, since the names
    // added below are all distinct.
    saved.Clear();
    for (int i = 0; i < 10; ++i)
        saved.m_TexEnvs[FastPropertyName(("_CrcTex" + std::to_string(i)).c_str()).index] = VorunTexEnv();
    for (int i = 0; i < 15; ++i)
    {
        saved.m_Floats[FastPropertyName(("_CrcFloat" + std::to_string(i)).c_str()).index] = float(i);
        saved.m_Colors[FastPropertyName(("_CrcColor" + std::to_string(i)).c_str()).index] = ColorRGBAf(1, 0, 0, 1);
    }
    return material;
}

void BM_MaterialComputeCRC(benchmark::State& state)
{
    MaterialScope scope(MaterialOfFortyProperties());
    for (auto _ : state)
        benchmark::DoNotOptimize(scope.material->ComputeCRC());
}
BENCHMARK(BM_MaterialComputeCRC);

void BM_ZlibCrc32(benchmark::State& state)
{
    MaterialScope scope(MaterialOfFortyProperties());
    const Material& material = *scope.material;
    // The bytes the material's CRC covers, in its order.
    std::vector<uint8_t> bytes;
    // Fields are added one at a time, so the buffer does not depend on how a struct lays them out.
    auto add = [&bytes](const void* data, size_t length)
    { bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length); };
    const InstanceID shader = material.GetShaderInstanceID();
    add(&shader, 4);
    add(material.PeekSharedMaterialData()->keywords.GetWords(), 32);
    for (const auto& [key, env] : material.GetSavedProperties().m_TexEnvs)
    {
        // A texture takes 24 bytes, a float 8 and a colour 20, so with the 36 bytes above the
        // total is 36 + 240 + 120 + 300 = 696.
        add(&key, 4);
        add(&env.m_Scale, 8);
        add(&env.m_Offset, 8);
        add(&env.m_Texture, 4);
    }
    for (const auto& [key, value] : material.GetSavedProperties().m_Floats)
    {
        add(&key, 4);
        add(&value, 4);
    }
    for (const auto& [key, color] : material.GetSavedProperties().m_Colors)
    {
        add(&key, 4);
        add(&color, 16);
    }
    // Equal checksums show that both benchmarks cover the same bytes in the same order; otherwise
    // the comparison would mean nothing and is skipped.
    if (crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) != material.ComputeCRC())
        state.SkipWithError("the CRCs differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ZlibCrc32);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
