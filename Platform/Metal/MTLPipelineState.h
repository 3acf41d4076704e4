#pragma once
// Render and compute pipeline states of the stand-in. A state keeps a copy of its descriptor for
// tests; creation validates what the platform's compiler would refuse (a missing or wrong-kind
// function, a vertex descriptor without a layout for an attribute's buffer) and reports it as an
// error object, as the platform does.
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLPixelFormat.h"
#include "Platform/Metal/MTLVertexDescriptor.h"

#include <array>

enum MTLBlendFactor : uint32_t
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
    MTLBlendFactorSourceAlphaSaturated = 10,
};

enum MTLBlendOperation : uint32_t
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};

enum MTLColorWriteMask : uint32_t
{
    MTLColorWriteMaskNone = 0,
    MTLColorWriteMaskAll = 15,
};

struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
    MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
    uint32_t writeMask = MTLColorWriteMaskAll;
};

class MTLRenderPipelineDescriptor : public MetalObject
{
  public:
    static constexpr int kMaxColorAttachments = 8;

    std::string label;
    MetalRef<MTLFunction> vertexFunction;
    MetalRef<MTLFunction> fragmentFunction;
    MetalRef<MTLVertexDescriptor> vertexDescriptor;
    std::array<MTLRenderPipelineColorAttachmentDescriptor, kMaxColorAttachments> colorAttachments{};
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    uint64_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    // Tessellation set-up (platform enum values).
    uint32_t tessellationPartitionMode = 0;
    uint64_t maxTessellationFactor = 16;
    bool tessellationFactorScaleEnabled = false;
    uint32_t tessellationFactorFormat = 0;
    uint32_t tessellationControlPointIndexType = 0;
    uint32_t tessellationFactorStepFunction = 0;
    uint32_t tessellationOutputWindingOrder = 0;
};

class MTLRenderPipelineState : public MetalObject
{
  public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor);
    // The descriptor as it was at creation.
    const MTLRenderPipelineDescriptor& Descriptor() const { return *m_Descriptor; }
    const std::string& label() const { return m_Descriptor->label; }

  private:
    MetalRef<MTLRenderPipelineDescriptor> m_Descriptor;
};

// Stage input of a compute pipeline: attributes and layouts as the vertex descriptor's, with the
// compute step functions and the index buffer.
enum MTLStepFunction : uint32_t
{
    MTLStepFunctionConstant = 0,
    MTLStepFunctionPerVertex = 1,
    MTLStepFunctionPerInstance = 2,
    MTLStepFunctionPerPatch = 3,
    MTLStepFunctionPerPatchControlPoint = 4,
    MTLStepFunctionThreadPositionInGridX = 5,
    MTLStepFunctionThreadPositionInGridY = 6,
    MTLStepFunctionThreadPositionInGridXIndexed = 7,
    MTLStepFunctionThreadPositionInGridYIndexed = 8,
};

struct MTLBufferLayoutDescriptor
{
    uint64_t stride = 0;
    MTLStepFunction stepFunction = MTLStepFunctionPerVertex;
    uint64_t stepRate = 1;
};

class MTLStageInputOutputDescriptor : public MetalObject
{
  public:
    std::array<MTLVertexAttributeDescriptor, 31> attributes{};
    std::array<MTLBufferLayoutDescriptor, 31> layouts{};
    uint32_t indexType = 0;
    uint64_t indexBufferIndex = 0;
};

class MTLComputePipelineDescriptor : public MetalObject
{
  public:
    std::string label;
    MetalRef<MTLFunction> computeFunction;
    MetalRef<MTLStageInputOutputDescriptor> stageInputDescriptor;
};

class MTLComputePipelineState : public MetalObject
{
  public:
    MTLComputePipelineState(const MTLComputePipelineDescriptor& descriptor, uint64_t maxThreads);
    const MTLComputePipelineDescriptor& Descriptor() const { return *m_Descriptor; }
    uint64_t maxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }

  private:
    MetalRef<MTLComputePipelineDescriptor> m_Descriptor;
    uint64_t m_MaxThreads;
};
