/*
 * Builds Metal render pipeline states from pipeline keys. CreateRenderPipelineState checks the
 * key, fills a descriptor with attachment formats, blending, functions and vertex inputs, and asks
 * the device for the state. Vertex inputs come from the vertex declaration, from the tessellation
 * function's stage inputs, or from the function's own attributes when there is no declaration. The
 * small translation functions turn engine codes and shader data types into Metal enums. Building a
 * tessellated pipeline also writes the packed strides back into the vertex program, so the work is
 * not free of side effects.
 */
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <array>

namespace
{
// Highest buffer index a stream may use, inclusive: with base 28, streams 0 to 2 fit and stream 3
// would need 31.
constexpr uint32_t kMaxVertexBufferIndex = 30;

// True when the target writes all channels and the source simply replaces the destination: factors
// One and Zero, operation 0 for colour and alpha. The write mask belongs to the test because a
// partial mask has to reach the attachment, which happens only on the blending path.
bool IsOpaque(const GfxBlendTarget& target)
{
    return target.writeMask == 15 && target.srcBlend == 1 && target.dstBlend == 0 && target.srcBlendAlpha == 1 &&
           target.dstBlendAlpha == 0 && target.blendOp == 0 && target.blendOpAlpha == 0;
}

void SetUpColorAttachment(MTLRenderPipelineColorAttachmentDescriptor& attachment, uint16_t format,
                          const GfxBlendTarget& blend)
{
    attachment.pixelFormat = static_cast<MTLPixelFormat>(format);
    // Format 0 means no attachment in this slot. An opaque target needs nothing beyond the
    // descriptor's defaults of blending off and a full write mask.
    if (format == 0 || IsOpaque(blend))
        return;
    // An unblendable format costs the blending, not the pipeline: the attachment keeps its format
    // and the defaults.
    if (!IsMetalFormatBlendable(static_cast<MTLPixelFormat>(format)))
    {
        PrintToConsole("Metal: Blending not supported for format %d\n", format);
        return;
    }
    // A target that is here only for its write mask blends with One and Zero, which yields the
    // source colour unchanged.
    attachment.blendingEnabled = true;
    attachment.rgbBlendOperation = MetalBlendOperation(blend.blendOp);
    attachment.alphaBlendOperation = MetalBlendOperation(blend.blendOpAlpha);
    attachment.sourceRGBBlendFactor = MetalBlendFactor(blend.srcBlend);
    attachment.sourceAlphaBlendFactor = MetalBlendFactor(blend.srcBlendAlpha);
    attachment.destinationRGBBlendFactor = MetalBlendFactor(blend.dstBlend);
    attachment.destinationAlphaBlendFactor = MetalBlendFactor(blend.dstBlendAlpha);
    attachment.writeMask = blend.writeMask;
}

// Rounds up to any multiple, not just powers of two: 20 to a multiple of 16 is (20 + 15) / 16 * 16
// = 32. Multiple 0 returns the value as it is, which covers an empty attribute group and a type of
// size 0 without dividing by zero.
uint32_t RoundPipelineUp(uint32_t value, uint32_t multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}

// Tessellated inputs: control-point attributes packed into the buffer at the base, per-patch ones
// into the next; the strides go to the vertex program for the draw.
void BuildTessellatedInputs(GpuProgramMetal& program, const MTLFunction& function, uint32_t base,
                            MTLVertexDescriptor& descriptor)
{
    // Index 0 is the control-point group and index 1 the per-patch group, matching the buffers
    // base and base + 1. For control points float3 and half2 plus one per-patch float, the strides
    // come out as 32 and 4.
    uint32_t strides[2] = {0, 0};
    for (int group = 0; group < 2; ++group)
    {
        uint32_t offset = 0;
        uint32_t largest = 0;
        for (const MTLAttribute& attribute : function.stageInputAttributes())
        {
            // Both passes walk the same attribute list; each keeps just its own kind.
            if (group == 0 ? !attribute.isPatchControlPointData : !attribute.isPatchData)
                continue;
            MTLVertexFormat format;
            uint32_t size;
            MetalStageInputFormatAndSize(attribute.attributeType, format, size);
            // An attribute is aligned to its own size. After a float3 of 16 bytes, a half2 of 4
            // bytes starts at 16 and the offset moves on to 20.
            offset = RoundPipelineUp(offset, size);
            // An index past the descriptor's slots is not recorded, but its bytes are still
            // counted below, so the attributes after it keep their offsets.
            if (attribute.attributeIndex < MTLVertexDescriptor::kMaxAttributes)
                descriptor.attributes[attribute.attributeIndex] = {format, offset, base + group};
            offset += size;
            largest = std::max(largest, size);
        }
        // The stride is padded to the largest member so that the next element starts aligned too:
        // 20 bytes with a largest size of 16 become 32.
        strides[group] = RoundPipelineUp(offset, largest);
    }
    // A zero stride means that the group holds no data, so its buffer gets no layout.
    if (strides[0] != 0)
        descriptor.layouts[base] = {strides[0], MTLVertexStepFunctionPerPatchControlPoint, 1};
    if (strides[1] != 0)
        descriptor.layouts[base + 1] = {strides[1], MTLVertexStepFunctionPerPatch, 1};
    // Stored even when zero, which replaces strides left by an earlier build.
    program.SetTessellationStrides(strides[0], strides[1]);
}

void BuildInputsWithoutDeclaration(const MTLFunction& function, MTLVertexDescriptor& descriptor)
{
    // Only the format is set; offset and buffer index keep their defaults. Types without a vertex
    // format leave Invalid in the slot.
    for (const MTLAttribute& attribute : function.vertexAttributes())
        if (attribute.attributeIndex < MTLVertexDescriptor::kMaxAttributes)
            descriptor.attributes[attribute.attributeIndex].format =
                MetalVertexFormatForDataType(attribute.attributeType);
    // One constant element feeds all vertices. Its 16 bytes hold the widest format used, four
    // 32-bit components, and Metal expects step rate 0 with the constant step function.
    if (!function.vertexAttributes().empty())
        descriptor.layouts[0] = {16, MTLVertexStepFunctionConstant, 0};
}
} // namespace

