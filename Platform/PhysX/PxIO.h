#pragma once
// The kit's byte streams: cooking writes its output to an output stream and mesh creation reads
// cooked bytes from an input stream. Any thread; a stream is used by one thread at a time.
#include <cstdint>

namespace physx
{
class PxOutputStream
{
  public:
    virtual ~PxOutputStream() = default;
    // Returns the number of bytes taken.
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class PxInputStream
{
  public:
    virtual ~PxInputStream() = default;
    // Returns the number of bytes copied, fewer than asked for at the end of the data.
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};
} // namespace physx
