#pragma once
// Vertex declarations: the device object standing for one vertex channel layout. Each device owns
// one VertexDeclarationCache that makes exactly one declaration per distinct layout, so the
// pointer can stand for the layout in keys and draws. Caches are used by the one thread that
// calls their device and take no lock.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>
#include <cstring>
#include <map>

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension; // low 3 bits: component count, 0 = absent

    bool IsValid() const { return (dimension & 7) != 0; }
};

enum
{
    kShaderChannelCount = 12,
    kMaxVertexStreams = 4,
};

// Twelve channel records in channel order: position, normal, tangent, colour, texcoords 0-7.
struct VertexChannelLayout
{
    ChannelInfo channels[kShaderChannelCount];

    const uint64_t* Words() const { return reinterpret_cast<const uint64_t*>(channels); }
    // All 48 bytes take part, absent channels and the upper dimension bits included.
    bool operator==(const VertexChannelLayout& other) const
    {
        return std::memcmp(channels, other.channels, sizeof(channels)) == 0;
    }
    bool operator!=(const VertexChannelLayout& other) const { return !(*this == other); }
    // The six 64-bit words compared from the last down to the first.
    bool operator<(const VertexChannelLayout& other) const
    {
        uint64_t mine[6];
        uint64_t theirs[6];
        std::memcpy(mine, channels, sizeof(mine));
        std::memcpy(theirs, other.channels, sizeof(theirs));
        for (int word = 5; word >= 0; --word)
        {
            if (mine[word] != theirs[word])
                return mine[word] < theirs[word];
        }
        return false;
    }
};
static_assert(sizeof(VertexChannelLayout) == 48);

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
