#include "Platform/RakNet/StringCompressor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace RakNet
{
namespace
{
// Relative byte frequencies of the text games send (names, chat, short messages): English letters
// in their usual order, space most of all, digits and common punctuation next. Every byte weighs
// at least 1 so that any text encodes.
std::array<uint32_t, 256> ByteFrequencies()
{
    std::array<uint32_t, 256> weights;
    weights.fill(1);
    for (int c = 0x21; c < 0x7f; ++c)
        weights[c] = 15;
    const char* letters = "etaoinshrdlcumwfgypbvkjxqz";
    const uint32_t letterWeights[] = {1100, 800, 700, 700, 650, 650, 600, 550, 550, 400, 380, 250, 250,
                                      230,  200, 200, 190, 180, 170, 130, 90,  70,  12,  12,  9,   7};
    for (int i = 0; i < 26; ++i)
    {
        const uint8_t lower = static_cast<uint8_t>(letters[i]);
        weights[lower] = letterWeights[i];
        weights[lower - 'a' + 'A'] = letterWeights[i] / 8 + 5;
    }
    for (int c = '0'; c <= '9'; ++c)
        weights[c] = 80;
    weights[' '] = 1800;
    weights['.'] = weights[','] = weights[':'] = 120;
    for (const char c : std::string_view(";'\"-_/()!?"))
        weights[static_cast<uint8_t>(c)] = 40;
    weights['\n'] = 30;
    return weights;
}

// Code lengths of a Huffman tree over the weights; ties go to the earlier node, so the table
// always gives the same code.
std::array<uint8_t, 256> CodeLengths(const std::array<uint32_t, 256>& weights)
{
    struct Node
    {
        uint64_t weight;
        int parent;
    };
    std::vector<Node> nodes;
    nodes.reserve(511);
    for (const uint32_t w : weights)
        nodes.push_back({w, -1});
    std::vector<int> open(256);
    for (int i = 0; i < 256; ++i)
        open[i] = i;
    while (open.size() > 1)
    {
        int pick[2];
        for (int& p : pick)
        {
            size_t best = 0;
            for (size_t i = 1; i < open.size(); ++i)
            {
                if (nodes[open[i]].weight < nodes[open[best]].weight)
                    best = i;
            }
            p = open[best];
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        }
        const int parent = static_cast<int>(nodes.size());
        nodes.push_back({nodes[pick[0]].weight + nodes[pick[1]].weight, -1});
        nodes[pick[0]].parent = parent;
        nodes[pick[1]].parent = parent;
        open.push_back(parent);
    }
    std::array<uint8_t, 256> lengths{};
    for (int i = 0; i < 256; ++i)
    {
        int depth = 0;
        for (int n = i; nodes[n].parent >= 0; n = nodes[n].parent)
            ++depth;
        lengths[i] = static_cast<uint8_t>(depth);
    }
    return lengths;
}
} // namespace

StringCompressor::StringCompressor()
{
    m_Lengths = CodeLengths(ByteFrequencies());
    for (const uint8_t length : m_Lengths)
    {
        // The table is fixed; a code this long would mean a broken table.
        if (length == 0 || length > kMaxCodeLength)
            std::abort();
        ++m_CountPerLength[length];
    }
    // Canonical codes: shorter codes first, equal lengths in byte order.
    std::array<uint32_t, kMaxCodeLength + 1> nextCode{};
    uint32_t code = 0;
    for (uint32_t length = 1; length <= kMaxCodeLength; ++length)
    {
        code = (code + m_CountPerLength[length - 1]) << 1;
        nextCode[length] = code;
    }
    size_t order = 0;
    for (uint32_t length = 1; length <= kMaxCodeLength; ++length)
    {
        for (int byte = 0; byte < 256; ++byte)
        {
            if (m_Lengths[byte] != length)
                continue;
            m_Codes[byte] = nextCode[length]++;
            m_SymbolsInCodeOrder[order++] = static_cast<uint8_t>(byte);
        }
    }
}

const StringCompressor& StringCompressor::Instance()
{
    static const StringCompressor instance;
    return instance;
}

bool StringCompressor::EncodeString(std::string_view text, uint32_t maxCharacters, BitStream& output,
                                    int languageId) const
{
    if (languageId != 0 || text.size() > std::min(maxCharacters, kMaxCharacters))
        return false;
    output.WriteBits(text.size(), 16);
    for (const char c : text)
    {
        const uint8_t byte = static_cast<uint8_t>(c);
        output.WriteBits(m_Codes[byte], m_Lengths[byte]);
    }
    return true;
}

bool StringCompressor::DecodeString(std::string& output, uint32_t maxCharacters, BitStream& input, int languageId) const
{
    if (languageId != 0)
        return false;
    const size_t start = input.GetReadOffset();
    uint64_t count = 0;
    if (!input.ReadBits(count, 16) || count > std::min(maxCharacters, kMaxCharacters))
    {
        input.SetReadOffset(start);
        return false;
    }
    std::string text;
    text.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
    {
        // Canonical decoding, one bit at a time: code - first is the index among the codes of
        // the current length.
        uint32_t code = 0;
        uint32_t first = 0;
        uint32_t index = 0;
        bool found = false;
        for (uint32_t length = 1; length <= kMaxCodeLength && !found; ++length)
        {
            bool bit = false;
            if (!input.Read(bit))
                break;
            code |= bit ? 1u : 0u;
            const uint32_t countHere = m_CountPerLength[length];
            if (code - first < countHere)
            {
                text.push_back(static_cast<char>(m_SymbolsInCodeOrder[index + code - first]));
                found = true;
                break;
            }
            index += countHere;
            first = (first + countHere) << 1;
            code <<= 1;
        }
        if (!found)
        {
            input.SetReadOffset(start);
            return false;
        }
    }
    output = std::move(text);
    return true;
}
} // namespace RakNet
