#pragma once
// What the Metal device keeps of its own programs: the clear quad's programs and layouts, and the
// blit's functions, quad buffers and pipeline (rebuilt when the destination's format changes).
#include "Platform/Metal/MTLDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

class GpuProgramMetal;

struct MetalClearPrograms
{
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParameters vertexParameters;
    GpuProgramParameters fragmentParameters;
};

struct MetalBlitObjects
{
    MetalRef<MTLFunction> vertexFunction;
    MetalRef<MTLFunction> fragmentFunction;
    MetalRef<MTLBuffer> vertexBuffer;
    MetalRef<MTLBuffer> indexBuffer;
    MetalRef<MTLVertexDescriptor> vertexDescriptor;
    MetalRef<MTLRenderPipelineState> pipeline;
    // The format the pipeline was made for; none before the first blit.
    uint32_t pipelineFormat = 0xFFFFFFFFu;
};
