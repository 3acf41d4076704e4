#pragma once
// Software decoding of ETC1, ETC2 (RGB, punch-through, RGBA) and unsigned EAC (R11, RG11) blocks
// into plain pixels. Width and height are the source image in pixels; blocks of 4 x 4 pixels are
// stored row-major. The destination holds destinationWidth x destinationHeight pixels of its
// format with tightly packed rows and must be at least as large as the source in both
// directions, and the source must hold every block: the caller checks both (see
// DecompressNativeTextureFormat). Stateless; any thread.
#include <cstdint>

// Bytes of the blocks that cover width x height pixels (blockBytes 8 or 16).
int64_t GetETCBlockBytes(int32_t width, int32_t height, int32_t blockBytes);

void DecompressETCToRGB565(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight);
void DecompressETCToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight);
void DecompressETC2PunchthroughToRGBA4444(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                          int32_t destinationWidth, int32_t destinationHeight);
void DecompressETC2PunchthroughToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                        int32_t destinationWidth, int32_t destinationHeight);
void DecompressETC2RGBAToRGBA4444(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                  int32_t destinationWidth, int32_t destinationHeight);
void DecompressETC2RGBAToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                int32_t destinationWidth, int32_t destinationHeight);
void DecompressEACRToR8(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                        int32_t destinationWidth, int32_t destinationHeight);
void DecompressEACRToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                            int32_t destinationWidth, int32_t destinationHeight);
void DecompressEACRGToRG16(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight);
void DecompressEACRGToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                             int32_t destinationWidth, int32_t destinationHeight);

// One 8-byte half decoded into a 4 x 4 tile, row by row (x fastest). Exposed for tests.
void DecodeETC2ColorTile(uint64_t bits, bool punchThrough, uint8_t tile[16][4]);
void DecodeEACTile(uint64_t bits, uint8_t tile[16]);
