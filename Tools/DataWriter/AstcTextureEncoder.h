#pragma once
// ASTC encoding of texture levels for the data writer, over Debian's libastcenc (LDR profile,
// square 2D blocks). Main thread.
#include <cstddef>
#include <cstdint>

// Encodes width x height RGBA32 pixels (rows tightly packed) into the blocks of the edge; false
// when the edge is unsupported, outSize is not the blocks' size or the library fails.
bool EncodeAstcLevel(const uint8_t* rgba, int32_t width, int32_t height, int32_t blockEdge, uint8_t* out,
                     size_t outSize);
