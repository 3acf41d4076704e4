#pragma once
// Crunch: the container of crunched texture data, our own small codec. A container holds the
// 40-byte texture information, then per level and face the size of its LZ4-compressed block
// data and the data itself. Decoding is the four operations the texture code needs (begin,
// information, unpack one level, end); encoding is for the data writer. Every size and offset
// of a container is validated: bad data fails, never reads past the buffer. Any thread; one
// context per thread.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Crunch
{
// Block formats: 0 DXT1, 1 DXT3, 2 DXT5, 10 ETC1, 12 ETC2 RGBA (the ones the engine decrunches).
enum Format : uint32_t
{
    kFormatDXT1 = 0,
    kFormatDXT3 = 1,
    kFormatDXT5 = 2,
    kFormatETC1 = 10,
    kFormatETC2A = 12,
};

// Bytes of one 4 x 4 block: 8 for formats 0, 9, 10 and 11, 16 for 1-8 and 12, 0 above 12.
uint32_t GetBytesPerBlock(uint32_t format);

struct TextureInfo
{
    // The caller sets it to sizeof(TextureInfo) before asking.
    uint32_t structSize = sizeof(TextureInfo);
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint32_t faces = 0;
    uint32_t bytesPerBlock = 0;
    uint32_t userData0 = 0;
    uint32_t userData1 = 0;
    uint32_t format = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(TextureInfo) == 40);

// The largest side and face count a container may declare.
inline constexpr uint32_t kMaxSide = 16384;
inline constexpr uint32_t kMaxFaces = 6;
inline constexpr uint32_t kMaxLevels = 15;

struct UnpackContext;

// Null when the data is no valid container.
UnpackContext* BeginUnpacking(const void* data, uint32_t size);
// False when info.structSize is not 40 or the context is null.
bool GetTextureInfo(const UnpackContext* context, TextureInfo& info);
// Writes level `level` of every face f into destinations[f] (the context's face count of them),
// rows rowPitch apart; false when destinationSize or rowPitch cannot hold the level or its
// data does not decompress to the level's size.
bool UnpackLevel(UnpackContext* context, void* const* destinations, uint32_t destinationSize, uint32_t rowPitch,
                 uint32_t level);
// Frees the context; false for null.
bool EndUnpacking(UnpackContext* context);

// A container of the blocks: levelFaces[level * faces + face] holds that level's blocks, tightly
// packed. Empty when a block's size does not fit the level or a size is out of range.
std::vector<uint8_t> Encode(const TextureInfo& info, const std::vector<std::vector<uint8_t>>& levelFaces);
} // namespace Crunch
