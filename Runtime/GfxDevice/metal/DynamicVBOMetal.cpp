/*
 * Serves vertex and index chunks the same way from the shared scratch buffer and leaves the chunk
 * handle untouched.
 */
#include "Runtime/GfxDevice/metal/DynamicVBOMetal.h"

#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

void* DynamicVBOMetal::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle&)
{
    return m_Scratch.Allocate(bytes, nullptr, 16);
}

void* DynamicVBOMetal::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle&)
{
    return m_Scratch.Allocate(bytes, nullptr, 16);
}