// Null programs or no device give nil without a message, an out-of-range stream gives nil with an
// error, and a failure inside Metal is printed at the end. The key's blend state is dereferenced
// unchecked, so callers must set it.
MetalRef<MTLRenderPipelineState> CreateRenderPipelineState(const metal::PipeKey& key)
{
    if (key.vertexProgram == nullptr || key.fragmentProgram == nullptr || gGfxDeviceMetal == nullptr)
        return nullptr;
    // Stride 255 marks an absent stream, which needs no buffer. Stride 0 is a real stream that
    // repeats one element and is checked like the others. This runs before the programs are
    // touched, so a rejected key changes nothing in them.
    for (uint32_t stream = 0; stream < 4; ++stream)
        if (key.streamStrides[stream] != 255 && key.vertexBufferBase + stream > kMaxVertexBufferIndex)
        {
            ErrorString(FormatString("Metal: vertex stream %u would use buffer index %u, outside 0..%u", stream,
                                     key.vertexBufferBase + stream, kMaxVertexBufferIndex)
                            .c_str());
            return nullptr;
        }
    // The programs are the device's: the cache lock of the vertex program serialises this.
    GpuProgramMetal& vertex = const_cast<GpuProgramMetal&>(*key.vertexProgram);
    GpuProgramMetal& fragment = const_cast<GpuProgramMetal&>(*key.fragmentProgram);
    const MetalAttachmentFormats formats = gGfxDeviceMetal->GetAttachmentFormats(key.attachmentFormatIndex);
    const GfxBlendState& blend = key.blendState->sourceState;

    MetalRef<MTLRenderPipelineDescriptor> descriptor = MetalNew<MTLRenderPipelineDescriptor>();
    descriptor->depthAttachmentPixelFormat = static_cast<MTLPixelFormat>(formats.depth);
    descriptor->stencilAttachmentPixelFormat = static_cast<MTLPixelFormat>(formats.stencil);
    descriptor->sampleCount = formats.sampleCount;
    // Coverage from alpha needs at least two samples; on a single-sampled target the blend state's
    // request is dropped.
    descriptor->alphaToCoverageEnabled = formats.sampleCount >= 2 && blend.reserved[0] != 0;
    // The bound of 8 protects the fixed arrays, since colorCount is a byte and could hold more.
    // Without separate blending, all attachments share the settings of target 0.
    for (int32_t i = 0; i < formats.colorCount && i < 8; ++i)
        SetUpColorAttachment(descriptor->colorAttachments[i], formats.color[i],
                             blend.targets[blend.separateMRTBlend != 0 ? i : 0]);

    // The fragment function is chosen by the key's remap key, whereas the vertex function is
    // fetched without remapping. The raw pointer is kept because the input builders below read its
    // attributes; if it is null, those that need it are skipped.
    MTLFunction* vertexFunction = vertex.GetFunction(kMetalNoRemapKey);
    descriptor->vertexFunction = MetalRef<MTLFunction>(vertexFunction);
    descriptor->fragmentFunction = MetalRef<MTLFunction>(fragment.GetFunction(key.fragmentRemapKey));
    // The pipeline is named after the fragment program, but the error text below names the vertex
    // program.
    if (!fragment.GetLabel().empty())
        descriptor->label = fragment.GetLabel();

    MetalRef<MTLVertexDescriptor> inputs = MTLVertexDescriptor::vertexDescriptor();
    // Tessellation bypasses the declaration's layout: there the declaration only has to exist, and
    // the inputs come from the function. With no declaration at all, the constant fallback
    // applies, tessellated or not.
    if (key.vertexDeclaration != nullptr && key.tessellated == 0)
    {
        MetalVertexProgramInputs programInputs{};
        programInputs.channelMask = static_cast<uint32_t>(vertex.GetVertexChannelMask());
        // Limited by both the engine's channel count and the size of the map; entries beyond that
        // stay 0 from the initialisation.
        for (int32_t channel = 0; channel < kShaderChannelCount && channel < kVertexChannelMapSize; ++channel)
            programInputs.attributeIndex[channel] = static_cast<uint8_t>(vertex.GetChannelMap()[channel]);
        MetalBuildVertexDescriptor(programInputs, *key.vertexDeclaration, key.streamStrides, key.vertexBufferBase,
                                   *inputs);
    }
    else if (key.vertexDeclaration != nullptr && vertexFunction != nullptr)
        BuildTessellatedInputs(vertex, *vertexFunction, key.vertexBufferBase, *inputs);
    else if (vertexFunction != nullptr)
        BuildInputsWithoutDeclaration(*vertexFunction, *inputs);
    descriptor->vertexDescriptor = inputs;

    if (key.tessellated != 0)
    {
        const GpuProgramMetalHeader& header = vertex.GetHeader();
        descriptor->tessellationPartitionMode = header.partitionMode;
        // The program's limit is capped, so a header that asks for 64 gets 16.
        descriptor->maxTessellationFactor = std::min<uint32_t>(header.maxTessellationFactor, 16);
        descriptor->tessellationFactorScaleEnabled = false;
        descriptor->tessellationFactorFormat = 0;
        descriptor->tessellationControlPointIndexType = 0;
        descriptor->tessellationFactorStepFunction = static_cast<uint32_t>(vertex.GetTessellationStepFunction());
        descriptor->tessellationOutputWindingOrder = header.windingOrder;
    }

    MetalRef<NSError> error;
    MetalRef<MTLRenderPipelineState> state =
        gGfxDeviceMetal->GetMetalDevice()->newRenderPipelineStateWithDescriptor(descriptor.get(), error);
    // The finished text goes through "%s" because labels and Metal's messages may contain percent
    // signs. The state is returned as it is, so a failure reaches the caller as nil.
    if (error)
        PrintToConsole("%s",
                       FormatString("Metal: Error creating pipeline state (%s): %s\n%s", vertex.GetLabel().c_str(),
                                    error->localizedDescription().c_str(), error->localizedFailureReason().c_str())
                           .c_str());
    return state;
}

