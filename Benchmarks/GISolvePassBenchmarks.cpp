// One solve pass of the GI kit over a written system of 4,096 input points (a 64 x 64 grid, each
// point gathering from its 16 nearest neighbours) and a 128 x 128 output, next to a plain loop
// doing the same sparse gather and RGB9e5 packing: the limit the pass is measured against. Also
// the main thread's cost of the update manager's Update, which queues a pass for the worker.
#include "Platform/Enlighten/EnlightenSolver.h"
#include "Platform/Enlighten/EnlightenUpdateManager.h"
#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/GIDataReaders.h"
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"
#include "Runtime/Image/PixelAccess.h"
#include "Tools/DataWriter/GIData/GIDataFileWriter.h"
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kGrid = 64;
constexpr int kOutput = 128;

Geo::AnsiAllocator g_Allocator;

GIDataFileWriter::SystemDescription GridSystem()
{
    GIDataFileWriter::SystemDescription d;
    for (int y = 0; y < kGrid; ++y)
    {
        for (int x = 0; x < kGrid; ++x)
            d.points.push_back({{float(x), 0, float(y)}, {0, 1, 0}, {200, 150, 100, 255}});
    }
    d.formFactors.resize(d.points.size());
    for (int y = 0; y < kGrid; ++y)
    {
        for (int x = 0; x < kGrid; ++x)
        {
            auto& list = d.formFactors[size_t(y * kGrid + x)];
            for (int dy = -2; dy <= 1; ++dy)
            {
                for (int dx = -2; dx <= 1; ++dx)
                {
                    const int sx = (x + dx + 1 + kGrid) % kGrid, sy = (y + dy + 1 + kGrid) % kGrid;
                    list.push_back({uint32_t(sy * kGrid + sx), 1.0f / 32.0f});
                }
            }
        }
    }
    d.outputWidth = d.outputHeight = kOutput;
    for (int y = 0; y < kOutput; ++y)
    {
        for (int x = 0; x < kOutput; ++x)
            d.outputTexels.push_back((y / 2) * kGrid + x / 2);
    }
    return d;
}

// The system as the runtime has it: written to files by the data writer and read back.
struct WrittenSystem
{
    WrittenSystem()
    {
        Geo::SetMemoryAllocator(&g_Allocator);
        GIDataFileWriter::SystemRecords built(GridSystem());
        GIDataFileWriter::Bytes iws, vis, rsc;
        GIDataFileWriter::WriteInputWorkspace(built.m_Workspace, iws);
        GIDataFileWriter::WriteVisibilityData(built.m_Visibility, vis);
        GIDataFileWriter::WriteRadSystemCore(built.m_Core, rsc);
        Geo::MemoryStream iwsStream(iws.data(), iws.size()), visStream(vis.data(), vis.size()),
            rscStream(rsc.data(), rsc.size());
        workspace = ReadInputWorkspace(iwsStream);
        visibility = ReadVisibilityData(visStream);
        core = ReadRadSystemCore(rscStream);
        if (!Enlighten::ViewSystemInputs({workspace, visibility, core, nullptr}, views))
            std::abort();
    }
    ~WrittenSystem()
    {
        DestroyInputWorkspace(workspace);
        DestroyVisibilityData(visibility);
        DestroyRadSystemCore(core);
    }
    Enlighten::InputWorkspace* workspace;
    Enlighten::VisibilityData* visibility;
    Enlighten::RadSystemCore* core;
    Enlighten::SystemViews views;
};

// The system's output: the engine's texture over a buffer of 128 x 128 RGB9e5 texels.
struct Output
{
    Output()
        : texels(size_t(kOutput) * kOutput * 4),
          texture(CreateGPUTexture(
              CreateGPUTextureUpdater(Enlighten::kOutputRgb9e5, kOutput * 4, texels.data(), kOutput, kOutput, 1, 0)))
    {
    }
    ~Output() { texture->Release(); }
    std::vector<uint8_t> texels;
    VorunGPUTexture* texture;
};

