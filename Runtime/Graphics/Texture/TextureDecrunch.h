#pragma once
// Decrunching: crunched texture data (formats 28, 29, 64, 65 in a Crunch container) into the
// plain DXT or ETC blocks of every image's mip chain, image after image. Any thread.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

// The format a crunched format decrunches to (28 DXT1, 29 DXT5, 64 ETC_RGB4, 65 ETC2_RGBA8);
// other formats stay as they are.
TextureFormat GetDecrunchedTextureFormat(TextureFormat format);

// A buffer under `label` holding imageCount chains of mipCount levels; size and format become
// its size and the decrunched format. Null, with the error logged, when the container can not be
// read or does not describe width x height x mipCount x imageCount of that format.
uint8_t* DecrunchTextureData(const uint8_t* data, uint32_t& size, TextureFormat& format, int32_t mipCount,
                             int32_t width, int32_t height, int32_t imageCount, MemLabelId label);

struct SharedTextureData;

// Decrunching for CPU use: destination takes the source's sizes, counts and the decrunched format
// and bytes (each image's chain one after the other). False, with "Decrunching failed." logged,
// when the container can not be decrunched.
bool DecrunchTextureData(SharedTextureData& destination, const SharedTextureData& source);
