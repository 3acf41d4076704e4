#pragma once
// One GL buffer object of the OpenGL ES device: its size, usage class and GL usage hint, and the
// pool frames in which its storage was made, written and last used, so the pool can tell whether
// the GPU may still read it. Every buffer belongs to DataBufferPoolGLES and goes back to it with
// Release. Used by the thread that owns the device.
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstdint>

class DataBufferPoolGLES;

class DataBufferGLES
{
  public:
    static constexpr int32_t kUsageCount = 11;

    // A usage above 10 is reported on the console and treated as dynamic. With createNow the
    // storage is made at once and zeroed.
    DataBufferGLES(DataBufferPoolGLES& pool, int64_t size, int32_t usage, bool createNow);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Re-specifies the storage (orphaning the old one) or makes it.
    void Recreate(int64_t size, const void* data);
    void Reserve(int64_t size);
    void Upload(int64_t offset, int64_t size, const void* data);
    void RecordWrite();
    void* Map(int64_t offset, int64_t length, GLbitfield access);
    void FlushMapped(int64_t offset, int64_t length);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, int64_t sourceOffset, int64_t destinationOffset, int64_t size);
    void RecordUse();
    bool IsInFlight() const;
    // Back to the pool: its free list when the GPU is done with it, else the pending releases.
    void Release();

    DataBufferPoolGLES& GetPool() const { return m_Pool; }
    uint32_t GetName() const { return m_Name; }
    // The GL storage's size, or the requested size before it exists.
    int64_t GetSize() const { return m_Size; }
    int32_t GetUsage() const { return m_Usage; }
    GLenum GetUsageHint() const { return m_UsageHint; }
    bool HasStorage() const { return m_StorageCreated; }
    uint32_t GetCreatedFrame() const { return m_CreatedFrame; }
    uint32_t GetWrittenFrame() const { return m_WrittenFrame; }
    uint32_t GetUsedFrame() const { return m_UsedFrame; }
    // Context loss: the name died with the context, so destruction deletes nothing.
    void ForgetName() { m_Name = 0; }

  private:
    int32_t TargetKind() const;

    DataBufferPoolGLES& m_Pool;
    uint32_t m_Name = 0;
    int64_t m_Size = 0;
    int32_t m_Usage = 0;
    GLenum m_UsageHint = GL_DYNAMIC_DRAW;
    bool m_StorageCreated = false;
    bool m_ReadOnlyMapping = false;
    uint32_t m_CreatedFrame = 0;
    uint32_t m_WrittenFrame = 0;
    uint32_t m_UsedFrame = 0;
};
