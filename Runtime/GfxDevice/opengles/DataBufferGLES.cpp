/*
 * Issues the GL calls of one buffer object through gCallLayerGLES and stamps the pool's current
 * frame on what it does. Storage is lazy: unless createNow is set, the object holds a size and no
 * GL name until Reserve, Upload, Map or CopyFrom needs storage and makes it through Recreate. The
 * pool judges by the used frame alone whether a released buffer may be handed out again, so code
 * that lets the GPU read the buffer has to call RecordUse before Release.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
GLenum UsageHint(int32_t usage)
{
    static constexpr GLenum kHints[DataBufferGLES::kUsageCount] = {
        GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
        GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};
    return usage >= 0 && usage < DataBufferGLES::kUsageCount ? kHints[usage] : static_cast<GLenum>(GL_DYNAMIC_DRAW);
}
} // namespace

DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, int64_t size, int32_t usage, bool createNow)
    : m_Pool(pool), m_Size(size), m_Usage(usage), m_UsageHint(UsageHint(usage))
{
    if (usage < 0 || usage >= kUsageCount)
        PrintToConsole("ERROR: Invalid DataBufferGLES usage: %d", usage);
    if (createNow)
    {
        Recreate(size, nullptr);
        gCallLayerGLES->ClearBuffer(m_Name, TargetKind(), 0, size);
    }
}

DataBufferGLES::~DataBufferGLES()
{
    // The name is zero when storage was never made or ForgetName ran, and the call layer may be
    // gone before the buffer.
    if (m_Name != 0 && gCallLayerGLES != nullptr)
        gCallLayerGLES->DeleteBuffer(m_Name);
}

int32_t DataBufferGLES::TargetKind() const
{
    // An invalid usage is updated as a dynamic vertex buffer.
    return GetBufferTargetKindForUsage(m_Usage >= 0 && m_Usage < kUsageCount ? m_Usage : 1);
}

void DataBufferGLES::Recreate(int64_t size, const void* data)
{
    // An existing name is kept and given new storage, so the pool's count rises only when a name
    // is made.
    if (m_Name != 0)
        gCallLayerGLES->BufferData(m_Name, TargetKind(), size, data, m_UsageHint);
    else
    {
        m_Name = gCallLayerGLES->CreateBuffer(TargetKind(), size, data, m_UsageHint);
        m_Pool.CountCreatedBuffer();
    }
    m_Size = size;
    m_CreatedFrame = m_Pool.GetCurrentFrame();
    m_StorageCreated = true;
}

void DataBufferGLES::Reserve(int64_t size)
{
    // Storage only grows, and growing passes null data, so the old contents are lost; a request
    // that fits leaves them alone.
    if (!m_StorageCreated || m_Size < size)
        Recreate(size, nullptr);
}

void DataBufferGLES::Upload(int64_t offset, int64_t size, const void* data)
{
    if (!m_StorageCreated)
    {
        // A first upload that covers the whole buffer goes in with the allocation, which saves a
        // second call. This path returns before m_WrittenFrame is stamped; only m_CreatedFrame
        // moves.
        if (offset == 0 && size == m_Size)
        {
            Recreate(size, data);
            return;
        }
        Recreate(m_Size, nullptr);
    }
    // Null data writes nothing, yet the frame still counts as written.
    if (data != nullptr)
        gCallLayerGLES->BufferSubData(m_Name, TargetKind(), offset, size, data);
    m_WrittenFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::RecordWrite() { m_WrittenFrame = m_Pool.GetCurrentFrame(); }

void* DataBufferGLES::Map(int64_t offset, int64_t length, GLbitfield access)
{
    if (!m_StorageCreated)
        Recreate(m_Size, nullptr);
    // Kept until Unmap, which stamps the written frame unless the mapping was for reading alone.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return gCallLayerGLES->MapBufferRange(m_Name, TargetKind(), offset, length, access);
}

void DataBufferGLES::FlushMapped(int64_t offset, int64_t length)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        gCallLayerGLES->FlushMappedBufferRange(m_Name, TargetKind(), offset, length);
}

void DataBufferGLES::Unmap()
{
    gCallLayerGLES->UnmapBuffer(m_Name, TargetKind());
    if (!m_ReadOnlyMapping)
        m_WrittenFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, int64_t sourceOffset, int64_t destinationOffset,
                              int64_t size)
{
    // Only the destination gets storage on demand; the source's name is passed as it stands, so
    // the source must have storage by now.
    if (!m_StorageCreated)
        Recreate(m_Size, nullptr);
    gCallLayerGLES->CopyBufferSubData(source.m_Name, m_Name, sourceOffset, destinationOffset, size);
    m_WrittenFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::RecordUse() { m_UsedFrame = m_Pool.GetCurrentFrame(); }

bool DataBufferGLES::IsInFlight() const { return m_Pool.IsInFlight(m_UsedFrame); }

void DataBufferGLES::Release() { m_Pool.Release(this); }
