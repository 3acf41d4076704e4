#pragma once
// A native compute buffer: count elements of stride bytes in a GPU buffer of the device, with a
// hidden counter for the append and counter types. Without compute support it holds no GPU
// buffer and its operations do nothing. Main thread.
#include <cstddef>
#include <cstdint>

class GfxBuffer;
class GfxDevice;

class ComputeBuffer
{
  public:
    enum TypeBits : int32_t
    {
        kTypeRaw = 0x1,
        kTypeAppend = 0x2,
        kTypeCounter = 0x4,
        kTypeIndirectArguments = 0x100,
    };

    ComputeBuffer(uint64_t count, uint64_t stride, int32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    // The device target bits for the type bits.
    static int32_t TargetForType(int32_t type);

    // Writes whole elements of data at the offset (a multiple of the stride), as many as fit.
    void SetData(GfxDevice& device, bool alternateBuffer, const void* data, size_t byteCount, size_t destinationOffset);
    void SetCounterValue(uint32_t value);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffsetBytes);

    uint64_t GetCount() const { return m_Count; }
    uint64_t GetStride() const { return m_Stride; }
    int32_t GetType() const { return m_Type; }
    GfxBuffer* GetGpuBuffer() const { return m_GpuBuffer; }
    // The device's id of the GPU buffer, which property sheets hold as the buffer's handle; 0
    // without one.
    int32_t GetBufferID() const { return m_BufferID; }
    // The live compute buffer with a GPU buffer of that id, or null.
    static ComputeBuffer* FindByBufferID(int32_t bufferID);
    // Every live compute buffer, newest first.
    static ComputeBuffer* GetFirst();
    ComputeBuffer* GetNext() const { return m_Next; }

  private:
    bool HasCounter() const { return (m_Type & (kTypeAppend | kTypeCounter)) != 0; }

    uint64_t m_Count;
    uint64_t m_Stride;
    int32_t m_Type;
    GfxBuffer* m_GpuBuffer = nullptr;
    int32_t m_BufferID = 0;
    ComputeBuffer* m_Previous = nullptr;
    ComputeBuffer* m_Next = nullptr;
};
