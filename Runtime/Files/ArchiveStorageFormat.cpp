#include "Runtime/Files/ArchiveStorageFormat.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveByteReader.h"
#include "Runtime/Files/Decompressor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>
#include <memory>

namespace
{
// offset, size, flags and at least the path's NUL.
constexpr uint64_t kMinNodeEntrySize = 8 + 8 + 4 + 1;
// path NUL, offset, size.
constexpr uint64_t kMinLegacyEntrySize = 1 + 4 + 4;
constexpr uint64_t kLevelEntrySize = 8;
// One cumulative end and one stored record per block.
constexpr uint64_t kLegacyArchiveBlockEntrySize = 8 + 16;
constexpr size_t kMaxSignatureLength = 32;
constexpr uint64_t kDataHashSize = sizeof(ArchiveBlocksInfo::dataHash);
// Skipped: the hash and CRC of a legacy stream header, the hash and two words of a legacy
// archive's main header, the reserved word of a legacy stream header.
constexpr uint64_t kLegacyStreamHashAndCRCSize = kDataHashSize + 4;
constexpr uint64_t kLegacyArchiveIgnoredSize = kDataHashSize + 4 + 4;
constexpr uint64_t kReservedWordSize = 4;
// Decoded block information is trusted to grow at most this much over its stored bytes (plus a
// fixed allowance), so a damaged header cannot ask for gigabytes before the decoder runs.
constexpr uint64_t kMaxBlocksInfoExpansion = 1024;
constexpr uint64_t kBlocksInfoExpansionAllowance = 1 << 16;

struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { DeleteWithLabel(decompressor, kMemFile); }
};

bool ReadNode(ArchiveByteReader& reader, ArchiveNode& node)
{
    return reader.ReadU64(node.offset) && reader.ReadU64(node.size) && reader.ReadU32(node.flags) &&
           reader.ReadString(node.path);
}

bool ReadNodes(ArchiveByteReader& reader, dynamic_array<ArchiveNode>& nodes)
{
    uint32_t count;
    if (!reader.ReadU32(count) || !reader.CanHold(count, kMinNodeEntrySize))
        return false;
    nodes.reserve(nodes.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = nodes.emplace_back();
        node.path = EngineString(kMemFile);
        if (!ReadNode(reader, node))
            return false;
    }
    return true;
}

int ReadBlocksInfo(ArchiveByteReader& reader, bool withDirectory, ArchiveStorageLayout& layout)
{
    uint32_t count;
    if (!reader.ReadBytes(layout.blocksInfo.dataHash, sizeof(layout.blocksInfo.dataHash)) || !reader.ReadU32(count) ||
        !reader.CanHold(count, kArchiveBlockEntrySize))
        return kArchiveParseReadFailure;
    layout.blocksInfo.blocks.resize_uninitialized(count);
    for (ArchiveStorageBlock& block : layout.blocksInfo.blocks)
    {
        if (!reader.ReadU32(block.uncompressedSize) || !reader.ReadU32(block.compressedSize) ||
            !reader.ReadU16(block.flags))
            return kArchiveParseReadFailure;
    }
    if (withDirectory && !ReadNodes(reader, layout.nodes))
        return kArchiveParseReadFailure;
    return kArchiveParseSuccess;
}

