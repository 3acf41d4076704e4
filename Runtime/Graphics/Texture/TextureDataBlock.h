#pragma once
// The pixel block of the textures that keep their data in one plain byte buffer (2D arrays,
// volumes, cube-map arrays) rather than in a shared image record: 32-byte aligned under the
// texture label. Main thread.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

class Texture;

// Null when the memory can not be had; nothing is logged.
uint8_t* AllocateTextureDataBlock(int64_t bytes);
void FreeTextureDataBlock(uint8_t*& block);

// The device format of a block texture: the sRGB entry when the project renders in linear space
// and the texture stores sRGB colours, the linear one when that entry is missing.
int32_t GetBlockTextureDeviceFormat(TextureFormat format, int32_t storedColorSpace);

// After a block texture's upload: registers its id, applies its sampler settings and names the
// device texture after the object.
void RegisterUploadedBlockTexture(Texture& texture);
