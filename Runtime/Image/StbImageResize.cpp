// The resizer's implementation, built from the shipped header with the engine's allocation hooks.
#include "Runtime/Allocator/MemoryManager.h"

#define STBIR_MALLOC(size, context) ((void)(context), VORUN_MALLOC(kMemTempAlloc, (size)))
#define STBIR_FREE(pointer, context) ((void)(context), VORUN_FREE(kMemTempAlloc, (pointer)))
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include "Runtime/Image/StbImageResize.h"
