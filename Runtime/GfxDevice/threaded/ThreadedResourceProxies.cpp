/*
 * Creates and frees vertex declaration proxies, and swaps proxies for the real objects behind them
 * in job tasks, vertex streams and declarations. Buffer proxies are only read, so their real
 * buffer must be stored before these calls, while a declaration is made on first use and kept in
 * its proxy.
 */
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

VertexDeclaration* ThreadedVertexDeclarationCache::CreateDeclaration(const VertexChannelLayout& layout)
{
    return VORUN_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
}

void ThreadedVertexDeclarationCache::DestroyDeclaration(VertexDeclaration* declaration)
{
    auto* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
    // Uses the label CreateDeclaration allocated under; the real declaration is not freed here.
    VORUN_DELETE(proxy, kMemGfxThread);
}

void ResolveGeometryJobBuffers(GeometryJobTask* tasks, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        GeometryJobTask& task = tasks[i];
        // The cast is unchecked and the task is changed in place, so an array may be resolved only
        // once: a second pass would read a real buffer as a proxy.
        if (task.vertexBuffer != nullptr)
            task.vertexBuffer = static_cast<ThreadedBuffer*>(task.vertexBuffer)->realBuffer;
        if (task.indexBuffer != nullptr)
            task.indexBuffer = static_cast<ThreadedBuffer*>(task.indexBuffer)->realBuffer;
    }
}

void ResolveGeometryJobBuffers(GeometryJobMemoryTask* tasks, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (tasks[i].uploadTarget != nullptr)
            tasks[i].uploadTarget = static_cast<ThreadedBuffer*>(tasks[i].uploadTarget)->realBuffer;
    }
}

void ResolveVertexStreams(const GfxVertexStream* streams, uint32_t count, GfxVertexStream* out)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        out[i] = streams[i];
        if (out[i].buffer != nullptr)
            out[i].buffer = static_cast<ThreadedBuffer*>(streams[i].buffer)->realBuffer;
    }
}

VertexDeclaration* ResolveVertexDeclaration(GfxDevice& real, VertexDeclaration* declaration)
{
    auto* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (proxy == nullptr)
        return nullptr;
    if (proxy->realDeclaration == nullptr)
        proxy->realDeclaration = real.GetVertexDeclaration(proxy->layout);
    return proxy->realDeclaration;
}
