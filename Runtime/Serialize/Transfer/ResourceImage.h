#pragma once
// A whole companion file of a serialized file ("resG", "res") held in memory under the
// Resource label, 16-byte aligned.
#include <cstdint>

class ResourceImage
{
  public:
    // Logs when the file cannot be read completely; the image keeps what was read.
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

  private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
};
