#pragma once
// A growable bit set in 32-bit words under a memory label. Bit i lives in word i / 32 at bit
// i % 32; bits past the bit count in the last word are always zero, so word-wise operations
// and counts need no masking.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// Word helpers on raw bit arrays of `bitCount` bits.
constexpr size_t GetBitsetWordCount(size_t bitCount) { return (bitCount + 31) / 32; }
void ClearBitsetWords(uint32_t* words, size_t bitCount);
void CopyBitsetWords(uint32_t* dest, const uint32_t* source, size_t bitCount);
// dest &= ~remove, word by word.
void RemoveBitsetWords(uint32_t* dest, const uint32_t* remove, size_t bitCount);

class dynamic_bitset
{
  public:
    explicit dynamic_bitset(MemLabelId label = kMemDefault) : m_Label(label) {}
    dynamic_bitset(const dynamic_bitset&) = delete;
    dynamic_bitset& operator=(const dynamic_bitset&) = delete;
    ~dynamic_bitset();

    // New bits take `value`; bits kept keep theirs.
    void resize(size_t bitCount, bool value = false);

    bool test(size_t i) const { return (m_Blocks[i / 32] >> (i % 32)) & 1u; }
    bool operator[](size_t i) const { return test(i); }
    void set(size_t i) { m_Blocks[i / 32] |= 1u << (i % 32); }
    void set(size_t i, bool value) { value ? set(i) : reset(i); }
    void reset(size_t i) { m_Blocks[i / 32] &= ~(1u << (i % 32)); }
    void flip(size_t i) { m_Blocks[i / 32] ^= 1u << (i % 32); }

    size_t size() const { return static_cast<size_t>(m_BitCount); }
    size_t num_blocks() const { return static_cast<size_t>(m_BlockCount); }
    uint32_t* blocks() { return m_Blocks; }
    const uint32_t* blocks() const { return m_Blocks; }
    MemLabelId get_memory_label() const { return m_Label; }

  private:
    MemLabelId m_Label;
    uint32_t* m_Blocks = nullptr;
    uint64_t m_BitCount = 0;
    uint64_t m_BlockCount = 0;
};
