#pragma once
// The "image data" bytes and "m_StreamData" of the textures that keep one plain pixel block.
// Reading frees the old block first; the stored byte count must be the size computed from the
// texture's sizes, format and mips (and agree with its stored data size), or 0 with the pixels
// in the stream file. Anything else is logged, its bytes skipped, and the texture keeps no data.
#include "Runtime/Graphics/Texture/TextureDataBlock.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>

enum class TextureBlockRead
{
    kNoData,
    kInline,
    kStreamed,
};

// computedSize: -1 when the sizes make no texture; storedDataSize: the texture's own stored size
// field; spareBytes: what the block holds beyond the data (a volume's spare pixel).
template <typename TransferFunction>
TextureBlockRead TransferTextureDataBlock(TransferFunction& transfer, const char* className, const char* objectName,
                                          uint8_t*& block, int64_t blockSize, int64_t computedSize,
                                          int64_t storedDataSize, int64_t spareBytes, StreamingInfo& stream)
{
    // A block whose pixels stay in the resource file writes none inline.
    int32_t byteCount = block != nullptr && stream.path.empty() ? int32_t(blockSize) : 0;
    transfer.TransferTypelessSize("image data", byteCount, 0x1);
    uint8_t none = 0;
    if constexpr (!TransferFunction::IsReading())
    {
        transfer.TransferTypelessBytes(byteCount, byteCount > 0 ? block : &none);
        transfer.TransferStreamingInfo("m_StreamData", stream);
        return byteCount > 0 ? TextureBlockRead::kInline : TextureBlockRead::kNoData;
    }
    else
    {
        FreeTextureDataBlock(block);
        const bool sizesAgree = computedSize > 0 && storedDataSize == computedSize;
        if (sizesAgree && byteCount == computedSize)
            block = AllocateTextureDataBlock(int64_t(byteCount) + spareBytes);
        const bool inline_ = block != nullptr;
        transfer.TransferTypelessBytes(std::max(byteCount, 0), inline_ ? block : nullptr);
        transfer.TransferStreamingInfo("m_StreamData", stream);
        if (inline_)
            return TextureBlockRead::kInline;
        if (sizesAgree && byteCount == 0 && !stream.path.empty() && int64_t(stream.size) == computedSize)
            return TextureBlockRead::kStreamed;
        const bool empty = byteCount == 0 && storedDataSize == 0 && stream.path.empty();
        if (!empty)
            ErrorString(FormatString("%s '%s' stores %d bytes of image data (data size %lld) where its sizes, format "
                                     "and mips need %lld; its data is dropped",
                                     className, objectName, byteCount, (long long)storedDataSize,
                                     (long long)computedSize)
                            .c_str());
        return TextureBlockRead::kNoData;
    }
}
