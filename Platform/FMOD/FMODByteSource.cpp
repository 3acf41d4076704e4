/*
 * Gives sounds random access to bytes held in memory, behind file callbacks or in a host file. The
 * two factory functions pick one of three sources, and each source clips a read to its own size
 * and reports a short read through got. OpenFileSource turns the requested range into a start and
 * a size before it builds a source, so offsets passed to Read count from the start of that range.
 * A file source owns its handle and closes it when destroyed.
 */
#include "Platform/FMOD/FMODByteSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace FMOD
{
namespace
{
class MemorySource final : public ByteSource
{
  public:
    MemorySource(const void* data, size_t size, bool copy)
    {
        m_Size = size;
        if (copy)
        {
            m_Copy.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
            m_Data = m_Copy.data();
        }
        else
            m_Data = static_cast<const unsigned char*>(data);
    }
    FMOD_RESULT Read(uint64_t offset, void* buffer, size_t count, size_t* got) override
    {
        *got = 0;
        // Reading at or past the end answers zero bytes with FMOD_OK, and the subtraction below
        // cannot wrap.
        if (offset >= m_Size)
            return FMOD_OK;
        size_t n = static_cast<size_t>(std::min<uint64_t>(count, m_Size - offset));
        std::memcpy(buffer, m_Data + offset, n);
        *got = n;
        return FMOD_OK;
    }

  private:
    // Stays empty when the caller's memory is used in place; otherwise m_Data points into it.
    KitBytes m_Copy;
    const unsigned char* m_Data = nullptr;
};

// Reads through the caller's callbacks; the handle is closed with the source.
class CallbackFileSource final : public ByteSource
{
  public:
    CallbackFileSource(const FileCallbacks& callbacks, void* handle, void* userData, uint64_t start, uint64_t size)
        : m_Callbacks(callbacks), m_Handle(handle), m_UserData(userData), m_Start(start)
    {
        m_Size = size;
    }
    ~CallbackFileSource() override { m_Callbacks.close(m_Handle, m_UserData); }
    FMOD_RESULT Read(uint64_t offset, void* buffer, size_t count, size_t* got) override
    {
        *got = 0;
        if (offset >= m_Size)
            return FMOD_OK;
        count = static_cast<size_t>(std::min<uint64_t>(count, m_Size - offset));
        uint64_t at = m_Start + offset;
        // The seek callback takes an unsigned int, so a position beyond 32 bits cannot be passed
        // on.
        if (at > 0xffffffffu)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        // Reads that follow one another skip the seek, because m_Position tracks where the handle
        // stands.
        if (at != m_Position)
        {
            if (m_Callbacks.seek(m_Handle, static_cast<unsigned int>(at), m_UserData) != FMOD_OK)
                return FMOD_ERR_FILE_COULDNOTSEEK;
            m_Position = at;
        }
        while (count > 0)
        {
            // Asks for at most 1 MiB at a time; a read of 2.5 MiB takes three calls.
            unsigned int step = static_cast<unsigned int>(std::min<size_t>(count, 1u << 20));
            unsigned int read = 0;
            FMOD_RESULT r =
                m_Callbacks.read(m_Handle, static_cast<unsigned char*>(buffer) + *got, step, &read, m_UserData);
            // Guards the buffer and count against a callback that claims more bytes than it was
            // asked for.
            read = std::min(read, step);
            *got += read;
            m_Position += read;
            count -= read;
            // A read of zero bytes has to end the loop, since count would no longer shrink.
            if (r == FMOD_ERR_FILE_EOF || read == 0)
                break;
            if (r != FMOD_OK)
                return r;
        }
        return FMOD_OK;
    }

  private:
    FileCallbacks m_Callbacks;
    void* m_Handle;
    void* m_UserData;
    uint64_t m_Start;
    // No real position equals this value, so the first read seeks.
    uint64_t m_Position = ~uint64_t(0);
};

class HostFileSource final : public ByteSource
{
  public:
    HostFileSource(std::FILE* file, uint64_t start, uint64_t size) : m_File(file), m_Start(start) { m_Size = size; }
    ~HostFileSource() override { std::fclose(m_File); }
    FMOD_RESULT Read(uint64_t offset, void* buffer, size_t count, size_t* got) override
    {
        *got = 0;
        if (offset >= m_Size)
            return FMOD_OK;
        count = static_cast<size_t>(std::min<uint64_t>(count, m_Size - offset));
        // Seeks before each read, so no position needs to be tracked.
        if (std::fseek(m_File, static_cast<long>(m_Start + offset), SEEK_SET) != 0)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        *got = std::fread(buffer, 1, count, m_File);
        return std::ferror(m_File) ? FMOD_ERR_FILE_BAD : FMOD_OK;
    }

  private:
    std::FILE* m_File;
    uint64_t m_Start;
};

// Works out the usable size of a range. In a file of 100 bytes with offset 40, length 0 or 80
// gives 60 and length 20 gives 20. An offset equal to the file size is accepted and gives an empty
// range.
FMOD_RESULT Limit(uint64_t fileSize, uint64_t offset, uint64_t length, uint64_t* size)
{
    if (offset > fileSize)
        return FMOD_ERR_FILE_EOF;
    uint64_t left = fileSize - offset;
    *size = length == 0 ? left : std::min(left, length);
    return FMOD_OK;
}
} // namespace

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size, bool copy)
{
    return std::make_unique<MemorySource>(data, size, copy);
}

FMOD_RESULT OpenFileSource(const char* name, const FileCallbacks& callbacks, void* openUserData, uint64_t offset,
                           uint64_t length, std::unique_ptr<ByteSource>* out)
{
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    uint64_t size = 0;
    if (callbacks.Complete())
    {
        unsigned int fileSize = 0;
        void* handle = nullptr;
        // The open callback may replace this pointer; the later callbacks receive whatever it
        // holds after the open.
        void* userData = openUserData;
        FMOD_RESULT r = callbacks.open(name, 0, &fileSize, &handle, &userData);
        if (r != FMOD_OK)
            return r;
        if ((r = Limit(fileSize, offset, length, &size)) != FMOD_OK)
        {
            // No source owns the handle yet, so it is closed here.
            callbacks.close(handle, userData);
            return r;
        }
        *out = std::make_unique<CallbackFileSource>(callbacks, handle, userData, offset, size);
        return FMOD_OK;
    }
    std::FILE* file = std::fopen(name, "rb");
    if (!file)
        return FMOD_ERR_FILE_NOTFOUND;
    if (std::fseek(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    long end = std::ftell(file);
    // The host reports no size on opening, so it is taken from the position at the file's end.
    FMOD_RESULT r = end < 0 ? FMOD_ERR_FILE_BAD : Limit(static_cast<uint64_t>(end), offset, length, &size);
    if (r != FMOD_OK)
    {
        std::fclose(file);
        return r;
    }
    *out = std::make_unique<HostFileSource>(file, offset, size);
    return FMOD_OK;
}

FMOD_RESULT ReadAll(ByteSource& source, KitBytes* out)
{
    out->resize(static_cast<size_t>(source.Size()));
    size_t got = 0;
    FMOD_RESULT r = source.Read(0, out->data(), out->size(), &got);
    if (r != FMOD_OK)
        return r;
    // Drops the tail that a short read did not fill.
    out->resize(got);
    return FMOD_OK;
}
} // namespace FMOD
