/*
 * Connects FMOD's memory, file and output hooks to the engine. The memory hooks turn FMOD's type
 * into an engine memory label. The file hooks use a heap-allocated FileAccessor as the handle,
 * which open creates and close deletes. The output description offers a renderer with a single
 * driver that accepts float samples and discards them.
 */
#include "Modules/Audio/Public/AudioKitCallbacks.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"

#include <cstdio>
#include <new>

MemLabelId AudioKitMemoryLabel(FMOD_MEMORY_TYPE type)
{
    // Only the low 16 bits choose the label, and they must match exactly: 0x10004 counts as 4,
    // while a combination such as 6 takes the default.
    switch (type & 0xffffu)
    {
    case 1:
    case 2: return kMemFMODStream;
    case 4: return kMemFMODSample;
    case 8: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

void* AudioKitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return VORUN_MALLOC_ALIGNED(AudioKitMemoryLabel(type), size, 16);
}

void* AudioKitRealloc(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    // Alignment and label follow the same rule as in AudioKitAlloc, so a block keeps both when it
    // grows under the same type.
    return VORUN_REALLOC_ALIGNED(AudioKitMemoryLabel(type), ptr, size, 16);
}

void AudioKitFree(void* ptr, FMOD_MEMORY_TYPE type, const char*) { VORUN_FREE(AudioKitMemoryLabel(type), ptr); }

FMOD_RESULT AudioKitFileOpen(const char* name, int, unsigned int* filesize, void** handle, void**)
{
    if (!name || !filesize || !handle)
        return FMOD_ERR_INVALID_PARAM;
    // A failed allocation becomes an FMOD error code here instead of an exception passing through
    // FMOD's code.
    FileAccessor* file = new (std::nothrow) FileAccessor();
    if (!file)
        return FMOD_ERR_MEMORY;
    EngineString path = PathToAbsolutePath(name);
    if (!file->OpenPath(path.c_str(), kFilePermissionRead))
    {
        // FMOD gets no handle from a failed open, so no close would free the accessor.
        delete file;
        return FMOD_ERR_FILE_NOTFOUND;
    }
    // A file of 4294967296 bytes or more is reported as 4294967295, the largest size the 32-bit
    // result can hold.
    uint64_t size = file->Size();
    *filesize = size > 0xffffffffu ? 0xffffffffu : static_cast<unsigned int>(size);
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT AudioKitFileClose(void* handle, void*)
{
    if (!handle)
        return FMOD_ERR_FILE_BAD;
    auto* file = static_cast<FileAccessor*>(handle);
    bool closed = file->Close();
    // The accessor goes even if closing failed, so the handle must not be used again whatever the
    // result.
    delete file;
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    if (!handle)
        return FMOD_ERR_INVALID_HANDLE;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizebytes, buffer, read))
        return FMOD_ERR_FILE_BAD;
    if (bytesread)
        *bytesread = static_cast<unsigned int>(read);
    // A short read still delivers its bytes: 300 read of 1024 asked reports 300 together with end
    // of file.
    return read < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioKitFileSeek(void* handle, unsigned int pos, void*)
{
    if (!handle)
        return FMOD_ERR_INVALID_HANDLE;
    return static_cast<FileAccessor*>(handle)->Seek(pos, kFileOriginBegin) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

namespace
{
FMOD_RESULT RendererDriverCount(FMOD_OUTPUT_STATE*, int* numdrivers)
{
    *numdrivers = 1;
    return FMOD_OK;
}

FMOD_RESULT RendererDriverName(FMOD_OUTPUT_STATE*, int, char* name, int namelen)
{
    // A small buffer gets a shortened name that still ends in a null: a length of 6 yields
    // "Vorun".
    if (name && namelen > 0)
        std::snprintf(name, static_cast<size_t>(namelen), "%s", "VorunAudioRenderer");
    return FMOD_OK;
}

FMOD_RESULT RendererInit(FMOD_OUTPUT_STATE*, int, int, int, FMOD_SOUND_FORMAT* outputformat, void*)
{
    *outputformat = FMOD_SOUND_FORMAT_PCMFLOAT;
    return FMOD_OK;
}

FMOD_RESULT RendererClose(FMOD_OUTPUT_STATE*) { return FMOD_OK; }

// Offline rendering is not recorded anywhere yet; the blocks pass.
FMOD_RESULT RendererWrite(FMOD_OUTPUT_STATE*, const float*, unsigned int, int) { return FMOD_OK; }
} // namespace

const FMOD_OUTPUT_DESCRIPTION& GetAudioRendererDescription()
{
    // Static, so the returned reference stays valid after the call and every caller gets the same
    // description.
    static const FMOD_OUTPUT_DESCRIPTION s_Description = {"VorunAudioRenderer", 0x10000,      RendererDriverCount,
                                                          RendererDriverName,   RendererInit, RendererClose,
                                                          RendererWrite};
    return s_Description;
}
