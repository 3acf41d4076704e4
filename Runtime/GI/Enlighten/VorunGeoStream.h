#pragma once
// The kit's stream over an open engine file, for one read or write on the main thread. Small
// reads are served from a 4096-byte page buffer aligned to 4096 in the file; a read that does
// not fit one page goes to the file directly. Writes collect in the buffer while contiguous.
#include "Platform/Enlighten/GeoStream.h"

#include <cstdint>

class FileAccessor;

class VorunGeoStream : public Geo::IGeoStream
{
  public:
    static constexpr uint64_t kBufferSize = 4096;

    explicit VorunGeoStream(FileAccessor& file) : m_File(&file) {}
    // Writes what the buffer still holds.
    ~VorunGeoStream() override;
    VorunGeoStream(const VorunGeoStream&) = delete;
    VorunGeoStream& operator=(const VorunGeoStream&) = delete;

    size_t Read(void* dst, size_t size, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool HadDirectRead() const override { return m_DirectRead; }
    bool IsOk() const override { return m_Ok; }
    size_t Write(const void* src, size_t size, size_t count) override;
    uint64_t GetSize() const override;

  private:
    bool FlushWrites();

    FileAccessor* m_File;
    bool m_Ok = true;
    bool m_DirectRead = false;
    uint64_t m_Position = 0;
    uint64_t m_BufferOffset = 0;
    uint64_t m_BufferLength = 0;
    bool m_BufferDirty = false;
    uint8_t m_Buffer[kBufferSize];
};
