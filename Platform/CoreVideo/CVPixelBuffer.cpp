#include "Platform/CoreVideo/CVPixelBuffer.h"

#include "Platform/Metal/MTLTexture.h"

#include <cstring>

CVPixelBuffer::CVPixelBuffer(uint32_t width, uint32_t height, const CVPixelBufferAttributes& attributes)
    : m_Width(width), m_Height(height), m_Attributes(attributes), m_Owned(static_cast<size_t>(width) * height * 4, 0),
      m_Base(m_Owned.data())
{
}

CVReturn CVPixelBuffer::Lock()
{
    if (m_LockCount++ == 0 && m_LockSource)
        m_LockSource(*this);
    return kCVReturnSuccess;
}

CVReturn CVPixelBuffer::Unlock()
{
    if (m_LockCount == 0)
        return kCVReturnInvalidArgument;
    --m_LockCount;
    return kCVReturnSuccess;
}

void CVPixelBuffer::AdoptMetalBacking(MetalRef<MTLTexture> texture)
{
    uint8_t* shared = texture->SampleImage(0, 0, 0, 0);
    std::memcpy(shared, m_Base, BytesPerRow() * m_Height);
    m_MetalBacking = std::move(texture);
    m_Base = shared;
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
    if (pixelFormat != kCVPixelFormatType_32BGRA || attributes.pixelFormat != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidPixelFormat;
    *out = std::make_shared<CVPixelBuffer>(width, height, attributes);
    return kCVReturnSuccess;
}
