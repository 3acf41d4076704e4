#pragma once
// The ASTC kit: LDR decoding of ASTC blocks into 8-bit RGBA images, over Debian's libastcenc.
// Decoding tables are set up once per block edge and process, under a mutex, on first use; after
// that any thread may decode (one decode per block edge runs at a time, the library's contexts
// being single-image). Errors the library reports go to the internal-error hook.
#include <cstddef>
#include <cstdint>

namespace ASTCKit
{
// Called with the kit's source file and line of a failed library call.
using InternalErrorHook = void (*)(const char* file, int line);
void SetInternalErrorHook(InternalErrorHook hook);

// Block edges 4, 5, 6, 8, 10 and 12 (square 2D blocks).
bool IsSupportedBlockEdge(int32_t blockEdge);

// Sets up the tables of a block edge once; true when they are ready.
bool InitializeDecodingTables(int32_t blockEdge);

// An image of 8-bit channels in the order red, green, blue, alpha, width x height x 1, rows
// tightly packed, owned by the caller.
struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = nullptr;
};

// Bytes of the blocks that cover width x height pixels.
size_t GetBlockDataSize(int32_t width, int32_t height, int32_t blockEdge);

// Decodes the blocks row by row into the image. False, leaving the image as it was or partly
// written, when the edge is unsupported, a size is below 1, blockBytes is smaller than
// GetBlockDataSize or the library fails (the hook is told).
bool DecompressImage(int32_t blockEdge, const uint8_t* blocks, size_t blockBytes, const Image& image);
} // namespace ASTCKit
