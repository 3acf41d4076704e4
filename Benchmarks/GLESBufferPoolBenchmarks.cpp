// 100 frames on Mesa, each writing 200 buffers of 1 to 64 KB: through the OpenGL ES device's
// buffer pool (acquire, upload, mark used, release, then the frame's AdvanceFrame), against a raw
// GL ES loop that creates, fills and deletes the buffers every frame, and against glBufferSubData
// into 200 buffers made once (the limit). The pool reports the GL buffers it creates per frame in
// steady state.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Streams the same 200 buffer sizes per frame, 100 frames per iteration, in three ways that differ
// in where each frame's GL buffers come from. The three benchmarks share one Scene, so they run on
// one device, one GL context and one block of source bytes. The raw loops call GL around the
// device, so each ends by clearing the array buffer binding and invalidating the device's state
// before other code draws on it. Every iteration ends in glFinish, which brings the queued work
// into the timing.
constexpr int kBuffersPerFrame = 200;
constexpr int kFrames = 100;
constexpr int32_t kUsage = 2;
// These frames run before the creation count is sampled, so buffers made while the pool fills up
// stay out of the per-frame figure.
constexpr int kWarmUpFrames = 20;

// Buffer i of a frame: 1 KB to 64 KB, spread over the range.
int64_t SizeOf(int buffer) { return 1024 * (1 + (buffer * 37) % 64); }

// The device on Mesa and the source bytes; made once for the process.
struct Scene
{
    MesaGfxDeviceGLES mesa;
    // Must be at least as long as the largest SizeOf result, because uploads read that many bytes
    // from its start. The remainder is at most 63, so the largest size is 64 KB. Buffers 0, 1 and
    // 2 take 1, 38 and 11 KB.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64 * 1024, 0x3C);

    // The function-local static runs Make on the first call and keeps its pointer. The scene is
    // never deleted, so the context stays up for all the benchmarks.
    static Scene& Get()
    {
        static Scene* scene = Make();
        return *scene;
    }
    static Scene* Make()
    {
        auto* scene = new Scene;
        if (!scene->mesa.Start())
        {
            std::fprintf(stderr, "The OpenGL ES device did not start on Mesa\n");
            std::exit(1);
        }
        return scene;
    }
    const GLEntryPointsGLES& GL() const { return mesa.device->GetCallLayer().GL(); }
};

// Each buffer is released before the next is acquired, and data is not touched after Release.
// AdvanceFrame must follow once per frame, as it is what tells the pool that a frame has ended.
void PoolFrame(Scene& scene, DataBufferPoolGLES& pool)
{
    for (int buffer = 0; buffer < kBuffersPerFrame; ++buffer)
    {
        const int64_t size = SizeOf(buffer);
        DataBufferGLES* data = pool.Acquire(size, kUsage, false);
        data->Upload(0, size, scene.bytes.data());
        data->RecordUse();
        data->Release();
    }
    pool.AdvanceFrame();
}

void SetFrames(benchmark::State& state)
{
    // An item is one buffer filled, so an iteration adds 100 * 200 = 20,000 items.
    state.SetItemsProcessed(state.iterations() * kFrames * kBuffersPerFrame);
    state.counters["frames"] = static_cast<double>(state.iterations() * kFrames);
}

void BM_GLESBufferPoolReuse(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    DataBufferPoolGLES& pool = DataBufferPoolGLES::Get();
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        PoolFrame(scene, pool);
    // Drains the warm-up's GL work, which would otherwise be charged to the first timed iteration.
    scene.GL().glFinish();
    const uint64_t createdBefore = pool.GetCreatedBufferCount();
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
            PoolFrame(scene, pool);
        scene.GL().glFinish();
    }
    SetFrames(state);
    const double frames = static_cast<double>(state.iterations() * kFrames);
    // Dividing the growth since the warm-up by the timed frames gives the steady rate: 50 new
    // buffers over 10 iterations would be 50 / 1000 = 0.05.
    state.counters["gl_buffers_created_per_frame"] =
        static_cast<double>(pool.GetCreatedBufferCount() - createdBefore) / frames;
    state.counters["gl_buffers_created_warm_up"] = static_cast<double>(createdBefore);
    state.counters["fences"] = static_cast<double>(pool.GetFenceCount());
}

void BM_GLESRawCreateFillDelete(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    const GLEntryPointsGLES& gl = scene.GL();
    GLuint names[kBuffersPerFrame] = {};
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            gl.glGenBuffers(kBuffersPerFrame, names);
            for (int buffer = 0; buffer < kBuffersPerFrame; ++buffer)
            {
                gl.glBindBuffer(GL_ARRAY_BUFFER, names[buffer]);
                gl.glBufferData(GL_ARRAY_BUFFER, SizeOf(buffer), scene.bytes.data(), GL_STREAM_DRAW);
            }
            gl.glDeleteBuffers(kBuffersPerFrame, names);
        }
        gl.glFinish();
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    scene.mesa.device->InvalidateState();
    SetFrames(state);
    state.counters["gl_buffers_created_per_frame"] = kBuffersPerFrame;
}

void BM_GLESBufferSubDataLimit(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    const GLEntryPointsGLES& gl = scene.GL();
    GLuint names[kBuffersPerFrame] = {};
    gl.glGenBuffers(kBuffersPerFrame, names);
    for (int buffer = 0; buffer < kBuffersPerFrame; ++buffer)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, names[buffer]);
        // A null source reserves the storage without filling it. The timed loop then writes
        // exactly this many bytes to each buffer, so it never has to reallocate.
        gl.glBufferData(GL_ARRAY_BUFFER, SizeOf(buffer), nullptr, GL_STREAM_DRAW);
    }
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (int buffer = 0; buffer < kBuffersPerFrame; ++buffer)
            {
                gl.glBindBuffer(GL_ARRAY_BUFFER, names[buffer]);
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, SizeOf(buffer), scene.bytes.data());
            }
        }
        gl.glFinish();
    }
    gl.glDeleteBuffers(kBuffersPerFrame, names);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    scene.mesa.device->InvalidateState();
    SetFrames(state);
    state.counters["gl_buffers_created_per_frame"] = 0;
}
} // namespace

BENCHMARK(BM_GLESBufferPoolReuse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLESRawCreateFillDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLESBufferSubDataLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
