/*
 * Builds pipeline states by copying the descriptor they were made from into a newly allocated one.
 * Nested descriptors are cloned too, so later edits by the caller don't alter what a state
 * reports. The copies are written field by field, so a field added to a descriptor class must be
 * added here as well, or the state would report its default. Validation is not done here; the
 * constructors take the descriptor as given.
 */
#include "Platform/Metal/MTLPipelineState.h"

MTLRenderPipelineState::MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor)
    : m_Descriptor(MetalNew<MTLRenderPipelineDescriptor>())
{
    MTLRenderPipelineDescriptor& copy = *m_Descriptor;
    copy.label = descriptor.label;
    copy.vertexFunction = descriptor.vertexFunction;
    copy.fragmentFunction = descriptor.fragmentFunction;
    // Assigning the reference would leave caller and state with one vertex descriptor, so a new
    // object receives the arrays. A null descriptor stays null in the copy.
    if (descriptor.vertexDescriptor)
    {
        copy.vertexDescriptor = MetalNew<MTLVertexDescriptor>();
        copy.vertexDescriptor->attributes = descriptor.vertexDescriptor->attributes;
        copy.vertexDescriptor->layouts = descriptor.vertexDescriptor->layouts;
    }
    // Assigning the std::array copies all eight attachments by value, unused ones included.
    copy.colorAttachments = descriptor.colorAttachments;
    copy.depthAttachmentPixelFormat = descriptor.depthAttachmentPixelFormat;
    copy.stencilAttachmentPixelFormat = descriptor.stencilAttachmentPixelFormat;
    copy.sampleCount = descriptor.sampleCount;
    copy.alphaToCoverageEnabled = descriptor.alphaToCoverageEnabled;
    copy.tessellationPartitionMode = descriptor.tessellationPartitionMode;
    copy.maxTessellationFactor = descriptor.maxTessellationFactor;
    copy.tessellationFactorScaleEnabled = descriptor.tessellationFactorScaleEnabled;
    copy.tessellationFactorFormat = descriptor.tessellationFactorFormat;
    copy.tessellationControlPointIndexType = descriptor.tessellationControlPointIndexType;
    copy.tessellationFactorStepFunction = descriptor.tessellationFactorStepFunction;
    copy.tessellationOutputWindingOrder = descriptor.tessellationOutputWindingOrder;
}

// The thread limit is supplied by the creator and stored as is, not derived from the function.
MTLComputePipelineState::MTLComputePipelineState(const MTLComputePipelineDescriptor& descriptor, uint64_t maxThreads)
    : m_Descriptor(MetalNew<MTLComputePipelineDescriptor>()), m_MaxThreads(maxThreads)
{
    m_Descriptor->label = descriptor.label;
    m_Descriptor->computeFunction = descriptor.computeFunction;
    // Cloned for the same reason as the vertex descriptor above, with the index type and index
    // buffer slot besides the arrays.
    if (descriptor.stageInputDescriptor)
    {
        m_Descriptor->stageInputDescriptor = MetalNew<MTLStageInputOutputDescriptor>();
        MTLStageInputOutputDescriptor& stageInput = *m_Descriptor->stageInputDescriptor;
        stageInput.attributes = descriptor.stageInputDescriptor->attributes;
        stageInput.layouts = descriptor.stageInputDescriptor->layouts;
        stageInput.indexType = descriptor.stageInputDescriptor->indexType;
        stageInput.indexBufferIndex = descriptor.stageInputDescriptor->indexBufferIndex;
    }
}
