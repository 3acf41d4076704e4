/*
 * Lets FMOD read a clip's data as a file while the bytes are still arriving. Open finds the
 * provider through the clip, takes a reference and swaps the user data for a ProviderFile, which
 * read, seek and close then work on. Close drops the reference and frees that record. The
 * provider's sizes and bytes are read under its lock, because they can change during a read.
 */
#include "Modules/Audio/Public/AudioDataProvider.h"

#include "Modules/Audio/Public/AudioClip.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The kit's user data of an open provider file: where the next read starts. The file holds a
// reference to the provider, since the kit may read and close it after its clip let go.
struct ProviderFile
{
    AudioDataProvider* provider;
    size_t position;
    size_t size;
};

class ProviderLock
{
  public:
    explicit ProviderLock(AudioDataProvider& provider) : m_Provider(provider) { m_Provider.Lock(); }
    ~ProviderLock() { m_Provider.Unlock(); }
    ProviderLock(const ProviderLock&) = delete;
    ProviderLock& operator=(const ProviderLock&) = delete;

  private:
    AudioDataProvider& m_Provider;
};
} // namespace

FMOD_RESULT AudioDataProviderOpen(const char*, int, unsigned int* fileSize, void** handle, void** userData)
{
    // On entry the user data names the clip; on success it is replaced below by the file record.
    const AudioClip* clip = AudioClip::FromSoundUserData(*userData);
    AudioDataProvider* provider = clip ? clip->GetDataProvider() : nullptr;
    if (!provider)
        return FMOD_ERR_INVALID_PARAM;
    ProviderLock lock(*provider);
    if (provider->GetReceivedSize() == 0)
        return FMOD_ERR_NOTREADY;
    // FMOD's file size has 32 bits, so a larger total is reported as 4294967295 while the record
    // keeps the full value.
    const size_t total = provider->GetTotalSize();
    *fileSize = static_cast<unsigned int>(std::min<size_t>(total, 0xffffffffu));
    *handle = provider;
    provider->AddRef();
    *userData = VORUN_NEW(ProviderFile, kMemAudio)(ProviderFile{provider, 0, total});
    return FMOD_OK;
}

FMOD_RESULT AudioDataProviderClose(void* handle, void* userData)
{
    auto* file = static_cast<ProviderFile*>(userData);
    if (!handle || !file)
        return FMOD_ERR_INVALID_PARAM;
    // This may have been the last reference, so the provider is not touched afterwards.
    file->provider->Release();
    DeleteWithLabel(file, kMemAudio);
    return FMOD_OK;
}

FMOD_RESULT AudioDataProviderRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                  void* userData)
{
    auto* file = static_cast<ProviderFile*>(userData);
    *bytesRead = 0;
    if (!handle || !file)
        return FMOD_ERR_INVALID_PARAM;
    ProviderLock lock(*file->provider);
    const size_t received = file->provider->GetReceivedSize();
    // The subtraction below is unsigned and would wrap if the position lay beyond the received
    // bytes.
    if (received < file->position)
        return FMOD_ERR_NOTREADY;
    // With 1000 bytes received, position 900 and a request for 256, 100 bytes are copied, the
    // position becomes 1000 and the short read answers end of file.
    const size_t count = std::min<size_t>(sizeBytes, received - file->position);
    if (count)
        std::memcpy(buffer, file->provider->GetData() + file->position, count);
    file->position += count;
    *bytesRead = static_cast<unsigned int>(count);
    return count < sizeBytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioDataProviderSeek(void* handle, unsigned int position, void* userData)
{
    auto* file = static_cast<ProviderFile*>(userData);
    if (!handle || !file)
        return FMOD_ERR_INVALID_PARAM;
    ProviderLock lock(*file->provider);
    // Only received data can be reached: with 1000 of 5000 bytes there, 1000 is accepted and 1001
    // refused.
    if (position > file->provider->GetReceivedSize() || position > file->size)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    file->position = position;
    return FMOD_OK;
}
