#pragma once
// A device buffer on Metal. Its bytes live in an allocation of a scratch buffer of its own;
// buffers the GPU may still read while they change (dynamic and compute buffers) switch storage
// on write: the write goes to a fresh allocation that starts as a copy of the old contents.
// Compute buffers carry a 4-byte counter in front of their data.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <memory>

class BufferMetal : public GfxBuffer
{
  public:
    BufferMetal(MTLDevice* device, const GfxBufferDesc& desc, const void* initialData, bool externalStorage);
    ~BufferMetal() override;

    const GfxBufferDesc& Desc() const { return m_Desc; }
    bool IsCompute() const { return (m_Desc.target & 0x7C) != 0; }
    bool HasCounter() const { return m_HasCounter; }
    bool IsSwitchable() const { return m_Switchable; }
    bool HasScratch() const { return m_Scratch != nullptr; }
    int64_t CounterBytes() const { return m_CounterBytes; }
    const MetalScratchAllocation& Storage() const { return m_Storage; }
    MetalScratchAllocation& Storage() { return m_Storage; }
    bool Switched() const { return m_Switched; }
    const char* Label() const { return m_Label; }

    // Opens a write at `offset` of the storage for `size` bytes, switching storage first when the
    // buffer is switchable and the GPU may still read it. The CPU address of the byte.
    uint8_t* OpenWrite(uint64_t offset, uint64_t size);
    // Stamps the storage with the current frame and closes the write.
    void CloseWrite();
    // Writes `length` bytes at the first data byte (after the counter).
    void WriteData(const void* data, uint64_t length);
    void SetLabel(const char* label);

    MetalRef<MTLCommandBuffer> lastGpuWriter;
    MetalRef<MTLCommandBuffer> lastCounterUser;
    bool gpuWritePending = false;

  private:
    void ApplyLabel();
    void ReleaseStorage();

    GfxBufferDesc m_Desc;
    MetalScratchAllocation m_Storage;
    std::unique_ptr<MetalScratchBuffer> m_Scratch;
    int64_t m_MappedOffset = -1;
    int64_t m_MappedSize = -1;
    bool m_Switched = false;
    const char* m_Label = nullptr;
    char m_DefaultLabel[24] = {};
    bool m_Switchable = false;
    bool m_OwnsStorage = false;
    int64_t m_CounterBytes = 0;
    bool m_HasCounter = false;
};
