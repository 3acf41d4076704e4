// One frame of dynamic geometry on Mesa: 1000 chunks of 40 vertices of 24 bytes, each acquired,
// written and released through the OpenGL ES device's GenericDynamicVBO in mode 2, against a raw
// GL ES loop that maps and writes the same ranges of one buffer with glMapBufferRange (the peer).
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kChunksPerFrame = 1000;
constexpr uint32_t kVertices = 40;
constexpr uint32_t kStride = 24;
constexpr uint32_t kChunkBytes = kVertices * kStride;

struct Scene
{
    MesaGfxDeviceGLES mesa;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kChunkBytes, 0x5A);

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

void SetChunks(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kChunksPerFrame);
    state.SetBytesProcessed(state.iterations() * kChunksPerFrame * kChunkBytes);
}

void BM_GenericDynamicVBOModeTwo(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    GenericDynamicVBO vbo(*scene.mesa.device, 2, 0x100000, 0x10000);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < kChunksPerFrame; ++c)
        {
            DynamicVBOChunkHandle handle;
            if (!vbo.GetChunk(kStride, kVertices, 0, kPrimitiveTriangles, &handle))
            {
                state.SkipWithError("chunk refused");
                return;
            }
            std::memcpy(handle.vbPtr, scene.bytes.data(), kChunkBytes);
            vbo.ReleaseChunk(handle, kVertices, 0);
        }
        vbo.NewFrame(++frame);
    }
    scene.GL().glFinish();
    SetChunks(state);
}

void RawMapLoop(benchmark::State& state, GLbitfield access)
{
    Scene& scene = Scene::Get();
    const GLEntryPointsGLES& gl = scene.GL();
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    // The same buffer size mode 2 makes for one frame: 1000 x 960 bytes round up to 1 MB.
    const GLsizeiptr size = 0x100000;
    gl.glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    for (auto _ : state)
    {
        GLintptr offset = 0;
        for (int c = 0; c < kChunksPerFrame; ++c)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, name);
            void* pointer = gl.glMapBufferRange(GL_ARRAY_BUFFER, offset, kChunkBytes, access);
            std::memcpy(pointer, scene.bytes.data(), kChunkBytes);
            gl.glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, kChunkBytes);
            gl.glUnmapBuffer(GL_ARRAY_BUFFER);
            offset += kChunkBytes;
        }
    }
    gl.glFinish();
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(1, &name);
    SetChunks(state);
}

void BM_RawGLESMapBufferRange(benchmark::State& state)
{
    RawMapLoop(state,
               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
}

// The access bits the device maps mode-2 (stream) buffers with, synchronised, so the ratio shows our own
// overhead apart from the device's choice of flags.
void BM_RawGLESMapBufferRangeDeviceFlags(benchmark::State& state)
{
    RawMapLoop(state, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
}
} // namespace

BENCHMARK(BM_GenericDynamicVBOModeTwo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGLESMapBufferRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGLESMapBufferRangeDeviceFlags)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
