#pragma once
// Audio data that arrives from elsewhere (a download): a clip streams it through the kit's file
// callbacks below. The provider is shared: clips and the kit's open files hold a reference while
// they use it. The kit's stream reads run on its mixer thread and take the provider's lock around
// each access; references are taken and dropped on the main thread.
#include "Platform/FMOD/FMODTypes.h"

#include <cstddef>
#include <cstdint>

class AudioDataProvider
{
  public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool IsDownloadComplete() const = 0;
    // Guards the data and its received size while the kit reads.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetReceivedSize() const = 0;
    virtual size_t GetTotalSize() const = 0;

  protected:
    ~AudioDataProvider() = default;
};

// The kit's file callbacks over the provider of the clip that the sound layer's user data names
// (the user data the open is given).
FMOD_RESULT AudioDataProviderOpen(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                  void** userData);
FMOD_RESULT AudioDataProviderClose(void* handle, void* userData);
FMOD_RESULT AudioDataProviderRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                  void* userData);
FMOD_RESULT AudioDataProviderSeek(void* handle, unsigned int position, void* userData);
