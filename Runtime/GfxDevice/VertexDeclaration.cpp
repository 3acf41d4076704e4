/*
 * Builds vertex declarations and looks them up at two levels. VertexDeclarationCache keeps one
 * owned declaration per layout in an ordered map, while VertexDeclarationMRUCache keeps four
 * borrowed pointers in front of it. On a miss, Find names the slot that the caller then passes to
 * Store. Clearing the map leaves pointers held in an MRU cache dangling, so those need a Reset
 * too.
 */
#include "Runtime/GfxDevice/VertexDeclaration.h"

VertexDeclaration::VertexDeclaration(const VertexChannelLayout& layout)
{
    std::memset(m_StreamUsed, 0, sizeof(m_StreamUsed));
    for (const ChannelInfo& channel : layout.channels)
    {
        if (channel.IsValid() && channel.stream < kMaxVertexStreams)
            m_StreamUsed[channel.stream] = 1;
    }
}

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    const auto found = m_Declarations.lower_bound(layout);
    // lower_bound gives the first key not less than the layout; if the layout is not less than
    // that key either, the two are equal.
    if (found != m_Declarations.end() && !(layout < found->first))
        return found->second;
    VertexDeclaration* declaration = CreateDeclaration(layout);
    // The lookup position doubles as the insertion hint, which saves a second search of the map.
    m_Declarations.emplace_hint(found, layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (auto& entry : m_Declarations)
        DestroyDeclaration(entry.second);
    m_Declarations.clear();
}

void VertexDeclarationMRUCache::Reset()
{
    std::memset(this, 0, sizeof(*this));
    // This must follow the zero fill, because 0 is a valid slot number and would make Find compare
    // against slot 0.
    std::memset(order, kEmpty, sizeof(order));
}

VertexDeclaration* VertexDeclarationMRUCache::Find(const VertexChannelLayout& layout, int& outSlot)
{
    for (int position = 0; position < 4; ++position)
    {
        const uint8_t slot = order[position];
        if (slot == kEmpty)
        {
            // Slots fill in ascending order, so the first empty position is also the number of the
            // next unused slot.
            outSlot = position;
            return nullptr;
        }
        if (layouts[slot] == layout)
        {
            // Order 2, 1, 0 with a hit on slot 0 becomes 0, 2, 1; places after the hit keep their
            // order.
            for (int i = position; i > 0; --i)
                order[i] = order[i - 1];
            order[0] = slot;
            return declarations[slot];
        }
    }
    // With all four places taken, the least recently used slot is the one to overwrite.
    outSlot = order[3];
    return nullptr;
}

void VertexDeclarationMRUCache::Store(int slot, const VertexChannelLayout& layout, VertexDeclaration* declaration)
{
    layouts[slot] = layout;
    declarations[slot] = declaration;
    // Where the slot stands now (the empty position when it is new), everything before it moves
    // down one place.
    int position = 3;
    // With order 2, 1, 0, empty, a new slot 3 stops at position 3 and gives 3, 2, 1, 0; reusing
    // slot 0 then gives 0, 3, 2, 1.
    for (int i = 0; i < 4; ++i)
    {
        if (order[i] == slot || order[i] == kEmpty)
        {
            position = i;
            break;
        }
    }
    for (int i = position; i > 0; --i)
        order[i] = order[i - 1];
    order[0] = static_cast<uint8_t>(slot);
}
