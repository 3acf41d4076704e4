#pragma once
// One small interface over the block decoders of archives and compressed shader blobs, one
// implementation per compression code. Decoders write straight into the caller's buffer.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

class IDecompressor
{
  public:
    virtual ~IDecompressor() = default;

    // kArchiveCompressionLzma or kArchiveCompressionLz4.
    virtual int GetCompressionType() const = 0;

    // Decodes one complete stream. On entry the sizes are the bytes available; on success they
    // are the bytes consumed and produced.
    virtual bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) = 0;

    // Incremental decoding. A null *state gets a new state; an existing one is reset to start a
    // new stream. The state belongs to this decompressor and is released through it.
    virtual bool CreateStreamState(void** state) = 0;
    virtual void DestroyStreamState(void* state) = 0;
    // Decodes what the source allows into at most destinationSize bytes and reports the bytes
    // consumed and produced. isFinal says the destination reaches the end of the stream.
    virtual bool DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                                  uint64_t& destinationSize, bool isFinal) = 0;
};

// Code 0 (stored) needs no decoder and answers null, as does an unsupported code (after an
// error). The caller destroys the decompressor under the same label.
IDecompressor* CreateDecompressor(int compressionCode, MemLabelId label);
