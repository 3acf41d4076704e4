#pragma once
// What a compute kernel has bound, as the device receives it (GfxDevice::UpdateComputeResources).
#include <cstddef>
#include <cstdint>
#include <vector>

class GfxBuffer;

struct ComputeShaderResources
{
    // A binding word: kNoBinding binds nothing; with bits 30 and 31 clear, the shader-storage
    // binding; bit 31 the buffer's buffer texture on the texture unit in the low 16 bits; bit 30
    // that texture as image on the unit in the low 30 bits. A random-write texture's word is the
    // image unit with bit 31 set. kBindingInListOrder takes the entry's place in its list.
    static constexpr uint32_t kNoBinding = 2147483647u;
    static constexpr uint32_t kBindAsTexture = 0x80000000u;
    static constexpr uint32_t kBindAsImage = 0x40000000u;
    static constexpr uint32_t kBindingInListOrder = 0xFFFFFFFFu;
    // A counter entry: the atomic-counter binding in the low 32 bits and the counter's byte offset
    // in the device's counter storage in the high 32; kNoCounter (or a negative half) for none.
    static constexpr int64_t kNoCounter = -1;

    struct RandomWrite
    {
        GfxBuffer* buffer = nullptr;
        int32_t textureID = 0;
        int32_t valueWord = 0;
        uint32_t flags = 0;
        uint32_t bindWord = kBindingInListOrder;
        int64_t counterEntry = kNoCounter;
    };
    static constexpr uint32_t kRandomWriteTexture = 0x80000000u;

    std::vector<int32_t> constantBufferBindIndex;
    std::vector<int32_t> textureIDs;
    std::vector<int32_t> textureWords;
    std::vector<GfxBuffer*> buffers;
    // Per buffer, parallel to `buffers`; a missing entry is kBindingInListOrder or kNoCounter.
    std::vector<uint32_t> bufferBindWords;
    std::vector<int64_t> bufferCounters;
    std::vector<RandomWrite> randomWrites;

    static int64_t MakeCounterEntry(int32_t binding, int32_t byteOffset)
    {
        return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(byteOffset)) << 32 |
                                    static_cast<uint32_t>(binding));
    }
    // Buffer i's word, list order resolved: storage binding i.
    uint32_t BufferBindWord(std::size_t i) const
    {
        const uint32_t word = i < bufferBindWords.size() ? bufferBindWords[i] : kBindingInListOrder;
        return word == kBindingInListOrder ? static_cast<uint32_t>(i) : word;
    }
    int64_t BufferCounter(std::size_t i) const { return i < bufferCounters.size() ? bufferCounters[i] : kNoCounter; }
    // Random-write entry i's word, list order resolved: a texture on image unit i, a buffer at
    // storage binding (buffer count + i).
    uint32_t RandomWriteBindWord(std::size_t i) const
    {
        const RandomWrite& write = randomWrites[i];
        if (write.bindWord != kBindingInListOrder)
            return write.bindWord;
        if ((write.flags & kRandomWriteTexture) != 0)
            return kBindAsTexture | static_cast<uint32_t>(i);
        return static_cast<uint32_t>(buffers.size() + i);
    }
};
