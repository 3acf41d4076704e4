/*
 * Maps a renderer type to a compiler platform, finds that platform's blob, unpacks it with LZ4 and
 * locates single entries in unpacked data. The caller takes the index from FindPlatformBlobIndex
 * and passes the matching lengths and offset to DecompressPlatformBlob. GetProgramDataEntry then
 * returns a pointer into the data without copying, so the entry lasts no longer than the buffer.
 */
#include "Runtime/Shaders/ShaderFormat/ShaderPlatformBlob.h"

#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <lz4.h>

namespace
{
constexpr uint32_t kPlatformTable[24] = {21, 21, 4,  21, 21, 21, 21, 21, 5,  21, 21, 9,
                                         10, 11, 12, 21, 14, 15, 4,  16, 21, 18, 19, 20};
constexpr int32_t kNullRenderer = 4;
// LZ4 expands a block by at most 255 bytes per input byte (a match of maximal length per
// sequence byte); the 16 covers the smallest blocks.
constexpr uint64_t kMaxExpansion = 255;

// Builds the value from single bytes, low byte first, so neither host byte order nor alignment
// matters. Four bytes must be readable at p.
uint32_t ReadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

uint32_t GetShaderCompilerPlatform(int32_t rendererType)
{
    if (rendererType < 0 || rendererType >= 24)
        return 21;
    return kPlatformTable[rendererType];
}

size_t FindPlatformBlobIndex(const std::vector<uint32_t>& platforms, int32_t rendererType)
{
    // Must come before the search, which would log an error for this renderer if its platform were
    // not listed.
    if (rendererType == kNullRenderer)
        return 0;
    const uint32_t platform = GetShaderCompilerPlatform(rendererType);
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        if (platforms[i] == platform)
            return i;
    }
    ErrorString(FormatString("Desired shader compiler platform %u is not available in shader blob", platform).c_str());
    return 0;
}

void DecompressPlatformBlob(const std::vector<uint8_t>& blob, std::vector<uint8_t>& programData,
                            uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset)
{
    if (compressedLength == 0 || decompressedLength == 0 || offset >= blob.size())
        return;
    // The return above keeps the old contents of programData; failures from here on leave it
    // empty.
    programData.clear();
    // The sums are made in 64 bits so they cannot wrap. 10 compressed bytes allow at most 10 * 255
    // + 16 = 2566 unpacked ones.
    if (uint64_t(offset) + compressedLength > blob.size() || decompressedLength > LZ4_MAX_INPUT_SIZE ||
        uint64_t(decompressedLength) > uint64_t(compressedLength) * kMaxExpansion + 16)
        return;
    programData.resize(decompressedLength);
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(blob.data() + offset),
                                            reinterpret_cast<char*>(programData.data()),
                                            static_cast<int>(compressedLength), static_cast<int>(decompressedLength));
    if (decoded != static_cast<int>(decompressedLength))
        programData.clear();
}

bool GetProgramDataEntry(const uint8_t* data, size_t size, uint32_t index, const uint8_t*& entry, uint32_t& entryLength)
{
    if (data == nullptr || size < 4)
        return false;
    const uint32_t count = ReadWord(data);
    if (index >= count)
        return false;
    // An offset and a length follow the count for each entry. Index 2 has its pair at 4 + 16 = 20,
    // so the data must have at least 28 bytes.
    const uint64_t wordsAt = 4 + uint64_t(index) * 8;
    if (wordsAt + 8 > size)
        return false;
    const uint32_t offset = ReadWord(data + wordsAt);
    const uint32_t length = ReadWord(data + wordsAt + 4);
    if (uint64_t(offset) + length > size)
        return false;
    entry = data + offset;
    entryLength = length;
    return true;
}