int ReadCompressedBlocksInfo(ArchiveByteReader& reader, uint32_t compression, bool withDirectory,
                             ArchiveStorageLayout& layout)
{
    const ArchiveStorageHeader& header = layout.header;
    std::unique_ptr<IDecompressor, DecompressorDeleter> decompressor(CreateDecompressor(compression, kMemFile));
    if (decompressor == nullptr)
        return kArchiveParseFormatError;
    const uint64_t storedSize = header.blocksInfoCompressedSize;
    const uint64_t size = header.blocksInfoUncompressedSize;
    if (storedSize > reader.Remaining() || size > storedSize * kMaxBlocksInfoExpansion + kBlocksInfoExpansionAllowance)
        return kArchiveParseReadFailure;
    // Small buffers on the stack, larger ones from temporary memory (null when it cannot be had).
    FreeTempMemory storedMemory(storedSize, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory);
    FreeTempMemory decodedMemory(size, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory);
    uint8_t* stored = storedMemory.As<uint8_t>();
    uint8_t* decoded = decodedMemory.As<uint8_t>();
    if (stored == nullptr || decoded == nullptr || !reader.ReadBytes(stored, storedSize))
        return kArchiveParseReadFailure;
    uint64_t consumed = storedSize;
    uint64_t produced = size;
    if (!decompressor->Decompress(stored, consumed, decoded, produced) || produced != size)
        return kArchiveParseReadFailure;

    FileAccessor section;
    if (!section.Open(CreateMemoryFileEntry(kMemTempAlloc, kFilePermissionRead, decoded, size, false),
                      kFilePermissionRead))
        return kArchiveParseReadFailure;
    ArchiveByteReader sectionReader(section);
    return ReadBlocksInfo(sectionReader, withDirectory, layout);
}

int ParseCurrentForm(ArchiveByteReader& reader, uint64_t archiveStart, ArchiveStorageLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    if (!reader.ReadU32(header.version))
        return kArchiveParseReadFailure;
    if (header.version > ArchiveVersion::kCurrent)
        return kArchiveParseFormatError;
    if (!reader.ReadString(header.playerVersion) || !reader.ReadString(header.engineRevision) ||
        !reader.ReadU64(header.size) || !reader.ReadU32(header.blocksInfoCompressedSize) ||
        !reader.ReadU32(header.blocksInfoUncompressedSize) || !reader.ReadU32(header.flags))
        return kArchiveParseReadFailure;
    if (header.blocksInfoCompressedSize > header.blocksInfoUncompressedSize)
        return kArchiveParseFormatError;

    const uint64_t headerLength =
        header.playerVersion.size() + header.engineRevision.size() +
        ((header.flags & ArchiveFlagWebCompatibleHeader) != 0 ? kArchiveWebCompatibleHeaderFixedSize
                                                              : header.signature.size() + kArchiveHeaderFixedSize);
    const bool atEnd = (header.flags & ArchiveFlagBlocksInfoAtEnd) != 0;
    uint64_t infoPosition = headerLength;
    if (atEnd)
    {
        if (header.size == 0 || header.size < header.blocksInfoCompressedSize)
            return kArchiveParseReadFailure;
        infoPosition = header.size - header.blocksInfoCompressedSize;
    }
    if (!reader.Seek(archiveStart + infoPosition))
        return kArchiveParseReadFailure;

    const uint32_t compression = header.flags & ArchiveFlagCompressionMask;
    const bool withDirectory = (header.flags & ArchiveFlagDirectoryInBlocksInfo) != 0;
    const int result = compression == kArchiveCompressionNone
                           ? ReadBlocksInfo(reader, withDirectory, layout)
                           : ReadCompressedBlocksInfo(reader, compression, withDirectory, layout);
    if (result != kArchiveParseSuccess)
        return result;
    layout.directoryComplete = true;
    layout.dataStart = archiveStart + headerLength + (atEnd ? 0 : header.blocksInfoCompressedSize);
    return kArchiveParseSuccess;
}

