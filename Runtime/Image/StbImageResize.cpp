// The resizer's implementation, built from the shipped header with the engine's allocation hooks.
#include "Runtime/Image/StbImageResize.h"

#include "Runtime/Allocator/MemoryManager.h"

// The implementation part stands outside the shipped header's guard, so it comes in here even when
// a source compiled before this one in the same unit read the header.
#define STBIR_MALLOC(size, context) ((void)(context), VORUN_MALLOC(kMemTempAlloc, (size)))
#define STBIR_FREE(pointer, context) ((void)(context), VORUN_FREE(kMemTempAlloc, (pointer)))
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#undef STB_IMAGE_RESIZE_IMPLEMENTATION
#undef STBIR_MALLOC
#undef STBIR_FREE
