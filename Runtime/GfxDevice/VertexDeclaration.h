#pragma once
// Vertex declarations: the device object standing for one vertex channel layout. Each device owns
// one VertexDeclarationCache that makes exactly one declaration per distinct layout, so the
// pointer can stand for the layout in keys and draws. Caches are used by the one thread that
// calls their device and take no lock.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

#include <cstdint>
#include <cstring>
#include <map>

class VertexDeclaration
{
  public:
    explicit VertexDeclaration(const VertexChannelLayout& layout);
    virtual ~VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;

    bool IsStreamUsed(int stream) const { return m_StreamUsed[stream] != 0; }

  private:
    uint8_t m_StreamUsed[kMaxVertexStreams];
};

class VertexDeclarationCache
{
  public:
    VertexDeclarationCache() = default;
    // Frees the map only; the owner calls Clear first to destroy the declarations.
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // The one declaration of the layout, created on first request; the cache owns it.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout);
    // Destroys every declaration, in key order, and empties the map.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

  protected:
    virtual VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) = 0;
    virtual void DestroyDeclaration(VertexDeclaration* declaration) = 0;

  private:
    std::map<VertexChannelLayout, VertexDeclaration*> m_Declarations;
};

// Four most-recently-used layouts of one caller; a hit costs at most four layout comparisons.
struct VertexDeclarationMRUCache
{
    static constexpr uint8_t kEmpty = 0xFF;

    VertexDeclaration* declarations[4];
    VertexChannelLayout layouts[4];
    uint8_t order[4]; // slot numbers, most recent first

    void Reset();
    // The cached declaration, or null with the slot to fill in `outSlot`.
    VertexDeclaration* Find(const VertexChannelLayout& layout, int& outSlot);
    void Store(int slot, const VertexChannelLayout& layout, VertexDeclaration* declaration);
};
