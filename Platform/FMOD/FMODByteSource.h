#pragma once
// Random access to a sound's bytes: a memory block (copied or pointed at) or a range of a file
// read through the system's or the sound's file callbacks, or the host's files without them.
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace FMOD
{
struct FileCallbacks
{
    FMOD_FILE_OPENCALLBACK open = nullptr;
    FMOD_FILE_CLOSECALLBACK close = nullptr;
    FMOD_FILE_READCALLBACK read = nullptr;
    FMOD_FILE_SEEKCALLBACK seek = nullptr;
    bool Complete() const { return open && close && read && seek; }
};

class ByteSource
{
  public:
    virtual ~ByteSource() = default;
    uint64_t Size() const { return m_Size; }
    // Reads up to count bytes at offset; answers the bytes read through got. Fewer bytes than
    // asked at the end is not an error.
    virtual FMOD_RESULT Read(uint64_t offset, void* buffer, size_t count, size_t* got) = 0;

  protected:
    uint64_t m_Size = 0;
};

// Copies the bytes when copy is set; otherwise they must outlive the source.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size, bool copy);
// Opens name through the callbacks (the host's files when they are not complete) and limits it
// to [offset, offset + length); length 0 means to the end.
FMOD_RESULT OpenFileSource(const char* name, const FileCallbacks& callbacks, void* openUserData, uint64_t offset,
                           uint64_t length, std::unique_ptr<ByteSource>* out);
// Reads the whole source into memory.
FMOD_RESULT ReadAll(ByteSource& source, KitBytes* out);
} // namespace FMOD
