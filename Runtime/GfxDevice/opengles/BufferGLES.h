#pragma once
// The OpenGL ES device's GfxBuffer: the descriptor, the GL data buffer (and the counter buffer of
// append and counter buffers) taken from DataBufferPoolGLES, the usage class chosen from the
// descriptor, the compute record of buffers shaders may write, and CPU staging for devices that
// cannot map. Made by GfxDevice::CreateBuffer; used by the thread that owns the device.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class DataBufferGLES;

enum BufferTargetFlagsGLES : int32_t
{
    kBufferTargetVertexGLES = 0x1,
    kBufferTargetIndexGLES = 0x2,
    // The kinds that shaders write: 0x04 to 0x40 (0x10 append, 0x20 counter, 0x40 indirect).
    kBufferTargetShaderWrittenGLES = 0x7C,
    kBufferTargetAppendOrCounterGLES = 0x30,
    kBufferTargetIndirectGLES = 0x40,
};

struct BufferComputeRecordGLES
{
    int64_t lastWriteStamp = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    int32_t scratchSlot = -1;
    int64_t lastAtomicCounterStamp = 0;
    TextureID imageView;
};

class BufferGLES : public GfxBuffer
{
  public:
    BufferGLES(const GfxBufferDesc& desc, const void* initialData);
    ~BufferGLES() override;

    // The usage class of a descriptor: 9 shader-written, 4 + mode (or 5) index, mode (or 1)
    // vertex, else 0.
    static int32_t UsageFor(const GfxBufferDesc& desc);
    // Keeps a data buffer of at least `size` bytes that the GPU is not reading, else takes another.
    void EnsureStorage(int64_t size);

    GfxBufferDesc desc{};
    DataBufferGLES* data = nullptr;
    DataBufferGLES* counter = nullptr;
    int32_t usage = 0;
    BufferComputeRecordGLES* compute = nullptr;
    dynamic_array<uint8_t> staging;
    bool mapped = false;
    size_t mappedOffset = 0;
};

// The GL name of a buffer's data buffer; 0 for none.
uint32_t GLNameOf(GfxBuffer* buffer);
