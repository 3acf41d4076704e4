#pragma once
// Turning compressed texture data into plain pixels on the CPU: for devices that cannot sample a
// format, for pixel reads of compressed textures and for format conversion. Any thread; the only
// shared state is the ASTC kit's one-time setup.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Decodes width x height pixels of `source` (sourceBytes long) into a destination of
// destinationWidth x destinationHeight pixels. PVRTC and ASTC always give 8-bit RGBA; ETC, ETC2
// and EAC give the destination format where they have a decoder for it (ETC and ETC2 with
// another destination format write nothing and still return true). False, writing nothing, for
// formats without a decoder (DXT, BC, Crunch, signed EAC, the ETC variants, uncompressed), for a
// destination smaller than the source, a size below 1 or a source shorter than its blocks.
bool DecompressNativeTextureFormat(TextureFormat sourceFormat, TextureFormat destinationFormat, int32_t width,
                                   int32_t height, const uint8_t* source, size_t sourceBytes, int32_t destinationWidth,
                                   int32_t destinationHeight, uint8_t* destination);

// The bytes DecompressNativeTextureFormat reads for width x height pixels of a format it
// decodes; 0 for the others.
int64_t GetDecompressionSourceSize(TextureFormat sourceFormat, int32_t width, int32_t height);
