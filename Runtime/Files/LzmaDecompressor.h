#pragma once
// LZMA decoding of a 5-byte properties header followed by a raw stream (no size field), in
// one call or incrementally in windows.
#include "Runtime/Files/ArchiveCompression.h"
#include "Runtime/Files/Decompressor.h"

class LzmaDecompressor : public IDecompressor
{
  public:
    static constexpr uint64_t kPropertiesSize = 5;

    int GetCompressionType() const override { return kArchiveCompressionLzma; }
    // The stream may end without an end mark: a destination shorter than the stream is filled
    // and succeeds. After a failure both sizes are left as they were.
    bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) override;
    bool CreateStreamState(void** state) override;
    void DestroyStreamState(void* state) override;
    // The first call of a stream reads the properties and counts them as consumed.
    bool DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                          uint64_t& destinationSize, bool isFinal) override;
};
