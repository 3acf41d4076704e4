#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"

#include "Runtime/Allocator/MemoryManager.h"

VertexDeclaration* ThreadedVertexDeclarationCache::CreateDeclaration(const VertexChannelLayout& layout)
{
    return VORUN_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
}

void ThreadedVertexDeclarationCache::DestroyDeclaration(VertexDeclaration* declaration)
{
    auto* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
    VORUN_DELETE(proxy, kMemGfxThread);
}
