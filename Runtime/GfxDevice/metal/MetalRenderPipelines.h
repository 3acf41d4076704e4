#pragma once
// Render pipeline states from pipeline keys, and the tables the pipeline descriptors are built
// with. CreateRenderPipelineState runs under the vertex program's cache lock, on a miss.
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLPipelineState.h"
#include "Runtime/GfxDevice/metal/MetalPipeKey.h"

// The formats and sample count of one attachment-format id of the device.
struct MetalAttachmentFormats
{
    uint16_t color[8] = {};
    uint16_t depth = 0;
    uint16_t stencil = 0;
    uint8_t sampleCount = 1;
    uint8_t colorCount = 0;
};

// A new state (+1), or nil after the error is printed ("Metal: Error creating pipeline state").
MetalRef<MTLRenderPipelineState> CreateRenderPipelineState(const metal::PipeKey& key);

MTLBlendFactor MetalBlendFactor(uint8_t code);
MTLBlendOperation MetalBlendOperation(uint8_t code);
// Invalid for data types without a vertex format; nil (0) for types outside Float..UChar4.
MTLVertexFormat MetalVertexFormatForDataType(MTLDataType type);
// Vertex format and packed size of a stage-input data type.
void MetalStageInputFormatAndSize(MTLDataType type, MTLVertexFormat& format, uint32_t& size);
