/*
 * Provides whole-word operations on raw bit arrays and the storage handling of the bit set. Each
 * change of size moves the bits to a newly allocated block, then restores the rule that unused
 * bits of the last word are zero.
 */
#include "Runtime/Utilities/dynamic_bitset.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

void ClearBitsetWords(uint32_t* words, size_t bitCount)
{
    std::memset(words, 0, GetBitsetWordCount(bitCount) * sizeof(uint32_t));
}

void CopyBitsetWords(uint32_t* dest, const uint32_t* source, size_t bitCount)
{
    std::memcpy(dest, source, GetBitsetWordCount(bitCount) * sizeof(uint32_t));
}

void RemoveBitsetWords(uint32_t* dest, const uint32_t* remove, size_t bitCount)
{
    for (size_t i = 0, n = GetBitsetWordCount(bitCount); i < n; ++i)
        dest[i] &= ~remove[i];
}

dynamic_bitset::~dynamic_bitset()
{
    if (m_Blocks != nullptr)
        FreeWithLabel(m_Blocks, m_Label);
}

void dynamic_bitset::resize(size_t bitCount, bool value)
{
    // An equal size returns at once, so value does not refill existing bits.
    if (bitCount == m_BitCount)
        return;
    if (bitCount == 0)
    {
        FreeWithLabel(m_Blocks, m_Label);
        m_Blocks = nullptr;
        m_BitCount = 0;
        m_BlockCount = 0;
        return;
    }

    const size_t newBlockCount = GetBitsetWordCount(bitCount);
    const size_t oldBlockCount = static_cast<size_t>(m_BlockCount);
    uint32_t* blocks = static_cast<uint32_t*>(AllocateWithLabel(newBlockCount * sizeof(uint32_t), alignof(uint32_t),
                                                                m_Label, kAllocateOptionNone, "", __LINE__));
    // Shrinking copies only the words still needed; bits above the new count in the last one are
    // masked off at the end.
    if (bitCount < m_BitCount)
    {
        std::memcpy(blocks, m_Blocks, newBlockCount * sizeof(uint32_t));
    }
    else
    {
        // A set without storage has a null block pointer, which must not reach memcpy.
        if (oldBlockCount != 0)
            std::memcpy(blocks, m_Blocks, oldBlockCount * sizeof(uint32_t));
        // Growing from 40 to 70 bits with value true fills word 2 here, the loop below sets bits
        // 40 to 63, and the final mask keeps bits 64 to 69.
        std::memset(blocks + oldBlockCount, value ? 0xFF : 0x00, (newBlockCount - oldBlockCount) * sizeof(uint32_t));
        // The old last word's unused bits are zero by the invariant; give them the new value.
        for (size_t i = static_cast<size_t>(m_BitCount); i < oldBlockCount * 32; ++i)
        {
            if (value)
                blocks[i / 32] |= 1u << (i % 32);
            else
                blocks[i / 32] &= ~(1u << (i % 32));
        }
    }
    if (m_Blocks != nullptr)
        FreeWithLabel(m_Blocks, m_Label);

    m_Blocks = blocks;
    m_BitCount = bitCount;
    m_BlockCount = newBlockCount;
    const size_t usedInLast = bitCount % 32;
    // For 70 bits, 6 are used and the mask is 0x3F. A full last word must be skipped, as a
    // remainder of 0 would give mask 0 and erase it.
    if (usedInLast != 0)
        m_Blocks[newBlockCount - 1] &= (1u << usedInLast) - 1;
}