Enlighten::StoredLight Sun()
{
    Enlighten::StoredLight light;
    light.m_Kind = Enlighten::kLightDirectional;
    light.m_Directional = {{Enlighten::kLightDirectional, 0, {}, 0}, {0.3f, -0.9f, 0.3f, 0}, {1, 1, 1, 1}, -1, {}};
    return light;
}

void BM_GISolvePass(benchmark::State& state)
{
    WrittenSystem written;
    Output output;
    Enlighten::SystemSolutionSpace space(output.texture, nullptr, Enlighten::kOutputRgb9e5);
    Enlighten::CpuSystem system({1, 2}, written.views, 0);
    system.SetSolutionSpaces(&space);
    const std::vector<Enlighten::StoredLight> lights = {Sun()};
    const Enlighten::SolveSettings settings;
    for (auto _ : state)
    {
        Enlighten::SolveSystem(system, lights, nullptr, settings);
        Enlighten::WriteSystemOutput(system, settings);
        benchmark::DoNotOptimize(output.texels.data());
    }
}
BENCHMARK(BM_GISolvePass)->Unit(benchmark::kMicrosecond);

// The limit: the same gather over the same tables and the same packing, nothing else.
void BM_GISolvePassPlainLoop(benchmark::State& state)
{
    WrittenSystem written;
    const Enlighten::SystemViews& v = written.views;
    const auto* entries = static_cast<const Enlighten::FormFactorEntry*>(v.m_FormFactors.m_Entries);
    std::vector<ColorRGBAf> exitant(v.m_Points.m_Count, ColorRGBAf(0.5f, 0.4f, 0.3f, 1)), indirect(exitant.size());
    std::vector<uint8_t> texels(size_t(kOutput) * kOutput * 4);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < v.m_Points.m_Count; ++i)
        {
            float r = 0, g = 0, b = 0;
            for (uint32_t e = v.m_FormFactors.m_Offsets[i]; e < v.m_FormFactors.m_Offsets[i + 1]; ++e)
            {
                const ColorRGBAf& s = exitant[entries[e].m_Source];
                r += s.r * entries[e].m_Weight;
                g += s.g * entries[e].m_Weight;
                b += s.b * entries[e].m_Weight;
            }
            indirect[i] = ColorRGBAf(r, g, b, 1);
        }
        for (int t = 0; t < kOutput * kOutput; ++t)
            PackRGB9E5(indirect[size_t(v.m_OutputTexels[t])], texels.data() + size_t(t) * 4);
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(BM_GISolvePassPlainLoop)->Unit(benchmark::kMicrosecond);

// What the main thread pays per frame for the kit's update: queueing a pass (the worker runs it,
// outside the timing).
void BM_GIUpdateManagerUpdate(benchmark::State& state)
{
    WrittenSystem written;
    Enlighten::MultithreadCpuUpdateManager* manager = Enlighten::CreateMultithreadCpuUpdateManager({});
    Enlighten::BaseSystem* system =
        manager->CreateSystemForData({written.workspace, written.visibility, written.core, nullptr});
    Output output;
    Enlighten::IGpuTexture* outputs[2] = {output.texture, nullptr};
    Enlighten::SystemSolutionSpace* space =
        manager->AllocateSystemSolutionSpace(written.core, outputs, Enlighten::kOutputRgb9e5);
    system->SetSolutionSpaces(space);
    manager->QueueSystemAddition(system);
    Enlighten::UpdateManagerWorkerProperties properties;
    properties.m_MaxSolvesInFlight = 2;
    manager->QueueWorkerProperties(properties);
    manager->Flush();
    for (auto _ : state)
    {
        manager->Update();
        state.PauseTiming();
        manager->Flush();
        state.ResumeTiming();
    }
    manager->QueueSystemRemoval(system->GetId());
    manager->ReleaseSystemSolutionSpaces(&space, 1);
    manager->Release();
}
BENCHMARK(BM_GIUpdateManagerUpdate)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
