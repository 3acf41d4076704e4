#pragma once
// Copies, fills and mipmap generation; each moves the bytes when it is encoded (the stand-in's
// command buffers run in encoding order), and is recorded.
#include "Platform/Metal/MTLCommandEncoder.h"
#include "Platform/Metal/MTLTexture.h"

class MTLBuffer;

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
  public:
    using MTLCommandEncoder::MTLCommandEncoder;

    void copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, MTLBuffer* destination, uint64_t destinationOffset,
                        uint64_t size);
    // Recorded with source and destination slice and level, source x, y, width, height, destination x, y.
    void copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLTexture* destination, uint64_t destinationSlice,
                         uint64_t destinationLevel, MTLOrigin destinationOrigin);
    void copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, uint64_t sourceBytesPerRow,
                        uint64_t sourceBytesPerImage, MTLSize sourceSize, MTLTexture* destination,
                        uint64_t destinationSlice, uint64_t destinationLevel, MTLOrigin destinationOrigin);
    void copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLBuffer* destination, uint64_t destinationOffset,
                         uint64_t destinationBytesPerRow, uint64_t destinationBytesPerImage);
    void fillBuffer(MTLBuffer* buffer, MTLRange range, uint8_t value);
    // Box-filters each level from the one above, for every slice.
    void generateMipmapsForTexture(MTLTexture* texture);
};
