#pragma once
// Vertex declarations of the OpenGL ES device: a stored copy of the channel layout, from which a
// draw binds its GL vertex attributes (streams, offsets, formats, dimensions). The device's cache
// makes one declaration per layout; they live until the device is destroyed.
#include "Runtime/GfxDevice/VertexDeclaration.h"

class VertexDeclarationGLES : public VertexDeclaration
{
  public:
    explicit VertexDeclarationGLES(const VertexChannelLayout& layout) : VertexDeclaration(layout), m_Layout(layout) {}
    const VertexChannelLayout& GetLayout() const { return m_Layout; }

  private:
    VertexChannelLayout m_Layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
  public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

  protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};