MTLBlendFactor MetalBlendFactor(uint8_t code)
{
    // Indexed by the engine's blend code, so the order is fixed by stored blend states and not by
    // Metal's enum: 5 is SourceAlpha and 10 is OneMinusSourceAlpha.
    static constexpr MTLBlendFactor kFactors[] = {
        MTLBlendFactorZero,
        MTLBlendFactorOne,
        MTLBlendFactorDestinationColor,
        MTLBlendFactorSourceColor,
        MTLBlendFactorOneMinusDestinationColor,
        MTLBlendFactorSourceAlpha,
        MTLBlendFactorOneMinusSourceColor,
        MTLBlendFactorDestinationAlpha,
        MTLBlendFactorOneMinusDestinationAlpha,
        MTLBlendFactorSourceAlphaSaturated,
        MTLBlendFactorOneMinusSourceAlpha,
    };
    // Code 11 and above fall back to Zero instead of reading past the table.
    return code < std::size(kFactors) ? kFactors[code] : MTLBlendFactorZero;
}

MTLBlendOperation MetalBlendOperation(uint8_t code)
{
    // Codes up to Max share Metal's numbering and can be cast, so 1 is Subtract; 17 becomes Add.
    return code <= MTLBlendOperationMax ? static_cast<MTLBlendOperation>(code) : MTLBlendOperationAdd;
}

