#pragma once
// The per-platform compiled program data of a shader asset: which stored entry the running
// device uses, its decompression (one raw LZ4 block), and the table of sub-program entries in
// the decompressed data. Everything here reads data from outside and stays inside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

// The shader compiler platform of a renderer type (0 ... 23); 21 for types outside the table.
uint32_t GetShaderCompilerPlatform(int32_t rendererType);

// The entry of `platforms` to decompress on a device of the renderer type: 0 on the null
// device (4) without searching; else the first entry of the device's platform, or 0 after the
// error "Desired shader compiler platform %u is not available in shader blob".
size_t FindPlatformBlobIndex(const std::vector<uint32_t>& platforms, int32_t rendererType);

// Fills programData with the entry's decompressed bytes. Lengths of 0 or an offset past the blob
// leave programData as it was; a range outside the blob, a decompressed length beyond what LZ4
// can produce from the compressed length, or a block that does not decode to exactly the stated
// length leave it empty.
void DecompressPlatformBlob(const std::vector<uint8_t>& blob, std::vector<uint8_t>& programData,
                            uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset);

// Entry `index` of decompressed program data (a count, then offset and length words per entry):
// false when the data is too short for the count, the index is not below it, or the entry
// lies outside the data.
bool GetProgramDataEntry(const uint8_t* data, size_t size, uint32_t index, const uint8_t*& entry,
                         uint32_t& entryLength);
