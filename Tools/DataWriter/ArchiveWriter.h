#pragma once
// Archive writers: the engine reads archives but contains no writer, so the data writer packs its
// bundles and tests build theirs here, compressing blocks with the real LZ4 and LZMA encoders. The
// legacy forms and the byte appends are for tests that read old or malformed archives.
#include "Runtime/Files/ArchiveStorageHeader.h"
#include "Tools/DataWriter/CompressionEncoders.h"

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveWriterNode
{
    std::string path;
    ByteVector data;
    uint32_t flags = 0;
};

struct ArchiveWriterOptions
{
    // "VorunFS", or "VorunWeb" read as the current form (ArchiveVersion::kCurrent).
    std::string signature = "VorunFS";
    uint32_t version = ArchiveVersion::kCurrent;
    std::string playerVersion = "5.x.x";
    std::string engineRevision = "2018.1.6f1";
    // Compression code written into every block's flags: 0 stored, 1 LZMA, 2 LZ4, 3 LZ4 HC.
    uint32_t blockCompression = 0;
    bool streamed = false;
    uint32_t blockSize = 1u << 17;
    uint32_t blocksInfoCompression = 0;
    bool blocksInfoAtEnd = false;
    bool directoryInBlocksInfo = true;
    bool webCompatibleHeader = false;
};

// The nodes' bytes are concatenated in order into the data stream, which is cut into blocks.
ByteVector WriteArchive(const std::vector<ArchiveWriterNode>& nodes, const ArchiveWriterOptions& options = {});

// "VorunRaw" (stored) or "VorunWeb" (one LZMA stream with its 8-byte size field) of the given
// version, with the legacy directory at the start of the data stream.
ByteVector WriteLegacyStreamArchiveForTests(const std::vector<ArchiveWriterNode>& nodes, bool web, uint32_t version);

// "VorunArchive" with a main header of the given version and blocks of the given code and size.
ByteVector WriteLegacyArchiveForTests(const std::vector<ArchiveWriterNode>& nodes,
                                      uint32_t version = ArchiveVersion::kLegacyArchive, uint32_t blockCompression = 0,
                                      uint32_t blockSize = 1u << 17);

// Big-endian appends, for tests that assemble odd headers by hand.
void AppendU16(ByteVector& out, uint16_t value);
void AppendU32(ByteVector& out, uint32_t value);
void AppendU64(ByteVector& out, uint64_t value);
void AppendString(ByteVector& out, const std::string& text);
void PutU32(ByteVector& out, size_t at, uint32_t value);
// A u32 count, then per node its offset in the data stream (the nodes' bytes in order), size,
// flags and path.
void AppendNodeDirectory(ByteVector& out, const std::vector<ArchiveWriterNode>& nodes);
