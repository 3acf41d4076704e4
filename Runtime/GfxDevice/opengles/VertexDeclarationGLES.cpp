/*
 * Allocates and frees the cache's declarations under one memory label, casting back to the created
 * type before deletion so that both ends match.
 */
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include "Runtime/Allocator/MemoryManager.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateDeclaration(const VertexChannelLayout& layout)
{
    return VORUN_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheGLES::DestroyDeclaration(VertexDeclaration* declaration)
{
    auto* gles = static_cast<VertexDeclarationGLES*>(declaration);
    VORUN_DELETE(gles, kMemGfxDevice);
}