// "VorunRaw", and "VorunWeb" of a version other than 6.
int ParseLegacyStreamForm(ArchiveByteReader& reader, uint64_t archiveStart, bool isWeb, ArchiveStorageLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    uint32_t minimumStreamedBytes, headerSize, levelsBeforeStreaming, levelCount;
    if (!reader.ReadU32(header.version) || !reader.ReadString(header.playerVersion) ||
        !reader.ReadString(header.engineRevision))
        return kArchiveParseReadFailure;
    if (header.version >= ArchiveVersion::kStreamHashAndCRC && !reader.Skip(kLegacyStreamHashAndCRCSize))
        return kArchiveParseReadFailure;
    if (!reader.ReadU32(minimumStreamedBytes) || !reader.ReadU32(headerSize) ||
        !reader.ReadU32(levelsBeforeStreaming) || !reader.ReadU32(levelCount))
        return kArchiveParseReadFailure;
    if (levelsBeforeStreaming > levelCount || !reader.CanHold(levelCount, kLevelEntrySize))
        return kArchiveParseReadFailure;
    uint32_t storedEnd = 0, uncompressedEnd = 0;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (!reader.ReadU32(storedEnd) || !reader.ReadU32(uncompressedEnd))
            return kArchiveParseReadFailure;
    }
    header.size = 0;
    if (header.version >= ArchiveVersion::kStreamFileSize)
    {
        uint32_t completeFileSize;
        if (!reader.ReadU32(completeFileSize))
            return kArchiveParseReadFailure;
        header.size = completeFileSize;
    }
    if (header.version >= ArchiveVersion::kStreamReservedWord && !reader.Skip(kReservedWordSize))
        return kArchiveParseReadFailure;

    if (levelCount > 0)
    {
        const uint16_t compression = isWeb ? kArchiveCompressionLzma : kArchiveCompressionNone;
        layout.blocksInfo.blocks.push_back({uncompressedEnd, storedEnd, uint16_t(BlockFlagStreamed | compression)});
    }
    header.blocksInfoCompressedSize = headerSize;
    header.blocksInfoUncompressedSize = headerSize;
    header.flags = 0;
    layout.dataStart = archiveStart + headerSize;
    if (!reader.Seek(layout.dataStart))
        return kArchiveParseReadFailure;
    if (isWeb)
    {
        // The directory lies inside the LZMA stream: it becomes known as its bytes are decoded.
        if (!layout.blocksInfo.blocks.empty() && layout.blocksInfo.blocks[0].compressedSize > kHiddenLzmaSizeField)
        {
            layout.hideLzmaSize = true;
            layout.blocksInfo.blocks[0].compressedSize -= static_cast<uint32_t>(kHiddenLzmaSizeField);
        }
        return kArchiveParseSuccess;
    }
    if (!ParseLegacyDirectory(reader, layout.nodes))
        return kArchiveParseReadFailure;
    layout.directoryComplete = true;
    return kArchiveParseSuccess;
}

