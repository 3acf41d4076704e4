/*
 * Lays out pixel buffers over zeroed memory, counts their locks and can move their bytes into a
 * Metal texture. CVPixelBufferCreate checks sides, formats and padding before it constructs; the
 * constructor checks nothing itself. Reads and writes go through m_Base, which points into m_Owned
 * until AdoptMetalBacking points it at the texture's memory.
 */
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include "Platform/Metal/MTLTexture.h"

#include <cstring>

CVPixelBuffer::CVPixelBuffer(uint32_t width, uint32_t height, const CVPixelBufferAttributes& attributes)
    : m_Width(width), m_Height(height), m_Attributes(attributes)
{
    size_t bytes = 0;
    if (attributes.pixelFormat == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange)
    {
        // Y at full size, then CbCr pairs at half size in each direction.
        m_PlaneCount = 2;
        m_Planes[0] = {width, height, static_cast<size_t>(width) + attributes.rowPadding, 0};
        // A CbCr pair takes two bytes, so a chroma row is as long as a luma row: 6 x 4 with
        // padding 10 gives 16-byte rows in both planes, chroma at offset 64 and 96 bytes in all.
        m_Planes[1] = {width / 2, height / 2, static_cast<size_t>(width / 2) * 2 + attributes.rowPadding,
                       m_Planes[0].bytesPerRow * height};
        bytes = m_Planes[1].offset + m_Planes[1].bytesPerRow * m_Planes[1].height;
    }
    else
    {
        // m_PlaneCount stays 0 here, so the per-plane getters answer 0 or null although
        // m_Planes[0] carries the row size.
        m_Planes[0] = {width, height, static_cast<size_t>(width) * 4, 0};
        bytes = m_Planes[0].bytesPerRow * height;
    }
    m_Owned.assign(bytes, 0);
    m_Base = m_Owned.data();
}

CVReturn CVPixelBuffer::Lock(CVOptionFlags flags)
{
    // Only the first of nested locks runs the source. The count is raised before the call, so a
    // Lock made from inside the source does not start it again.
    if (m_LockCount++ == 0 && m_LockSource)
        m_LockSource(*this);
    if ((flags & kCVPixelBufferLock_ReadOnly) != 0)
        ++m_ReadOnlyLockCount;
    return kCVReturnSuccess;
}

CVReturn CVPixelBuffer::Unlock(CVOptionFlags flags)
{
    const bool readOnly = (flags & kCVPixelBufferLock_ReadOnly) != 0;
    // Writing locks are m_LockCount minus m_ReadOnlyLockCount. An unlock must match a held lock of
    // its own kind, and a refused one changes neither count.
    if (m_LockCount == 0 || (readOnly && m_ReadOnlyLockCount == 0) || (!readOnly && m_LockCount == m_ReadOnlyLockCount))
        return kCVReturnInvalidArgument;
    --m_LockCount;
    if (readOnly)
        --m_ReadOnlyLockCount;
    return kCVReturnSuccess;
}

void CVPixelBuffer::AdoptMetalBacking(MetalRef<MTLTexture> texture)
{
    uint8_t* shared = texture->SampleImage(0, 0, 0, 0);
    std::memcpy(shared, m_Base, BytesPerRow() * m_Height);
    m_MetalBacking = std::move(texture);
    m_Base = shared;
    // Freed last, because m_Base pointed into this memory while it was copied.
    m_Owned = std::vector<uint8_t>();
}

CVReturn CVPixelBufferCreate(uint32_t width, uint32_t height, uint32_t pixelFormat,
                             const CVPixelBufferAttributes& attributes, CVPixelBufferRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (width == 0 || height == 0 || width > kMaxCVPixelBufferSide || height > kMaxCVPixelBufferSide)
        return kCVReturnInvalidSize;
    if (pixelFormat != attributes.pixelFormat ||
        (pixelFormat != kCVPixelFormatType_32BGRA && pixelFormat != kCVPixelFormatType_420YpCbCr8BiPlanarFullRange))
        return kCVReturnInvalidPixelFormat;
    if (pixelFormat == kCVPixelFormatType_32BGRA && attributes.rowPadding != 0)
        return kCVReturnInvalidArgument;
    if (pixelFormat == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange && (width % 2 != 0 || height % 2 != 0))
        return kCVReturnInvalidSize;
    // Padding beyond a row of the widest side is no row layout anyone asks for.
    if (attributes.rowPadding > kMaxCVPixelBufferSide)
        return kCVReturnInvalidArgument;
    *out = std::make_shared<CVPixelBuffer>(width, height, attributes);
    return kCVReturnSuccess;
}
