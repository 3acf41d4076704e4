#pragma once
// Vertex declarations on Metal are stored copies of their channel layouts; the layout becomes
// Metal vertex attributes and buffer layouts only when a pipeline is built from a vertex program,
// a declaration and the stream strides (MetalBuildVertexDescriptor).
#include "Platform/Metal/MTLVertexDescriptor.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

class VertexDeclarationMetal : public VertexDeclaration
{
  public:
    explicit VertexDeclarationMetal(const VertexChannelLayout& layout) : VertexDeclaration(layout), m_Layout(layout) {}
    const VertexChannelLayout& GetLayout() const { return m_Layout; }

  private:
    VertexChannelLayout m_Layout;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
  protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

// The Metal vertex format of a channel format (0..12) with 1..4 components; invalid otherwise.
MTLVertexFormat MetalVertexFormatForChannel(uint8_t format, uint8_t dimension);

// What the pipeline builder knows of the vertex program's inputs.
struct MetalVertexProgramInputs
{
    // Bit i: the program reads channel i.
    uint32_t channelMask;
    // Per channel, the program's attribute index.
    uint8_t attributeIndex[kShaderChannelCount];
};

// Stride bytes: 255 the stream is not bound, 0 a constant stream, else the stride.
void MetalBuildVertexDescriptor(const MetalVertexProgramInputs& program, const VertexDeclarationMetal& declaration,
                                const uint8_t strides[4], uint32_t firstBufferIndex, MTLVertexDescriptor& descriptor);
