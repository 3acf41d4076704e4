#pragma once
// The compression codes of archive blocks and block-information sections, as stored on disk
// (the low six bits of the flags), and of the decompressors.
#include <cstdint>

enum ArchiveCompression : uint32_t
{
    kArchiveCompressionNone = 0,
    kArchiveCompressionLzma = 1,
    kArchiveCompressionLz4 = 2,
    // Written by the high-compression encoder; decoded exactly like kArchiveCompressionLz4.
    kArchiveCompressionLz4HighCompression = 3,
    kArchiveCompressionCodeCount
};
static_assert(kArchiveCompressionCodeCount == 4, "a new code needs a decompressor in CreateDecompressor");
