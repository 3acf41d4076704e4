#pragma once
// A small ETC1 block encoder for the data writer's crunched textures: each 2 x 4 half of a block
// gets its average colour (4 bits a channel, individual mode) and the intensity table and
// per-pixel modifiers that come closest to the pixels. Plain rather than optimal. Any thread.
#include <cstddef>
#include <cstdint>

// The ETC1 blocks of one width x height level of RGBA32 pixels (alpha is dropped), rows of
// blocks one after the other; `out` holds ceil(width / 4) x ceil(height / 4) x 8 bytes. Pixels
// past the edge repeat the last row and column.
void EncodeEtc1Level(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* out);
