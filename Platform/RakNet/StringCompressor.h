#pragma once
// The networking kit's string compressor: text as a 16-bit big-endian character count followed
// by each character's Huffman code, over a fixed byte-frequency table (language 0, the only one).
// Every byte value has a code, so any text of at most kMaxCharacters bytes encodes. Decoding
// checks the count against the caller's limit and every code against the bits left; a failure
// leaves the stream's read position and the output unchanged. Stateless after construction; any
// thread.
#include "Platform/RakNet/BitStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace RakNet
{
class StringCompressor
{
  public:
    static constexpr uint32_t kMaxCharacters = 4096;

    static const StringCompressor& Instance();

    // Writes nothing and fails for another language or text longer than maxCharacters (itself
    // capped at kMaxCharacters).
    bool EncodeString(std::string_view text, uint32_t maxCharacters, BitStream& output, int languageId = 0) const;
    bool DecodeString(std::string& output, uint32_t maxCharacters, BitStream& input, int languageId = 0) const;

    // The code of a byte, right-aligned, and its length in bits.
    uint32_t GetCode(uint8_t byte) const { return m_Codes[byte]; }
    uint32_t GetCodeLength(uint8_t byte) const { return m_Lengths[byte]; }

  private:
    StringCompressor();

    static constexpr uint32_t kMaxCodeLength = 32;

    std::array<uint32_t, 256> m_Codes{};
    std::array<uint8_t, 256> m_Lengths{};
    // Canonical decoding: codes per length and the bytes in code order.
    std::array<uint16_t, kMaxCodeLength + 1> m_CountPerLength{};
    std::array<uint8_t, 256> m_SymbolsInCodeOrder{};
};
} // namespace RakNet
