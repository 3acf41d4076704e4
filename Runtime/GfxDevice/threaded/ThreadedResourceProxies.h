#pragma once
// The client's stand-ins for device objects while rendering is threaded. The client hands a proxy
// out at once; the real object is made later on the render thread, which stores it in the proxy
// and reads it back for every later command naming the proxy. Only the client creates proxies;
// only the worker (threaded) or the client (direct path) writes the real pointer, once. Deleting
// commands free the proxy on the render thread after the real object, so the client must not
// touch a proxy after writing its delete command. Proxies live under label GfxThread, except the
// state objects, which live in the client's maps.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <atomic>
#include <cstdint>

struct GPUSkinPoseBuffer;
struct GeometryJobMemoryTask;
struct GeometryJobTask;

class ThreadedBuffer : public GfxBuffer
{
  public:
    GfxBufferDesc desc{};
    // Staging of BeginBufferWrite on the stream path.
    void* stagingData = nullptr;
    uint64_t stagingOffset = 0;
    uint64_t stagingSize = 0;
    GfxBuffer* realBuffer = nullptr;
};

class GfxDevice;

// Replaces every buffer proxy the tasks name by its real buffer.
void ResolveGeometryJobBuffers(GeometryJobTask* tasks, size_t count);
// The same for the destination buffers of memory jobs.
void ResolveGeometryJobBuffers(GeometryJobMemoryTask* tasks, size_t count);
// The vertex streams of a draw with every buffer proxy replaced by its real buffer.
void ResolveVertexStreams(const GfxVertexStream* streams, uint32_t count, GfxVertexStream* out);
// The declaration proxy's real declaration, made once through the real device (null for null).
VertexDeclaration* ResolveVertexDeclaration(GfxDevice& real, VertexDeclaration* declaration);

class ThreadedVertexDeclaration : public VertexDeclaration
{
  public:
    explicit ThreadedVertexDeclaration(const VertexChannelLayout& inLayout)
        : VertexDeclaration(inLayout), layout(inLayout)
    {
    }
    // Filled on first use on the render thread; belongs to the real device's cache.
    VertexDeclaration* realDeclaration = nullptr;
    VertexChannelLayout layout;
};

// The client's cache: equal layouts give the same proxy, each resolved once on the render thread.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
  public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

  protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

struct ThreadedGPUSkinPoseBuffer
{
    int32_t boneCount = 0;
    GPUSkinPoseBuffer* realPoseBuffer = nullptr;
};

// Status and sequence are published by the render thread, status first, both with release
// stores, so a reader that sees the new sequence (acquire) sees its status.
class ThreadedAsyncReadbackData : public GfxAsyncReadbackData
{
  public:
    GfxAsyncReadbackData* realRecord = nullptr;
    int32_t requestSequence = 0;
    std::atomic<int32_t> publishedSequence{-1};
    std::atomic<int32_t> publishedStatus{2147483647};
};

struct ClientDeviceBlendState
{
    GfxBlendState descriptor;
    DeviceBlendState* realState = nullptr;
};
struct ClientDeviceDepthState
{
    GfxDepthState descriptor;
    DeviceDepthState* realState = nullptr;
};
struct ClientDeviceStencilState
{
    GfxStencilState descriptor;
    DeviceStencilState* realState = nullptr;
};
struct ClientDeviceRasterState
{
    GfxRasterState descriptor;
    DeviceRasterState* realState = nullptr;
};

// A render surface of the client: the shared part first, then the render thread's record.
struct ClientDeviceRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* m_RealSurface = nullptr;
    int32_t reserved = 0;
    int32_t m_UsageMarker = 0;
};

// Compute records: the real program handle, or the real buffer id and the size.
struct ClientComputeProgram
{
    void* realProgram = nullptr;
};
struct ClientComputeConstantBuffer
{
    uint64_t bufferId = 0;
    uint32_t size = 0;
};