int ParseLegacyArchiveForm(ArchiveByteReader& reader, uint64_t archiveStart, ArchiveStorageLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    uint64_t mainHeader;
    if (!reader.ReadU64(mainHeader) || mainHeader > reader.FileSize() || !reader.Seek(archiveStart + mainHeader) ||
        !reader.ReadU32(header.version))
        return kArchiveParseReadFailure;
    if (header.version != ArchiveVersion::kLegacyArchive)
        return kArchiveParseFormatError;
    uint32_t directoryOffset, dataOffset, blockCount;
    if (!reader.ReadString(header.playerVersion) || !reader.ReadString(header.engineRevision) ||
        !reader.Skip(kLegacyArchiveIgnoredSize) || !reader.ReadU32(directoryOffset) ||
        !reader.Seek(archiveStart + mainHeader + directoryOffset) || !reader.ReadU32(dataOffset) ||
        !ReadNodes(reader, layout.nodes) || !reader.ReadU32(blockCount) ||
        !reader.CanHold(blockCount, kLegacyArchiveBlockEntrySize))
        return kArchiveParseReadFailure;

    dynamic_array<uint64_t> uncompressedEnds(kMemTempAlloc);
    uint64_t base = 0;
    if (blockCount > 0)
    {
        uncompressedEnds.resize_uninitialized(blockCount);
        if (!reader.ReadU64(base))
            return kArchiveParseReadFailure;
        for (uint64_t& end : uncompressedEnds)
        {
            if (!reader.ReadU64(end))
                return kArchiveParseReadFailure;
        }
    }
    layout.blocksInfo.blocks.resize_uninitialized(blockCount);
    uint64_t previousEnd = base;
    uint64_t storedOffset;
    uint32_t compression, streamed;
    if (!reader.ReadU64(storedOffset) || !reader.ReadU32(compression) || !reader.ReadU32(streamed))
        return kArchiveParseReadFailure;
    for (uint32_t i = 0; i < blockCount; ++i)
    {
        uint64_t nextOffset;
        uint32_t nextCompression, nextStreamed;
        if (!reader.ReadU64(nextOffset) || !reader.ReadU32(nextCompression) || !reader.ReadU32(nextStreamed))
            return kArchiveParseReadFailure;
        // Sizes are the differences of cumulative values; one that runs backwards or does not fit
        // a block entry is damage.
        const uint64_t uncompressedSize = uncompressedEnds[i] - previousEnd;
        const uint64_t storedSize = nextOffset - storedOffset;
        if (uncompressedEnds[i] < previousEnd || nextOffset < storedOffset || uncompressedSize > UINT32_MAX ||
            storedSize > UINT32_MAX)
            return kArchiveParseReadFailure;
        ArchiveStorageBlock& block = layout.blocksInfo.blocks[i];
        block.uncompressedSize = static_cast<uint32_t>(uncompressedSize);
        block.compressedSize = static_cast<uint32_t>(storedSize);
        block.flags = static_cast<uint16_t>((compression & BlockFlagCompressionMask) |
                                            ((streamed & 1) != 0 ? BlockFlagStreamed : 0));
        previousEnd = uncompressedEnds[i];
        storedOffset = nextOffset;
        compression = nextCompression;
        streamed = nextStreamed;
    }
    header.blocksInfoCompressedSize = dataOffset;
    header.blocksInfoUncompressedSize = dataOffset;
    header.flags = ArchiveFlagDirectoryInBlocksInfo;
    layout.directoryComplete = true;
    layout.dataStart = archiveStart + dataOffset;
    return reader.Seek(layout.dataStart) ? kArchiveParseSuccess : kArchiveParseReadFailure;
}
} // namespace

bool ParseLegacyDirectory(ArchiveByteReader& reader, dynamic_array<ArchiveNode>& nodes)
{
    uint32_t count;
    if (!reader.ReadU32(count) || !reader.CanHold(count, kMinLegacyEntrySize))
        return false;
    dynamic_array<ArchiveNode> read(kMemFile);
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = read.emplace_back();
        node.path = EngineString(kMemFile);
        uint32_t offset, size;
        if (!reader.ReadString(node.path) || !reader.ReadU32(offset) || !reader.ReadU32(size))
            return false;
        node.offset = offset;
        node.size = size;
        // Case-sensitive: "Assets" is not a serialized file.
        const EngineString extension = GetPathExtension(node.path);
        node.flags = extension.empty() || extension == "assets" || extension == "sharedAssets"
                         ? uint32_t(NodeFlagSerializedFile)
                         : 0;
    }
    for (ArchiveNode& node : read)
        nodes.push_back(node);
    return true;
}

int ParseArchiveStorage(FileAccessor& file, uint64_t archiveStart, ArchiveStorageLayout& layout)
{
    ArchiveByteReader reader(file);
    ArchiveStorageHeader& header = layout.header;
    if (!reader.Seek(archiveStart) || !reader.ReadString(header.signature, kMaxSignatureLength))
        return kArchiveParseFormatError;

    if (header.signature == "VorunWeb")
    {
        uint32_t version;
        if (reader.PeekU32(version) && version == ArchiveVersion::kCurrent)
        {
            // Read exactly as the current form, header-length rule included.
            header.signature = "VorunFS";
            return ParseCurrentForm(reader, archiveStart, layout);
        }
        return ParseLegacyStreamForm(reader, archiveStart, true, layout);
    }
    if (header.signature == "VorunRaw")
        return ParseLegacyStreamForm(reader, archiveStart, false, layout);
    if (header.signature == "VorunArchive")
        return ParseLegacyArchiveForm(reader, archiveStart, layout);
    if (header.signature == "VorunFS")
        return ParseCurrentForm(reader, archiveStart, layout);
    return kArchiveParseFormatError;
}
