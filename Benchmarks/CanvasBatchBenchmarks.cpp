// A canvas's batch build of 1,000, 10,000 and 100,000 quads (every tenth with a second
// material, every other one overlapping its neighbour), from syncing the instructions' matrices to
// the written buffers, against a plain loop that transforms the same quads and writes their
// vertices and indices into one buffer. The counter "jobs" is the share of the build's time spent
// from Build to the end of Wait: the jobs' part when it goes through jobs, else the build itself.
// Builds of 10,000 quads or fewer run on the building thread, 100,000 through jobs.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/UI/Canvas/CanvasBatchOutput.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material/Material.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The device, mesh and materials are created in the setUp hook and destroyed in tearDown; the
// benchmarks in between only borrow them.
std::unique_ptr<ScopedMainRecordingDevice> g_Device;
Mesh* g_Quad = nullptr;
Material* g_Materials[2] = {};

void RegisterClasses(TypeRegistry& registry)
{
    RegisterUICanvasClasses(registry);
    RegisterMeshClass(registry);
    RegisterTextureClasses(registry);
    RegisterMaterialClasses(registry);
}

// Produces an object and resets it before handing it out. The caller owns it and ends it with
// DestroySingleObject.
template <typename T> T* Make()
{
    Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return static_cast<T*>(object);
}

// Quad i sits on a row of 100; odd quads overlap the one before them by half.
Vector3f QuadPosition(int i)
{
    // Quad 1 lands at x = 15 - 7.5 = 7.5, so at 10 units wide it covers 7.5 to 17.5 and shares 2.5
    // units with quad 0. Quad 2 starts at 30, clear of both. Quad 100 begins the next row at y =
    // 15.
    return Vector3f(float(i % 100) * 15.0f - float(i % 2) * 7.5f, float(i / 100) * 15.0f, 0);
}

// The input and output of one batch build: an instruction per quad, all drawing the same mesh,
// with the totals the build is given. It needs g_Quad and g_Materials to exist.
struct Quads
{
    explicit Quads(int count)
    {
        instructions.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            UI::CanvasInstruction& instruction = instructions[size_t(i)];
            // Each instruction takes its own reference to the shared mesh data, which the
            // destructor gives back one by one.
            instruction.mesh = g_Quad->AcquireSharedMeshData();
            instruction.subMeshes[0] = instruction.mesh->subMeshes[0];
            // Quads 9, 19, 29 and so on take the second material, so the material changes twice in
            // every ten quads.
            instruction.materials[0] = g_Materials[i % 10 == 9 ? 1 : 0]->GetInstanceID();
            instruction.drawCount = 1;
            instruction.instructionIndex = i;
            instruction.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0));
            // Four vertices and six indices are what the mesh from setUp holds, so 1,000 quads
            // total 4,000 and 6,000. A different mesh needs different numbers here.
            settings.vertexTotal += 4;
            settings.indexTotal += 6;
        }
    }
    ~Quads()
    {
        // The output is released while the instructions and mesh data it was built from still
        // exist.
        output.Release();
        for (UI::CanvasInstruction& instruction : instructions)
            ReleaseSharedMeshData(instruction.mesh);
    }
    // What a sync of moved renderers writes into their instructions.
    void Sync()
    {
        for (size_t i = 0; i < instructions.size(); ++i)
        {
            UI::CanvasInstruction& instruction = instructions[i];
            // The matrix is written before the bounds update, so that the update works from the
            // new position.
            instruction.matrix.SetTranslate(QuadPosition(int(i)));
            instruction.UpdateCanvasBounds();
        }
    }

    std::vector<UI::CanvasInstruction> instructions;
    UI::CanvasBatchSettings settings;
    UI::CanvasBatchOutput output;
};

