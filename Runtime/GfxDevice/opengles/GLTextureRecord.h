#pragma once
// The OpenGL ES device's record of one texture, reached from its TextureID through the
// process-wide TextureIdMap. The map is read lock-free from the main and the render thread; only
// the thread that owns the device creates, changes and removes records.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstdint>

struct GLTextureRecord
{
    // 0 until the GL texture exists.
    uint32_t name = 0;
    // The barrier counter at the last compute or image write into the texture.
    int64_t lastWriteStamp = 0;
    uint32_t target = GL_TEXTURE_2D;
    // The engine's graphics format number.
    uint32_t format = 8;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipCount = 1;
    // Filled when an image view is made.
    uint32_t internalFormat = 0;
    // The image-compatible view of an sRGB texture; 0 when none.
    uint32_t viewName = 0;
};

// The GL target of a texture dimension (2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array); 0 otherwise.
GLenum GetGLTextureTargetOfDimension(int32_t dimension);

// Null when the id has no record (or the map does not exist).
GLTextureRecord* FindGLTextureRecord(TextureID texture);
// Find or create: a missing record is made with the defaults and inserted under the id. Null only
// for id 0 or without a map.
GLTextureRecord* FindOrCreateGLTextureRecord(TextureID texture);
// Stores the record under the id, replacing what was there.
void InsertGLTextureRecord(TextureID texture, GLTextureRecord* record);
// Removes the id from the map and frees its record (the GL objects are the caller's).
void RemoveGLTextureRecord(TextureID texture);
GLTextureRecord* NewGLTextureRecord();
void DeleteGLTextureRecord(GLTextureRecord* record);