MTLVertexFormat MetalVertexFormatForDataType(MTLDataType type)
{
    if (type < MTLDataTypeFloat || type > MTLDataTypeUChar4)
        return MTLVertexFormatInvalid;
    switch (type)
    {
    case MTLDataTypeFloat: return MTLVertexFormatFloat;
    case MTLDataTypeFloat2: return MTLVertexFormatFloat2;
    case MTLDataTypeFloat3: return MTLVertexFormatFloat3;
    case MTLDataTypeFloat4: return MTLVertexFormatFloat4;
    case MTLDataTypeHalf2: return MTLVertexFormatHalf2;
    case MTLDataTypeHalf3: return MTLVertexFormatHalf3;
    case MTLDataTypeHalf4: return MTLVertexFormatHalf4;
    default: break;
    }
    const uint32_t t = type;
    // Both enums number the 1 to 4 component variants consecutively, so the distance from the
    // scalar carries over: Int3 is 2 past Int in each.
    if (t >= MTLDataTypeInt && t <= MTLDataTypeInt4)
        return static_cast<MTLVertexFormat>(MTLVertexFormatInt + (t - MTLDataTypeInt));
    if (t >= MTLDataTypeUInt && t <= MTLDataTypeUInt4)
        return static_cast<MTLVertexFormat>(MTLVertexFormatUInt + (t - MTLDataTypeUInt));
    // The strict comparison leaves out the scalar, which ends as Invalid; counting starts at the
    // two-component type, so UShort4 is UShort2 + 2. The bytes below work the same way.
    if (t > MTLDataTypeUShort && t <= MTLDataTypeUShort4)
        return static_cast<MTLVertexFormat>(MTLVertexFormatUShort2 + (t - MTLDataTypeUShort2));
    if (t > MTLDataTypeUChar && t <= MTLDataTypeUChar4)
        return static_cast<MTLVertexFormat>(MTLVertexFormatUChar2 + (t - MTLDataTypeUChar2));
    return MTLVertexFormatInvalid;
}

void MetalStageInputFormatAndSize(MTLDataType type, MTLVertexFormat& format, uint32_t& size)
{
    // Per scalar and vector family (its first data type, element size), the vertex formats of 1 to 4
    // components.
    struct Family
    {
        uint32_t first;
        uint32_t elementSize;
        MTLVertexFormat formats[4];
    };
    // The bool row has sizes but no formats: a bool4 takes up 4 bytes in the packed layout while
    // its attribute stays Invalid.
    static constexpr Family kFamilies[] = {
        {MTLDataTypeFloat,
         4,
         {MTLVertexFormatFloat, MTLVertexFormatFloat2, MTLVertexFormatFloat3, MTLVertexFormatFloat4}},
        {MTLDataTypeHalf, 2, {MTLVertexFormatHalf, MTLVertexFormatHalf2, MTLVertexFormatHalf3, MTLVertexFormatHalf4}},
        {MTLDataTypeInt, 4, {MTLVertexFormatInt, MTLVertexFormatInt2, MTLVertexFormatInt3, MTLVertexFormatInt4}},
        {MTLDataTypeUInt, 4, {MTLVertexFormatUInt, MTLVertexFormatUInt2, MTLVertexFormatUInt3, MTLVertexFormatUInt4}},
        {MTLDataTypeShort,
         2,
         {MTLVertexFormatShort, MTLVertexFormatShort2, MTLVertexFormatShort3, MTLVertexFormatShort4}},
        {MTLDataTypeUShort,
         2,
         {MTLVertexFormatUShort, MTLVertexFormatUShort2, MTLVertexFormatUShort3, MTLVertexFormatUShort4}},
        {MTLDataTypeChar, 1, {MTLVertexFormatChar, MTLVertexFormatChar2, MTLVertexFormatChar3, MTLVertexFormatChar4}},
        {MTLDataTypeUChar,
         1,
         {MTLVertexFormatUChar, MTLVertexFormatUChar2, MTLVertexFormatUChar3, MTLVertexFormatUChar4}},
        {MTLDataTypeBool,
         1,
         {MTLVertexFormatInvalid, MTLVertexFormatInvalid, MTLVertexFormatInvalid, MTLVertexFormatInvalid}},
    };
    const uint32_t t = type;
    // Both outputs are set first, so a type that matches nothing below reports Invalid and size 0.
    format = MTLVertexFormatInvalid;
    size = 0;
    for (const Family& family : kFamilies)
    {
        // A family spans four consecutive data types, one per component count.
        if (t < family.first || t >= family.first + 4)
            continue;
        const uint32_t components = t - family.first + 1;
        format = family.formats[components - 1];
        // Three components take the room of four, so a float3 is 4 * 4 = 16 bytes and a half3 is
        // 8.
        size = family.elementSize * (components == 3 ? 4 : components);
        return;
    }
    // Matrices: 2x2, 2x3, 2x4, 3x2, 3x3, 3x4, 4x2, 4x3, 4x4 of floats, then of halves.
    static constexpr uint32_t kFloatMatrixSizes[9] = {16, 32, 32, 32, 64, 64, 32, 64, 64};
    // Matrices have a size but no vertex format. The table holds powers of two: a float3x3 has
    // three 16-byte columns, 48 bytes, and is counted as 64. Half matrices take half of that.
    if (t >= MTLDataTypeFloat2x2 && t <= MTLDataTypeFloat4x4)
        size = kFloatMatrixSizes[t - MTLDataTypeFloat2x2];
    else if (t >= MTLDataTypeHalf2x2 && t <= MTLDataTypeHalf4x4)
        size = kFloatMatrixSizes[t - MTLDataTypeHalf2x2] / 2;
}
