/*
 * Reads and writes containers laid out as a four-byte magic, ten little-endian header words, one
 * compressed size per level and face, then the LZ4 blocks in the same order. BeginUnpacking checks
 * the header and turns the size table into offsets, UnpackLevel decompresses one level's faces
 * from them, and EndUnpacking frees the context. Encode produces the same layout and applies the
 * same IsPlausible check, so both directions agree on limits.
 */
#include "Platform/Crunch/Crunch.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Crunch
{
namespace
{
constexpr uint8_t kMagic[4] = {'V', 'C', 'R', 'N'};
constexpr size_t kHeaderSize = sizeof(kMagic) + sizeof(TextureInfo);

uint32_t ReadWord(const uint8_t* at)
{
    // Built from single bytes, so the data needs no alignment and the result does not depend on
    // the machine's byte order.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void WriteWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

// A side never drops below 1 as levels shrink: 8 at level 3 is 1, and at level 5 still 1.
uint32_t Side(uint32_t size, uint32_t level) { return std::max(size >> level, 1u); }
// Rounds up to whole 4-pixel blocks: sides 1 to 4 take one block, 5 takes two.
uint32_t Blocks(uint32_t side) { return (side + 3) / 4; }

// Bytes of one face's level, tightly packed.
uint64_t LevelBytes(const TextureInfo& info, uint32_t level)
{
    // Widened before multiplying. The largest plausible level is 4096 x 4096 blocks of 16 bytes,
    // 268435456 bytes, which also fits the int sizes LZ4 takes.
    return uint64_t(Blocks(Side(info.width, level))) * Blocks(Side(info.height, level)) * info.bytesPerBlock;
}

// Bounds every field that later sizes are computed from. An unknown format has 0 bytes per block,
// so the nonzero test refuses it even when the header declares 0 as well.
bool IsPlausible(const TextureInfo& info)
{
    return info.width >= 1 && info.height >= 1 && info.width <= kMaxSide && info.height <= kMaxSide &&
           info.faces >= 1 && info.faces <= kMaxFaces && info.levels >= 1 && info.levels <= kMaxLevels &&
           info.bytesPerBlock != 0 && info.bytesPerBlock == GetBytesPerBlock(info.format);
}
} // namespace

struct UnpackContext
{
    TextureInfo info;
    // Points into the caller's data without copying it, so that data must outlive the context.
    const uint8_t* data = nullptr;
    // Offset and compressed size of each level's face, level-major.
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
};

uint32_t GetBytesPerBlock(uint32_t format)
{
    if (format == 0 || (format >= 9 && format <= 11))
        return 8;
    if (format <= 12)
        return 16;
    return 0;
}

UnpackContext* BeginUnpacking(const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The size is compared before the magic is read, so a short buffer is never touched past its
    // end.
    if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
        return nullptr;
    TextureInfo info;
    uint32_t words[10];
    for (int i = 0; i < 10; ++i)
        words[i] = ReadWord(bytes + sizeof(kMagic) + 4 * i);
    std::memcpy(&info, words, sizeof(info));
    if (info.structSize != sizeof(TextureInfo) || !IsPlausible(info))
        return nullptr;
    const uint32_t entries = info.levels * info.faces;
    // The table must fit before any entry is read. With two entries the blocks begin at 44 + 8 =
    // 52.
    uint64_t position = kHeaderSize + uint64_t(entries) * 4;
    if (position > size)
        return nullptr;
    auto* context = new (std::nothrow) UnpackContext;
    if (context == nullptr)
        return nullptr;
    context->info = info;
    context->data = bytes;
    context->offsets.resize(entries);
    context->sizes.resize(entries);
    for (uint32_t i = 0; i < entries; ++i)
    {
        const uint32_t compressed = ReadWord(bytes + kHeaderSize + 4 * i);
        // position never exceeds size here, so the subtraction cannot wrap. Comparing with the
        // remaining bytes keeps each block inside the data, and an empty block is refused.
        if (compressed == 0 || compressed > size - position)
        {
            delete context;
            return nullptr;
        }
        // The cast loses nothing, as position is below the 32-bit size.
        context->offsets[i] = uint32_t(position);
        context->sizes[i] = compressed;
        position += compressed;
    }
    return context;
}

bool GetTextureInfo(const UnpackContext* context, TextureInfo& info)
{
    if (context == nullptr || info.structSize != sizeof(TextureInfo))
        return false;
    info = context->info;
    return true;
}

bool UnpackLevel(UnpackContext* context, void* const* destinations, uint32_t destinationSize, uint32_t rowPitch,
                 uint32_t level)
{
    if (context == nullptr || destinations == nullptr || level >= context->info.levels)
        return false;
    const TextureInfo& info = context->info;
    const uint32_t rowBytes = Blocks(Side(info.width, level)) * info.bytesPerBlock;
    const uint32_t rows = Blocks(Side(info.height, level));
    const uint64_t levelBytes = LevelBytes(info, level);
    // The last row needs only its own bytes, not a full pitch: 4 rows of 32 bytes at pitch 40 need
    // 40 * 3 + 32 = 152.
    if (rowPitch < rowBytes || uint64_t(rowPitch) * (rows - 1) + rowBytes > destinationSize ||
        levelBytes > uint64_t(std::numeric_limits<int>::max()))
        return false;
    std::vector<uint8_t> packed;
    for (uint32_t face = 0; face < info.faces; ++face)
    {
        // Checked face by face, so a failure here or in decompression leaves the earlier faces
        // already written.
        if (destinations[face] == nullptr)
            return false;
        // Level-major index: with 6 faces, level 2 face 3 is entry 15.
        const uint32_t entry = level * info.faces + face;
        const char* source = reinterpret_cast<const char*>(context->data + context->offsets[entry]);
        uint8_t* destination = static_cast<uint8_t*>(destinations[face]);
        uint8_t* target = destination;
        // LZ4 writes one unbroken run, so a wider pitch needs a tightly packed copy that is then
        // spread row by row.
        if (rowPitch != rowBytes)
        {
            packed.resize(size_t(levelBytes));
            target = packed.data();
        }
        const int written =
            LZ4_decompress_safe(source, reinterpret_cast<char*>(target), int(context->sizes[entry]), int(levelBytes));
        // A block that decodes to fewer bytes than the level needs is refused, as is a negative
        // LZ4 error.
        if (written != int(levelBytes))
            return false;
        if (target != destination)
            for (uint32_t row = 0; row < rows; ++row)
                std::memcpy(destination + size_t(row) * rowPitch, packed.data() + size_t(row) * rowBytes, rowBytes);
    }
    return true;
}

bool EndUnpacking(UnpackContext* context)
{
    if (context == nullptr)
        return false;
    delete context;
    return true;
}

std::vector<uint8_t> Encode(const TextureInfo& info, const std::vector<std::vector<uint8_t>>& levelFaces)
{
    if (info.structSize != sizeof(TextureInfo) || !IsPlausible(info) ||
        levelFaces.size() != size_t(info.levels) * info.faces)
        return {};
    std::vector<std::vector<char>> blocks;
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        for (uint32_t face = 0; face < info.faces; ++face)
        {
            const std::vector<uint8_t>& raw = levelFaces[level * info.faces + face];
            if (raw.size() != LevelBytes(info, level))
                return {};
            // The worst-case size, since data that does not compress grows slightly; the vector is
            // cut to the real size afterwards.
            std::vector<char> compressed(size_t(LZ4_compressBound(int(raw.size()))));
            const int size = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), compressed.data(),
                                                  int(raw.size()), int(compressed.size()));
            if (size <= 0)
                return {};
            compressed.resize(size_t(size));
            blocks.push_back(std::move(compressed));
        }
    }
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    // TextureInfo is ten 32-bit fields, so it can be walked as words, and WriteWord fixes their
    // byte order.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(&info);
    for (int i = 0; i < 10; ++i)
        WriteWord(out, words[i]);
    for (const std::vector<char>& block : blocks)
        WriteWord(out, uint32_t(block.size()));
    for (const std::vector<char>& block : blocks)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}
} // namespace Crunch
