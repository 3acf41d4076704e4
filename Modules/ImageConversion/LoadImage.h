#pragma once
// Replacing a Texture2D's contents with a PNG or JPEG file held in memory. Undecodable data
// leaves the texture as the 8 x 8 red question-mark placeholder and still counts as loaded.
// Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstddef>
#include <cstdint>

class Texture2D;
struct ImageReference;

enum LoadImageFlags : uint32_t
{
    kLoadImageCompress = 1u << 1,
};

// Loads, then rebuilds the mips and uploads (uploads only for DXT formats).
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, uint32_t flags, bool markNonReadable);
bool LoadMemoryFileIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, uint32_t flags,
                               bool markNonReadable);
// Sizes the texture for a decoded image and gives the view to decode into.
bool PrepareLoadImageTarget(Texture2D& texture, TextureFormat format, int32_t width, int32_t height, bool compress,
                            ImageReference& out, dynamic_array<uint8_t>& buffer);
bool DecodeJpegIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                           TextureFormat defaultFormat, dynamic_array<uint8_t>& buffer);
bool DecodePngIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                          TextureFormat defaultFormat, dynamic_array<uint8_t>& buffer);
// The texture's current format as LoadImage sees it: its data's, else its own, -1 as ARGB32.
TextureFormat GetLoadImageCurrentFormat(const Texture2D& texture);
