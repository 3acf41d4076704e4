#pragma once
// A source of a movie's bytes for the video playback backend.
#include <cstdint>

class VideoDataProvider
{
  public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const char* path, uint64_t offset, uint64_t size) = 0;
    // Bytes read at the current position, which advances by them.
    virtual uint64_t Read(uint64_t count, void* destination) = 0;
    // Bytes read at a position of the served region.
    virtual uint64_t ReadAt(uint64_t position, uint64_t count, void* destination) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};
