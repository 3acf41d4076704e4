/*
 * Keeps the enabled keywords as bits, so merging, comparing and testing for empty are a few word
 * operations. Word picks the array element and Bit the place inside it, and the single-keyword
 * methods go through both.
 */
#pragma once
// A set of enabled shader keywords: bit i is keyword index i of the process-wide keyword table
// (ShaderKeywords.h). A plain value, 256 bits in four words; copy it freely.
#include <cstdint>

class ShaderKeywordSet
{
  public:
    static constexpr int32_t kMaxKeywords = 256;

    void Enable(int32_t index) { m_Bits[Word(index)] |= Bit(index); }
    void Disable(int32_t index) { m_Bits[Word(index)] &= ~Bit(index); }
    void Set(int32_t index, bool on) { on ? Enable(index) : Disable(index); }
    bool IsEnabled(int32_t index) const { return (m_Bits[Word(index)] & Bit(index)) != 0; }
    void Merge(const ShaderKeywordSet& other)
    {
        for (int32_t i = 0; i < kWordCount; ++i)
            m_Bits[i] |= other.m_Bits[i];
    }
    void Clear()
    {
        for (uint64_t& word : m_Bits)
            word = 0;
    }
    // Names the four words one by one, so it has to change together with kWordCount.
    bool IsEmpty() const { return (m_Bits[0] | m_Bits[1] | m_Bits[2] | m_Bits[3]) == 0; }
    int32_t Count() const;
    const uint64_t* GetWords() const { return m_Bits; }

    bool operator==(const ShaderKeywordSet& other) const
    {
        for (int32_t i = 0; i < kWordCount; ++i)
        {
            if (m_Bits[i] != other.m_Bits[i])
                return false;
        }
        return true;
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

  private:
    static constexpr int32_t kWordCount = 4;
    // Index 127 gives word 1, bit 63. The mask keeps the access inside the array, but 256 would
    // land on keyword 0, so callers must pass 0 to 255.
    static int32_t Word(int32_t index) { return (index >> 6) & (kWordCount - 1); }
    static uint64_t Bit(int32_t index) { return uint64_t(1) << (index & 63); }

    uint64_t m_Bits[kWordCount] = {};
};
