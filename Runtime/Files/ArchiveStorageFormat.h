#pragma once
// The parse of an archive's header and directory in every accepted form, and the legacy
// directory layout. The engine only reads archives; nothing here writes them.
#include "Runtime/Files/ArchiveStorageHeader.h"

class ArchiveByteReader;
class FileAccessor;

// The LZMA stream of a legacy web archive: its properties, then an 8-byte size field that the
// stored reads hide, then the compressed data.
inline constexpr uint64_t kLzmaPropertiesSize = 5;
inline constexpr uint64_t kHiddenLzmaSizeField = 8;

struct ArchiveStorageLayout
{
    ArchiveStorageHeader header;
    ArchiveBlocksInfo blocksInfo;
    dynamic_array<ArchiveNode> nodes{kMemFile};
    // Absolute position of the data stream's first stored byte in the file.
    uint64_t dataStart = 0;
    // False only for a legacy web archive, whose directory lies inside its compressed data.
    bool directoryComplete = false;
    // Legacy web archives carry kHiddenLzmaSizeField, which the stored reads skip.
    bool hideLzmaSize = false;
};

// The file is open; archiveStart is the archive's offset in it. Returns an ArchiveParseResult.
int ParseArchiveStorage(FileAccessor& file, uint64_t archiveStart, ArchiveStorageLayout& layout);

// A u32 count, then per entry the path, a u32 offset and a u32 size. Nodes are appended.
bool ParseLegacyDirectory(ArchiveByteReader& reader, dynamic_array<ArchiveNode>& nodes);
