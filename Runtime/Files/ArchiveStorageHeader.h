#pragma once
// In-memory description of an archive file: header, block list and node directory. Every
// accepted form on disk ("VorunFS" and the older "VorunWeb", "VorunRaw", "VorunArchive") is
// turned into these records. On disk every integer is big-endian and strings end with a NUL.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Files/ArchiveCompression.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Archive format versions.
namespace ArchiveVersion
{
// The newest "VorunFS" version; a "VorunWeb" archive of this version is read as the current form.
inline constexpr uint32_t kCurrent = 6;
// The legacy stream forms store the complete file size from version 2 on, a reserved word from 3
// on and a hash and CRC from 4 on.
inline constexpr uint32_t kStreamFileSize = 2;
inline constexpr uint32_t kStreamReservedWord = 3;
inline constexpr uint32_t kStreamHashAndCRC = 4;
// The only "VorunArchive" version read.
inline constexpr uint32_t kLegacyArchive = 5;
} // namespace ArchiveVersion

// The header length of the current form is its strings' characters plus its fixed fields (the
// three NULs, the version, the u64 archive size and three u32), or, with
// ArchiveFlagWebCompatibleHeader, the version strings' characters plus a fixed 36.
inline constexpr uint64_t kArchiveHeaderFixedSize = 3 + 4 + 8 + 3 * 4;
inline constexpr uint64_t kArchiveWebCompatibleHeaderFixedSize = 36;

enum ArchiveFlags : uint32_t
{
    // Compression of the block-information section.
    ArchiveFlagCompressionMask = 0x3f,
    // The node directory follows the block list; without it the archive has no nodes.
    ArchiveFlagDirectoryInBlocksInfo = 0x40,
    ArchiveFlagBlocksInfoAtEnd = 0x80,
    // Changes the header-length rule.
    ArchiveFlagWebCompatibleHeader = 0x100,
};

enum ArchiveBlockFlags : uint16_t
{
    BlockFlagCompressionMask = 0x3f,
    // Decoded incrementally, in windows.
    BlockFlagStreamed = 0x40,
};

enum ArchiveNodeFlags : uint32_t
{
    NodeFlagDirectory = 1,
    // Set by the legacy directory reader; nothing interprets it.
    NodeFlagSerializedFile = 4,
};

// On disk: u32, u32, u16.
inline constexpr uint64_t kArchiveBlockEntrySize = 10;
struct ArchiveStorageBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;

    uint32_t GetCompression() const { return flags & BlockFlagCompressionMask; }
    bool IsStreamed() const { return (flags & BlockFlagStreamed) != 0; }
    // A block whose stored size equals its uncompressed size is stored, whatever its code says.
    bool IsStored() const { return GetCompression() == kArchiveCompressionNone || compressedSize == uncompressedSize; }
};
// The record keeps the on-disk fields in their on-disk order (it is padded to 12 in memory).
static_assert(offsetof(ArchiveStorageBlock, uncompressedSize) == 0);
static_assert(offsetof(ArchiveStorageBlock, compressedSize) == 4);
static_assert(offsetof(ArchiveStorageBlock, flags) == 8);
static_assert(offsetof(ArchiveStorageBlock, flags) + sizeof(ArchiveStorageBlock::flags) == kArchiveBlockEntrySize,
              "block entry size on disk");

struct ArchiveNode
{
    using is_trivially_relocatable = std::true_type;

    // Into the uncompressed data stream.
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    // '/'-separated, no leading '/'.
    EngineString path;
};

struct ArchiveBlocksInfo
{
    // Kept, never checked.
    uint8_t dataHash[16] = {};
    dynamic_array<ArchiveStorageBlock> blocks{kMemFile};
};

struct ArchiveStorageHeader
{
    EngineString signature{"VorunFS", kMemFile};
    uint32_t version = ArchiveVersion::kCurrent;
    EngineString playerVersion{"5.x.x", kMemFile};
    EngineString engineRevision{"2018.1.6f1", kMemFile};
    // From the archive start; 0 when a legacy header does not say.
    uint64_t size = 0;
    // In the legacy forms the stored size holds the data-start position.
    uint32_t blocksInfoCompressedSize = 0;
    uint32_t blocksInfoUncompressedSize = 0;
    uint32_t flags = 0;
};

// Parse results.
enum ArchiveParseResult : int
{
    kArchiveParseSuccess = 0,
    // A short read, a failed seek, decompression or size check.
    kArchiveParseReadFailure = 1,
    kArchiveParseFormatError = -1,
};
