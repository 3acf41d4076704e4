#pragma once
// What shaders need to bind a texture: its id, dimension, size and colour decoding. Light
// cookies cache one; the render loops fill them for the textures they bind. Main thread.
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Texture;

struct TextureBindingInfo
{
    uint32_t textureID = 0;
    int32_t dimension = 0;
    // The texture's multisampled-binding flag and its creation word (render textures only).
    int32_t bindMultisampled = 0;
    int32_t textureWord = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    Vector4f hdrDecodeValues{0.0f, 0.0f, 0.0f, 0.0f};
};

// Without a texture only the id is set, to 0. `useCachedValues` takes the texture's stored id and
// its device size instead of asking for the id to bind and the data size.
void FillTextureBindingInfo(TextureBindingInfo& info, const Texture* texture, bool useCachedValues);
