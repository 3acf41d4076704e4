#pragma once
// A Metal buffer: `length` bytes of CPU memory that `contents` exposes, zeroed at creation.
#include "Platform/Metal/MTLResource.h"

#include <vector>

class MTLBuffer : public MTLResource
{
  public:
    explicit MTLBuffer(uint64_t length, uint32_t options) : m_Bytes(length), m_Options(options) {}

    void* contents() { return m_Bytes.data(); }
    uint64_t length() const { return m_Bytes.size(); }
    uint32_t resourceOptions() const { return m_Options; }

  private:
    std::vector<uint8_t> m_Bytes;
    uint32_t m_Options;
};
