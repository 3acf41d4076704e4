#pragma once
// Pixel buffers: BGRA images, or bi-planar full-range luma/chroma images ("420f": Y w x h, then
// interleaved CbCr w/2 x h/2, each row optionally padded), in memory that texture caches turn into
// GPU textures. A BGRA buffer's bytes may be adopted by a Metal texture (the two then share them),
// and a buffer made for a GL render target reads its texture back when its base address is
// locked. Thread that renders.
#include "Platform/Metal/MetalObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MTLTexture;

using CVReturn = int32_t;
inline constexpr CVReturn kCVReturnSuccess = 0;
inline constexpr CVReturn kCVReturnInvalidArgument = -6661;
inline constexpr CVReturn kCVReturnInvalidPixelFormat = -6680;
inline constexpr CVReturn kCVReturnInvalidSize = -6681;
inline constexpr CVReturn kCVReturnPixelBufferNotOpenGLCompatible = -6683;
inline constexpr CVReturn kCVReturnPixelBufferNotMetalCompatible = -6684;

// 'BGRA'
inline constexpr uint32_t kCVPixelFormatType_32BGRA = 1111970369;
// '420f'
inline constexpr uint32_t kCVPixelFormatType_420YpCbCr8BiPlanarFullRange = 875704422;

using CVOptionFlags = uint64_t;
inline constexpr CVOptionFlags kCVPixelBufferLock_ReadOnly = 1;
inline constexpr uint32_t kMaxCVPixelBufferSide = 16384;

struct CVPixelBufferAttributes
{
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    uint32_t width = 0;
    uint32_t height = 0;
    bool metalCompatible = false;
    bool openGLESCompatible = false;
    // An empty IOSurface properties dictionary: the buffer may be shared with a texture.
    bool ioSurfaceProperties = false;
    // Bytes after each row of each plane of a bi-planar buffer.
    uint32_t rowPadding = 0;
};

class CVPixelBuffer
{
  public:
    CVPixelBuffer(uint32_t width, uint32_t height, const CVPixelBufferAttributes& attributes);

    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t PixelFormat() const { return m_Attributes.pixelFormat; }
    // Of plane 0 for a bi-planar buffer.
    size_t BytesPerRow() const { return m_Planes[0].bytesPerRow; }

    // 0 for BGRA, 2 for a bi-planar buffer; the per-plane values are 0 (null) beyond the planes.
    size_t PlaneCount() const { return m_PlaneCount; }
    uint32_t WidthOfPlane(size_t plane) const { return plane < m_PlaneCount ? m_Planes[plane].width : 0; }
    uint32_t HeightOfPlane(size_t plane) const { return plane < m_PlaneCount ? m_Planes[plane].height : 0; }
    size_t BytesPerRowOfPlane(size_t plane) const { return plane < m_PlaneCount ? m_Planes[plane].bytesPerRow : 0; }
    uint8_t* BaseAddressOfPlane(size_t plane)
    {
        return plane < m_PlaneCount ? m_Base + m_Planes[plane].offset : nullptr;
    }
    const uint8_t* BaseAddressOfPlane(size_t plane) const
    {
        return plane < m_PlaneCount ? m_Base + m_Planes[plane].offset : nullptr;
    }
    const CVPixelBufferAttributes& Attributes() const { return m_Attributes; }

    // Locking runs the lock source (a GL target's readback) first; the base address is valid
    // between lock and unlock, and always for the buffer's own memory.
    // A read-only lock (kCVPixelBufferLock_ReadOnly) is given back with the same flag.
    CVReturn Lock(CVOptionFlags flags = 0);
    CVReturn Unlock(CVOptionFlags flags = 0);
    int32_t LockCount() const { return m_LockCount; }
    uint8_t* BaseAddress() { return m_Base; }
    const uint8_t* BaseAddress() const { return m_Base; }

    // The Metal texture that shares the bytes, null before one adopted them.
    MTLTexture* MetalBacking() const { return m_MetalBacking.get(); }
    // The texture takes over the bytes: they are copied into it once, then shared. BGRA only.
    void AdoptMetalBacking(MetalRef<MTLTexture> texture);

    using LockSource = std::function<void(CVPixelBuffer&)>;
    void SetLockSource(LockSource source) { m_LockSource = std::move(source); }

  private:
    struct Plane
    {
        uint32_t width = 0;
        uint32_t height = 0;
        size_t bytesPerRow = 0;
        size_t offset = 0;
    };

    uint32_t m_Width;
    uint32_t m_Height;
    Plane m_Planes[2];
    size_t m_PlaneCount = 0;
    CVPixelBufferAttributes m_Attributes;
    std::vector<uint8_t> m_Owned;
    uint8_t* m_Base;
    MetalRef<MTLTexture> m_MetalBacking;
    LockSource m_LockSource;
    int32_t m_LockCount = 0;
    int32_t m_ReadOnlyLockCount = 0;
};

using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
using CVImageBufferRef = CVPixelBufferRef;

// A zeroed BGRA or "420f" buffer; kCVReturnInvalidSize for a side of 0 or above
// kMaxCVPixelBufferSide (or an odd side of a bi-planar buffer), kCVReturnInvalidPixelFormat for
// another format (the attributes' format must agree), kCVReturnInvalidArgument for row padding of
// a BGRA buffer.
CVReturn CVPixelBufferCreate(uint32_t width, uint32_t height, uint32_t pixelFormat,
                             const CVPixelBufferAttributes& attributes, CVPixelBufferRef* out);
inline uint32_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer) { return buffer ? buffer->Width() : 0; }
inline uint32_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer) { return buffer ? buffer->Height() : 0; }

inline uint32_t CVPixelBufferGetPixelFormatType(const CVPixelBufferRef& buffer)
{
    return buffer ? buffer->PixelFormat() : 0;
}
inline bool CVPixelBufferIsPlanar(const CVPixelBufferRef& buffer) { return buffer && buffer->PlaneCount() > 0; }
inline size_t CVPixelBufferGetPlaneCount(const CVPixelBufferRef& buffer) { return buffer ? buffer->PlaneCount() : 0; }
inline uint32_t CVPixelBufferGetWidthOfPlane(const CVPixelBufferRef& buffer, size_t plane)
{
    return buffer ? buffer->WidthOfPlane(plane) : 0;
}
inline uint32_t CVPixelBufferGetHeightOfPlane(const CVPixelBufferRef& buffer, size_t plane)
{
    return buffer ? buffer->HeightOfPlane(plane) : 0;
}
inline size_t CVPixelBufferGetBytesPerRowOfPlane(const CVPixelBufferRef& buffer, size_t plane)
{
    return buffer ? buffer->BytesPerRowOfPlane(plane) : 0;
}
inline uint8_t* CVPixelBufferGetBaseAddressOfPlane(const CVPixelBufferRef& buffer, size_t plane)
{
    return buffer ? buffer->BaseAddressOfPlane(plane) : nullptr;
}
inline CVReturn CVPixelBufferLockBaseAddress(const CVPixelBufferRef& buffer, CVOptionFlags flags)
{
    return buffer ? buffer->Lock(flags) : kCVReturnInvalidArgument;
}
inline CVReturn CVPixelBufferUnlockBaseAddress(const CVPixelBufferRef& buffer, CVOptionFlags flags)
{
    return buffer ? buffer->Unlock(flags) : kCVReturnInvalidArgument;
}
