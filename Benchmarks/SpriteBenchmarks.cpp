// A sprite render node drawn into a dynamic-buffer chunk of a device whose calls do nothing, next
// to a memcpy of the same vertex and index bytes; and the CPU mirror of a 256 x 256 RGBA32 region
// copy between readable textures next to the same rows copied with memcpy.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNode.h"
#include "Runtime/Graphics/Texture/CopyTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kTextureSize = 512;
// The region fits at both places the copies use: from 64 it ends at 320 and from 128 at 384, both
// within 512.
constexpr int32_t kRegionSize = 256;

std::unique_ptr<ScopedMainRecordingDevice> g_Device;

// A queue of one node, ready to draw. The node points to the record and the record to the mesh
// inside data, so the struct must stay where it was built. Members are destroyed in reverse order,
// so the mesh outlives the record and queue that refer to it.
struct SpriteNode
{
    SpriteRenderData data;
    SpriteRenderNodeData record{};
    RenderNodeQueue queue{kMemTempAlloc};

    SpriteNode()
    {
        SharedMeshData& mesh = data.GetWritableMesh();
        ResizeSpriteMeshVertices(mesh, 4);
        ResizeSpriteMeshIndices(mesh, 6);
        // A quad as two triangles that share the edge between vertices 0 and 2.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        // Copies 6 x 2 = 12 bytes, so the index buffer must have been resized first. Vertex
        // contents are not set here; the benchmarks depend on their size only.
        std::memcpy(mesh.indexBuffer.data(), indices, sizeof(indices));
        record = SpriteRenderNodeData{{1, 1, 1, 1}, 0x0001, &mesh, 0};
        RenderNode& node = queue.AddNode();
        node.rendererData = &record;
        node.customProps = RenderNodeCustomProps{nullptr, 0};
        node.customPropsFlags = 0;
    }
};

void BM_DrawSpriteRenderNode(benchmark::State& state)
{
    SpriteNode sprite;
    // Three channels: position, colour and the first texture coordinate, one bit each.
    const uint32_t channels =
        (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    for (auto _ : state)
    {
        // Draws node 0, the only one in the queue.
        DrawSpriteRenderNode(sprite.queue, 0, channels, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawSpriteRenderNode);

// The lower bound for the draw: the same bytes moved with no node, channel or device work. Sizes
// are read from an identical sprite's mesh, so they follow any change in its vertex format.
void BM_SpriteMemcpy(benchmark::State& state)
{
    SpriteNode sprite;
    const SharedMeshData& mesh = sprite.data.GetMesh();
    const size_t vertexBytes = size_t(mesh.vertexData.GetDataSize());
    std::vector<uint8_t> vertices(vertexBytes);
    std::vector<uint8_t> indices(mesh.indexBuffer.size());
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), mesh.vertexData.GetDataPtr(), vertexBytes);
        std::memcpy(indices.data(), mesh.indexBuffer.data(), indices.size());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpriteMemcpy);

// The caller owns the texture and must pass it to DestroySingleObject.
Texture2D& MakeReadableTexture()
{
    Object* object = Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    auto& texture = *static_cast<Texture2D*>(object);
    texture.InitTexture(kTextureSize, kTextureSize, kTexFormatRGBA32, 0);
    return texture;
}

void BM_CopyTextureRegionCpu(benchmark::State& state)
{
    Texture2D& source = MakeReadableTexture();
    Texture2D& destination = MakeReadableTexture();
    for (auto _ : state)
    {
        // Reads x and y from 64 to 319 of the source and writes 128 to 383 of the destination. The
        // two are separate textures, so the regions can't overlap.
        CopyTextureRegion(&source, 0, 0, 64, 64, kRegionSize, kRegionSize, &destination, 0, 0, 128, 128);
        benchmark::ClobberMemory();
    }
    DestroySingleObject(&source);
    DestroySingleObject(&destination);
}
BENCHMARK(BM_CopyTextureRegionCpu);

void BM_RowMemcpy(benchmark::State& state)
{
    const size_t rowBytes = size_t(kTextureSize) * 4;
    std::vector<uint8_t> source(rowBytes * kTextureSize);
    std::vector<uint8_t> destination(rowBytes * kTextureSize);
    for (auto _ : state)
    {
        // A row takes 512 x 4 = 2048 bytes. The first pass copies 1024 bytes from offset 64 x 2048
        // + 256 = 131328 to offset 128 x 2048 + 512 = 262656. The region is narrower than the
        // texture, so each row needs its own memcpy; one iteration moves 262144 bytes.
        for (int32_t y = 0; y < kRegionSize; ++y)
            std::memcpy(destination.data() + (128 + y) * rowBytes + 128 * 4,
                        source.data() + (64 + y) * rowBytes + 64 * 4, size_t(kRegionSize) * 4);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RowMemcpy);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        // The classes must be registered before a benchmark can produce a texture or a sprite.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterSpriteClass(registry);
            });
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotTextureSupport = 2;
        g_Device = std::make_unique<ScopedMainRecordingDevice>();
        // Logging and the keeping of drawn bytes are both switched off, so the draw benchmark
        // measures the drawing and not the recording of it.
        g_Device->Get().SetLogging(false);
        g_Device->Get().GetRecordingDynamicVBO().SetKeepDrawnBytes(false);
        return true;
    };
    hooks.tearDown = []
    {
        // Undoes the set-up in reverse: the device goes while the object model is still there.
        g_Device.reset();
        CleanupObjectModel();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