void BM_CanvasBatchBuild(benchmark::State& state)
{
    Quads quads(int(state.range(0)));
    double jobSeconds = 0.0;
    double totalSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        quads.Sync();
        const auto scheduled = std::chrono::steady_clock::now();
        quads.output.Build(quads.instructions.data(), uint32_t(quads.instructions.size()), quads.settings);
        // Waiting inside the loop puts the jobs' work into the measured time, and keeps the next
        // Sync from rewriting instructions that jobs could still be reading.
        quads.output.Wait();
        const auto done = std::chrono::steady_clock::now();
        jobSeconds += std::chrono::duration<double>(done - scheduled).count();
        totalSeconds += std::chrono::duration<double>(done - start).count();
    }
    // Both sums end at the same moment but the total also includes Sync. With 1 ms of syncing and
    // 3 ms of building the share is 3 / 4 = 0.75.
    state.counters["jobs"] = totalSeconds > 0.0 ? jobSeconds / totalSeconds : 0.0;
    state.counters["batches"] = double(quads.output.GetUsedBatchCount());
}
BENCHMARK(BM_CanvasBatchBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PlainQuadWrite(benchmark::State& state)
{
    const int count = int(state.range(0));
    const SharedMeshData& mesh = g_Quad->GetSharedMeshData();
    // Positions are read in place, stepping by the mesh's own stride, because other channels may
    // lie between them.
    const auto* corners = reinterpret_cast<const Vector3f*>(mesh.vertexData.MakeStrideIterator(0).pointer);
    const uint32_t positionStride = mesh.vertexData.MakeStrideIterator(0).stride;
    // 24 bytes a vertex: 12 of position, 4 bytes set to 255 and 8 set to zero, as the three writes
    // below lay them out.
    std::vector<uint8_t> vertices(size_t(count) * 4 * 24);
    std::vector<uint16_t> indices(size_t(count) * 6);
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            Matrix4x4f matrix;
            matrix.SetTranslate(QuadPosition(i));
            for (int v = 0; v < 4; ++v)
            {
                const auto* corner = reinterpret_cast<const Vector3f*>(reinterpret_cast<const uint8_t*>(corners) +
                                                                       size_t(v) * positionStride);
                const Vector3f p = matrix.MultiplyPoint3(*corner);
                uint8_t* out = vertices.data() + (size_t(i) * 4 + size_t(v)) * 24;
                std::memcpy(out, &p, 12);
                std::memset(out + 12, 255, 4);
                std::memset(out + 16, 0, 8);
            }
            // The base wraps every 16,384 quads to stay within 16 bits. Quad 16,383 starts at
            // 65,532 and its highest index is 65,535; quad 16,384 starts at 0 again.
            for (int k = 0; k < 6; ++k)
                indices[size_t(i) * 6 + size_t(k)] = uint16_t((i * 4) % 65536 + quad[k]);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        // Forces the pending writes out to memory, so no iteration's stores can be merged into the
        // next one's.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainQuadWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        // The classes must be registered before Make can produce a mesh or material, and the
        // device is in place before the mesh is filled.
        InitializeObjectModel(&RegisterClasses);
        InitializeJobSystem();
        g_Device = std::make_unique<ScopedMainRecordingDevice>();
        g_Device->Get().SetLogging(false);
        g_Quad = Make<Mesh>();
        // The corners span 0 to 10 in x and y, matching the local bounds that Quads gives its
        // instructions.
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0)};
        g_Quad->SetVertices(corners, 4);
        const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
        g_Quad->SetIndices(quad, 6, 0, 0, 0, 0);
        // The loop variable is a reference to the pointer, so the assignment fills g_Materials
        // itself.
        for (Material*& material : g_Materials)
            material = Make<Material>();
        return true;
    };
    hooks.tearDown = []
    {
        // Teardown runs opposite to setUp: objects go first, while the device, the job system and
        // the object model are still up.
        for (Material* material : g_Materials)
            DestroySingleObject(material);
        DestroySingleObject(g_Quad);
        g_Device.reset();
        ShutdownJobSystem();
        CleanupObjectModel();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
