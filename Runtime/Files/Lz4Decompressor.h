#pragma once
// LZ4 block decoding, one-shot only: the block format carries no state between calls.
#include "Runtime/Files/ArchiveCompression.h"
#include "Runtime/Files/Decompressor.h"

class Lz4Decompressor : public IDecompressor
{
  public:
    // The library counts bytes in signed 32-bit values; larger sizes are refused, not truncated.
    static constexpr uint64_t kMaxBlockSize = 2147483646;

    int GetCompressionType() const override { return kArchiveCompressionLz4; }
    // sourceSize is left as it is; destinationSize becomes the decoded count, 0 after a failure.
    bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) override;
    bool CreateStreamState(void** state) override { return false; }
    void DestroyStreamState(void* state) override {}
    bool DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                          uint64_t& destinationSize, bool isFinal) override
    {
        return false;
    }
};
