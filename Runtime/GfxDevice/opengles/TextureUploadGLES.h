#pragma once
// The texture upload bodies of the OpenGL ES device: every level of every layer or face of a
// texture, and sub-images of a 2D level. The data comes from files, so sizes are checked before
// GL reads a byte: a level that does not fit in the data given is not uploaded and an error names
// the sizes. Formats the GPU cannot sample are converted to the first supported fallback.
// Thread that owns the device.
#include <cstddef>
#include <cstdint>

class CallLayerGLES;
struct DeviceStateGLES;
struct GLTextureRecord;

struct TextureLevelsGLES
{
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Depth of a 3D texture; 1 otherwise.
    int32_t depth = 1;
    int32_t mipCount = 1;
    // Layers of an array, faces of a cube (6 per cube of a cube array); 1 otherwise.
    int32_t layerCount = 1;
};

// Largest texture side the uploads accept.
inline constexpr int32_t kMaxTextureUploadSize = 16384;

// Uploads into the record's GL texture (bound on unit 0) and stores format and size in the record.
// Answers the bytes uploaded; 0 when nothing could be.
uint64_t UploadTextureLevels(CallLayerGLES& layer, DeviceStateGLES& state, GLTextureRecord& record,
                             const TextureLevelsGLES& levels);

struct TextureRegionGLES
{
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    int32_t format = 0;
    int32_t mip = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// False, with an error, when the region is invalid or its data does not fit.
bool UploadTextureSubImage(CallLayerGLES& layer, DeviceStateGLES& state, uint32_t name,
                           const TextureRegionGLES& region);
