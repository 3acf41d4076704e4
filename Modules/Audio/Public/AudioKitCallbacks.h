#pragma once
// What the engine hands the audio kit: memory through the engine's labelled allocators, files
// through the engine's file systems, and the output plugin "VorunAudioRenderer" that receives
// every mixed block for offline rendering.
#include "Platform/FMOD/FMODTypes.h"
#include "Runtime/Allocator/MemoryLabels.h"

// The engine label of a kit memory type, from its low 16 bits.
MemLabelId AudioKitMemoryLabel(FMOD_MEMORY_TYPE type);
void* AudioKitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourceStr);
void* AudioKitRealloc(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type, const char* sourceStr);
void AudioKitFree(void* ptr, FMOD_MEMORY_TYPE type, const char* sourceStr);

// The kit's file callbacks over a FileAccessor (label Audio); the name is made absolute.
FMOD_RESULT AudioKitFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
FMOD_RESULT AudioKitFileClose(void* handle, void* userdata);
FMOD_RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread,
                             void* userdata);
FMOD_RESULT AudioKitFileSeek(void* handle, unsigned int pos, void* userdata);

// "VorunAudioRenderer", version 0x10000: one driver of that name, 32-bit float output.
const FMOD_OUTPUT_DESCRIPTION& GetAudioRendererDescription();
