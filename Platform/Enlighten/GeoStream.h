#pragma once
// The kit's byte stream, through which its readers consume precomputed data. One user at a time.
#include <cstddef>
#include <cstdint>

namespace Geo
{
// size x count in bytes; false when it overflows.
inline bool ItemBytes(size_t size, size_t count, uint64_t& bytes)
{
    if (size != 0 && count > SIZE_MAX / size)
        return false;
    bytes = uint64_t(size) * count;
    return true;
}

class IGeoStream
{
  public:
    virtual ~IGeoStream() = default;
    // Reads count items of size bytes; returns the number of items read.
    virtual size_t Read(void* dst, size_t size, size_t count) = 0;
    // Moves the position forward; false when the stream cannot.
    virtual bool Skip(uint64_t bytes) { return SetPosition(GetPosition() + bytes); }
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetPosition(uint64_t position) = 0;
    virtual bool HadDirectRead() const = 0;
    // False once any read or write fell short.
    virtual bool IsOk() const = 0;
    virtual size_t Write(const void* src, size_t size, size_t count) = 0;
    // The stream's length in bytes; readers check every length they read against what is left
    // before they allocate.
    virtual uint64_t GetSize() const = 0;
    uint64_t GetBytesLeft() const
    {
        const uint64_t size = GetSize(), position = GetPosition();
        return position < size ? size - position : 0;
    }
};

// Over caller memory, for readers of data already in memory; a read past the end fails.
class MemoryStream : public IGeoStream
{
  public:
    MemoryStream(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    size_t Read(void* dst, size_t size, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override;
    bool HadDirectRead() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    size_t Write(const void*, size_t, size_t) override
    {
        m_Ok = false;
        return 0;
    }
    uint64_t GetSize() const override { return m_Size; }

  private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};
} // namespace Geo
