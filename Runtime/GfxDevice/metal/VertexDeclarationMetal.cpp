/*
 * Translates engine vertex layouts into Metal's vertex descriptor. The cache overrides only create
 * and destroy declarations that carry a layout; no Metal object is involved at that point. The
 * descriptor is built later in two passes: the first writes an attribute for each channel the
 * program reads and notes which streams those use, and the second describes the buffers of just
 * those streams. Entries that neither pass reaches keep what the caller's descriptor held.
 */
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <array>

namespace
{
using F = MTLVertexFormat;
// Components 1..4 per channel format.
constexpr std::array<std::array<MTLVertexFormat, 4>, 13> kChannelFormats = {{
    {F::MTLVertexFormatFloat, F::MTLVertexFormatFloat2, F::MTLVertexFormatFloat3, F::MTLVertexFormatFloat4},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatHalf2, F::MTLVertexFormatHalf3, F::MTLVertexFormatHalf4},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatUChar2Normalized, F::MTLVertexFormatUChar3Normalized,
     F::MTLVertexFormatUChar4Normalized},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatUChar2Normalized, F::MTLVertexFormatUChar3Normalized,
     F::MTLVertexFormatUChar4Normalized},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatChar2Normalized, F::MTLVertexFormatChar3Normalized,
     F::MTLVertexFormatChar4Normalized},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatUShort2Normalized, F::MTLVertexFormatUShort3Normalized,
     F::MTLVertexFormatUShort4Normalized},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatShort2Normalized, F::MTLVertexFormatShort3Normalized,
     F::MTLVertexFormatShort4Normalized},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatUChar2, F::MTLVertexFormatUChar3, F::MTLVertexFormatUChar4},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatChar2, F::MTLVertexFormatChar3, F::MTLVertexFormatChar4},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatUShort2, F::MTLVertexFormatUShort3, F::MTLVertexFormatUShort4},
    {F::MTLVertexFormatInvalid, F::MTLVertexFormatShort2, F::MTLVertexFormatShort3, F::MTLVertexFormatShort4},
    {F::MTLVertexFormatUInt, F::MTLVertexFormatUInt2, F::MTLVertexFormatUInt3, F::MTLVertexFormatUInt4},
    {F::MTLVertexFormatInt, F::MTLVertexFormatInt2, F::MTLVertexFormatInt3, F::MTLVertexFormatInt4},
}};
} // namespace

VertexDeclaration* VertexDeclarationCacheMetal::CreateDeclaration(const VertexChannelLayout& layout)
{
    // Allocated under the same memory label that DestroyDeclaration frees with; the two must stay
    // in step.
    return VORUN_NEW(VertexDeclarationMetal, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheMetal::DestroyDeclaration(VertexDeclaration* declaration)
{
    if (declaration != nullptr)
        VORUN_DELETE(declaration, kMemGfxDevice);
}

MTLVertexFormat MetalVertexFormatForChannel(uint8_t format, uint8_t dimension)
{
    // Only the low three bits are the component count, so a dimension byte of 0x13 means 3
    // components.
    const uint8_t components = dimension & 7;
    // Both indices are checked before the table is read; 0 components would otherwise index at -1.
    // Some entries inside the table are invalid as well: format 1 has no one-component form, while
    // format 1 with 2 components gives Half2.
    if (format >= kChannelFormats.size() || components < 1 || components > 4)
        return MTLVertexFormatInvalid;
    return kChannelFormats[format][components - 1];
}

void MetalBuildVertexDescriptor(const MetalVertexProgramInputs& program, const VertexDeclarationMetal& declaration,
                                const uint8_t strides[4], uint32_t firstBufferIndex, MTLVertexDescriptor& descriptor)
{
    bool streamUsed[4] = {};
    const VertexChannelLayout& layout = declaration.GetLayout();
    uint32_t remaining = program.channelMask;
    // The mask is shifted along with the channel number, so the loop ends after the highest
    // channel read: mask 5 handles channels 0 and 2 and stops.
    for (int32_t channel = 0; channel < kShaderChannelCount && remaining != 0; ++channel, remaining >>= 1)
    {
        if ((remaining & 1) == 0)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        const uint8_t attribute = program.attributeIndex[channel];
        // A stream of 4 or more would write past streamUsed. A channel skipped here does not mark
        // its stream as used.
        if (attribute >= MTLVertexDescriptor::kMaxAttributes || info.stream >= 4)
            continue;
        descriptor.attributes[attribute].format = MetalVertexFormatForChannel(info.format, info.dimension);
        descriptor.attributes[attribute].offset = info.offset;
        // Streams sit in consecutive buffer slots: with a first index of 8, stream 1 is read from
        // buffer 9, and the layout loop below uses the same sum.
        descriptor.attributes[attribute].bufferIndex = firstBufferIndex + info.stream;
        streamUsed[info.stream] = true;
    }
    for (uint32_t stream = 0; stream < 4; ++stream)
    {
        // The value 255 is taken as the unbound mark, so the largest stride that can be expressed
        // is 254.
        if (strides[stream] == 255 || !streamUsed[stream] ||
            firstBufferIndex + stream >= MTLVertexDescriptor::kMaxBufferLayouts)
            continue;
        MTLVertexBufferLayoutDescriptor& bufferLayout = descriptor.layouts[firstBufferIndex + stream];
        const bool constant = strides[stream] == 0;
        // A constant stream feeds the same data to every vertex. Metal wants a step rate of 0 with
        // the constant step function, and 16 bytes hold the largest attribute, four 32-bit
        // components.
        bufferLayout.stride = constant ? 16 : strides[stream];
        bufferLayout.stepFunction = constant ? MTLVertexStepFunctionConstant : MTLVertexStepFunctionPerVertex;
        bufferLayout.stepRate = constant ? 0 : 1;
    }
}
