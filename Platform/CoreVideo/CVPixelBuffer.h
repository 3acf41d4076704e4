#pragma once
// Pixel buffers: BGRA images in memory that texture caches turn into GPU textures. A buffer's
// bytes may be adopted by a Metal texture (the two then share them), and a buffer made for a GL
// render target reads its texture back when its base address is locked. Thread that renders.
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
};

class CVPixelBuffer
{
  public:
    CVPixelBuffer(uint32_t width, uint32_t height, const CVPixelBufferAttributes& attributes);

    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t PixelFormat() const { return kCVPixelFormatType_32BGRA; }
    size_t BytesPerRow() const { return static_cast<size_t>(m_Width) * 4; }
    const CVPixelBufferAttributes& Attributes() const { return m_Attributes; }

    // Locking runs the lock source (a GL target's readback) first; the base address is valid
    // between lock and unlock, and always for the buffer's own memory.
    CVReturn Lock();
    CVReturn Unlock();
    int32_t LockCount() const { return m_LockCount; }
    uint8_t* BaseAddress() { return m_Base; }
    const uint8_t* BaseAddress() const { return m_Base; }

    // The Metal texture that shares the bytes, null before one adopted them.
    MTLTexture* MetalBacking() const { return m_MetalBacking.get(); }
    // The texture takes over the bytes: they are copied into it once, then shared.
    void AdoptMetalBacking(MetalRef<MTLTexture> texture);

    using LockSource = std::function<void(CVPixelBuffer&)>;
    void SetLockSource(LockSource source) { m_LockSource = std::move(source); }

  private:
    uint32_t m_Width;
    uint32_t m_Height;
    CVPixelBufferAttributes m_Attributes;
    std::vector<uint8_t> m_Owned;
    uint8_t* m_Base;
    MetalRef<MTLTexture> m_MetalBacking;
    LockSource m_LockSource;
    int32_t m_LockCount = 0;
};

using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
using CVImageBufferRef = CVPixelBufferRef;

// A zeroed BGRA buffer; kCVReturnInvalidSize for a side of 0 or above kMaxCVPixelBufferSide,
// kCVReturnInvalidPixelFormat for another format (the attributes' format must agree).
CVReturn CVPixelBufferCreate(uint32_t width, uint32_t height, uint32_t pixelFormat,
                             const CVPixelBufferAttributes& attributes, CVPixelBufferRef* out);
inline uint32_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer) { return buffer ? buffer->Width() : 0; }
inline uint32_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer) { return buffer ? buffer->Height() : 0; }
