/*
 * Holds what both decoders share: the decode limit, a bounded reader over the file's bytes, and
 * the opening step that leads to the format's own ReadHeader. The input is borrowed, not copied,
 * so the file's memory must outlive the decoding.
 */
#include "Modules/ImageConversion/ImageDecoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Relaxed access is enough, as the limit is a lone value that orders no other data.
std::atomic<uint64_t> g_ImageDecodeByteLimit{kDefaultImageDecodeByteLimit};
} // namespace

uint64_t GetImageDecodeByteLimit() { return g_ImageDecodeByteLimit.load(std::memory_order_relaxed); }
void SetImageDecodeByteLimit(uint64_t limit) { g_ImageDecodeByteLimit.store(limit, std::memory_order_relaxed); }

size_t ImageDecoderInput::Read(void* destination, size_t count)
{
    // Clamped to what is left, so reading at the end returns 0 and leaves the position alone.
    const size_t n = std::min(remaining, count);
    if (n > 0)
        std::memcpy(destination, current, n);
    current += n;
    remaining -= n;
    return n;
}

void ImageDecoder::Open(const uint8_t* data, size_t size)
{
    m_Input.current = data;
    m_Input.remaining = data != nullptr ? size : 0;
    if (data == nullptr)
    {
        MarkFailed();
        return;
    }
    ReadHeader();
}

bool ImageDecoder::AcceptSize(uint32_t width, uint32_t height)
{
    // The product is taken in 64 bits so that it cannot wrap. With the default limit of 268435456
    // bytes, 8192 x 8192 x 4 just passes, while 16384 x 8192 is refused although both sides are
    // allowed.
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageDecodeSide) || height > uint32_t(kMaxImageDecodeSide) ||
        uint64_t(width) * height * 4 > GetImageDecodeByteLimit())
        return false;
    m_Width = int32_t(width);
    m_Height = int32_t(height);
    return true;
}
