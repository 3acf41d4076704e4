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
    VORUN_DELETE(proxy, kMemGfxThread);
}

void ResolveGeometryJobBuffers(GeometryJobTask* tasks, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        GeometryJobTask& task = tasks[i];
        if (task.vertexBuffer != nullptr)
            task.vertexBuffer = static_cast<ThreadedBuffer*>(task.vertexBuffer)->realBuffer;
        if (task.indexBuffer != nullptr)
            task.indexBuffer = static_cast<ThreadedBuffer*>(task.indexBuffer)->realBuffer;
    }
}
