/*
 * Copies bytes between buffers and textures, fills buffers and builds mipmap levels on CPU memory,
 * during the call itself. Each encoder method first passes its name and arguments to Record and
 * stops if that returns false. It then checks its arguments and, if they do not fit, reports a
 * validation error and moves nothing. RowsOf turns a texture region into rows of blocks, so the
 * same loops serve plain and block formats: plane by plane, then row by row. Those loops test no
 * bounds themselves, so the checks must stay ahead of them.
 */
#include "Platform/Metal/MTLBlitCommandEncoder.h"

#include "Platform/Metal/MTLBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
// Tests the offset before subtracting, so `length - offset` cannot wrap, and avoids `offset +
// size`, which could. With a length of 16, offset 12 and size 4 pass (4 <= 4) while size 5 fails.
// An empty range at the very end (offset 16, size 0) passes. Null fails, so callers may use the
// buffer after a true result.
bool InsideBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t size)
{
    return buffer != nullptr && offset <= buffer->length() && size <= buffer->length() - offset;
}

// Rows of blocks of a region, and the byte offset of its first block in a level image.
struct RegionRows
{
    uint64_t rows;
    // The bytes copied per row; levelRowBytes is the step from one row of the level to the next,
    // so the two differ when a region is narrower than its level.
    uint64_t rowBytes;
    uint64_t levelRowBytes;
    uint64_t firstByte;
};

// The divisions drop remainders, so the origin is expected on a block boundary. With 4x4 blocks of
// 8 bytes, a level row of 32 bytes and an origin of (8, 4), firstByte is 4 / 4 * 32 + 8 / 4 * 8 =
// 48. origin.z plays no part here: callers choose the plane through SampleImage.
RegionRows RowsOf(const MTLTexture& texture, uint64_t level, MTLOrigin origin, MTLSize size)
{
    const MTLPixelFormatLayout layout = MTLPixelFormatGetLayout(texture.pixelFormat());
    RegionRows rows;
    // Rounds up so that a partly covered last row of blocks counts: a height of 10 with blocks 4
    // high gives 13 / 4 = 3 rows. The minimum of 1 keeps `rows - 1` in BufferHoldsRegion from
    // wrapping.
    rows.rows = std::max<uint64_t>(1, (size.height + layout.blockHeight - 1) / layout.blockHeight);
    rows.rowBytes = MTLPixelFormatRowBytes(texture.pixelFormat(), static_cast<uint32_t>(size.width));
    rows.levelRowBytes =
        MTLPixelFormatRowBytes(texture.pixelFormat(), static_cast<uint32_t>(texture.LevelWidth(level)));
    rows.firstByte =
        origin.y / layout.blockHeight * rows.levelRowBytes + origin.x / layout.blockWidth * layout.bytesPerBlock;
    return rows;
}

// Whether a buffer holds every row of a region laid out from `offset` with the given row and
// image strides (the last row needs only its own bytes).
bool BufferHoldsRegion(MTLBuffer* buffer, uint64_t offset, const RegionRows& rows, uint64_t bytesPerRow,
                       uint64_t bytesPerImage, uint64_t depth)
{
    if (buffer == nullptr)
        return false;
    // Without depth the copy loops do not run, so no bytes are needed; going on would wrap `depth
    // - 1`.
    if (depth == 0)
        return true;
    const uint64_t length = buffer->length();
    const uint64_t lastImage = depth - 1;
    const uint64_t lastRow = rows.rows - 1;
    // Dividing first proves that each product below is at most `length`, so neither the
    // multiplications nor their sum can wrap. A zero stride is let through because it adds nothing
    // to the start of the last row, and must not reach the division.
    if ((bytesPerImage != 0 && lastImage > length / bytesPerImage) ||
        (bytesPerRow != 0 && lastRow > length / bytesPerRow))
        return false;
    // For 2 images 256 bytes apart, each with 3 rows 64 bytes apart, the last row starts at 1 *
    // 256 + 2 * 64 = 384. With 32 bytes per row the region needs 416 bytes after `offset`, not
    // 512.
    const uint64_t lastRowStart = lastImage * bytesPerImage + lastRow * bytesPerRow;
    // The first InsideBuffer call establishes that `offset + lastRowStart` lies within the buffer,
    // so the sum given to the second call cannot wrap.
    return lastRowStart <= length && InsideBuffer(buffer, offset, lastRowStart) &&
           InsideBuffer(buffer, offset + lastRowStart, rows.rowBytes);
}

// A value of 6 with a block of 4 becomes 9 / 4 * 4 = 8. A block of 0 or 1 leaves the value as it
// is, which also keeps 0 out of the division.
uint64_t RoundUpToBlock(uint64_t value, uint32_t block)
{
    return block > 1 ? (value + block - 1) / block * block : value;
}

// Regions of block formats may run to the end of the level's last block.
bool InsideTexture(const MTLTexture* texture, uint64_t slice, uint64_t level, MTLOrigin origin, MTLSize size)
{
    // Callers rely on this test: they dereference the texture, or pass it to RowsOf, only after
    // InsideTexture has returned true.
    if (texture == nullptr)
        return false;
    const MTLPixelFormatLayout layout = MTLPixelFormatGetLayout(texture->pixelFormat());
    // The level is checked first because the size queries after it take that level as an argument.
    // Depth is not rounded, since blocks span only width and height here. Multisampled textures
    // are refused: the copies read and write a single image per plane.
    return level < texture->mipmapLevelCount() && slice < texture->SliceCount() &&
           origin.x + size.width <= RoundUpToBlock(texture->LevelWidth(level), layout.blockWidth) &&
           origin.y + size.height <= RoundUpToBlock(texture->LevelHeight(level), layout.blockHeight) &&
           origin.z + size.depth <= texture->LevelDepth(level) && texture->sampleCount() == 1;
}
} // namespace

void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, MTLBuffer* destination,
                                           uint64_t destinationOffset, uint64_t size)
{
    if (!Record(
            "copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:",
            {static_cast<int64_t>(sourceOffset), static_cast<int64_t>(destinationOffset), static_cast<int64_t>(size)},
            {source, destination}))
        return;
    if (!InsideBuffer(source, sourceOffset, size) || !InsideBuffer(destination, destinationOffset, size))
    {
        MetalReportValidationError("copyFromBuffer: range outside a buffer");
        return;
    }
    // memmove rather than memcpy, because source and destination may be the same buffer with
    // overlapping ranges.
    std::memmove(static_cast<uint8_t*>(destination->contents()) + destinationOffset,
                 static_cast<uint8_t*>(source->contents()) + sourceOffset, size);
}

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize, MTLTexture* destination,
                                            uint64_t destinationSlice, uint64_t destinationLevel,
                                            MTLOrigin destinationOrigin)
{
    if (!Record("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
                "destinationLevel:destinationOrigin:",
                {static_cast<int64_t>(sourceSlice), static_cast<int64_t>(sourceLevel),
                 static_cast<int64_t>(destinationSlice), static_cast<int64_t>(destinationLevel),
                 static_cast<int64_t>(sourceOrigin.x), static_cast<int64_t>(sourceOrigin.y),
                 static_cast<int64_t>(sourceSize.width), static_cast<int64_t>(sourceSize.height),
                 static_cast<int64_t>(destinationOrigin.x), static_cast<int64_t>(destinationOrigin.y)},
                {source, destination}))
        return;
    // Bytes are copied without conversion, so the pixel formats may differ as long as their blocks
    // have equal size. The null tests inside InsideTexture come before the two pixelFormat calls
    // and guard them.
    if (!InsideTexture(source, sourceSlice, sourceLevel, sourceOrigin, sourceSize) ||
        !InsideTexture(destination, destinationSlice, destinationLevel, destinationOrigin, sourceSize) ||
        MTLPixelFormatGetLayout(source->pixelFormat()).bytesPerBlock !=
            MTLPixelFormatGetLayout(destination->pixelFormat()).bytesPerBlock)
    {
        MetalReportValidationError("copyFromTexture: region outside a texture or formats differ");
        return;
    }
    // Row count and row length are taken from the source; the destination supplies only its own
    // first byte and row step, as its level may be wider or narrower.
    const RegionRows from = RowsOf(*source, sourceLevel, sourceOrigin, sourceSize);
    const RegionRows to = RowsOf(*destination, destinationLevel, destinationOrigin, sourceSize);
    for (uint64_t z = 0; z < sourceSize.depth; ++z)
    {
        const uint8_t* sourcePlane = source->SampleImage(sourceLevel, sourceSlice, sourceOrigin.z + z, 0);
        uint8_t* destinationPlane =
            destination->SampleImage(destinationLevel, destinationSlice, destinationOrigin.z + z, 0);
        for (uint64_t row = 0; row < from.rows; ++row)
            std::memmove(destinationPlane + to.firstByte + row * to.levelRowBytes,
                         sourcePlane + from.firstByte + row * from.levelRowBytes, from.rowBytes);
    }
}

// The strides describe the buffer side only; rows on the texture side are spaced by the level's
// own row size.
void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, uint64_t sourceBytesPerRow,
                                           uint64_t sourceBytesPerImage, MTLSize sourceSize, MTLTexture* destination,
                                           uint64_t destinationSlice, uint64_t destinationLevel,
                                           MTLOrigin destinationOrigin)
{
    if (!Record("copyFromBuffer:sourceOffset:sourceBytesPerRow:sourceBytesPerImage:sourceSize:toTexture:"
                "destinationSlice:destinationLevel:destinationOrigin:",
                {static_cast<int64_t>(sourceOffset), static_cast<int64_t>(destinationSlice),
                 static_cast<int64_t>(destinationLevel)},
                {source, destination}))
        return;
    // Every row is checked before any is copied: a region the buffer does not hold copies nothing.
    if (!InsideTexture(destination, destinationSlice, destinationLevel, destinationOrigin, sourceSize) ||
        !BufferHoldsRegion(source, sourceOffset, RowsOf(*destination, destinationLevel, destinationOrigin, sourceSize),
                           sourceBytesPerRow, sourceBytesPerImage, sourceSize.depth))
    {
        // InsideTexture ran first in the condition, so RowsOf was given a destination that is not
        // null and a level that exists.
        MetalReportValidationError("copyFromBuffer:toTexture: region outside the buffer or the texture");
        return;
    }
    const RegionRows to = RowsOf(*destination, destinationLevel, destinationOrigin, sourceSize);
    for (uint64_t z = 0; z < sourceSize.depth; ++z)
    {
        uint8_t* plane = destination->SampleImage(destinationLevel, destinationSlice, destinationOrigin.z + z, 0);
        // Start of image z in the buffer. With an offset of 16 and 256 bytes per image, image 1
        // starts at 272; each row then adds sourceBytesPerRow.
        const uint8_t* from = static_cast<uint8_t*>(source->contents()) + sourceOffset + z * sourceBytesPerImage;
        for (uint64_t row = 0; row < to.rows; ++row)
            std::memcpy(plane + to.firstByte + row * to.levelRowBytes, from + row * sourceBytesPerRow, to.rowBytes);
    }
}

// Mirrors the buffer-to-texture copy, but checks in two steps, so a bad texture region and a
// buffer that is too small are reported with different messages.
void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize, MTLBuffer* destination,
                                            uint64_t destinationOffset, uint64_t destinationBytesPerRow,
                                            uint64_t destinationBytesPerImage)
{
    if (!Record("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toBuffer:destinationOffset:"
                "destinationBytesPerRow:destinationBytesPerImage:",
                {static_cast<int64_t>(sourceSlice), static_cast<int64_t>(sourceLevel),
                 static_cast<int64_t>(destinationOffset)},
                {source, destination}))
        return;
    if (!InsideTexture(source, sourceSlice, sourceLevel, sourceOrigin, sourceSize) || destination == nullptr)
    {
        MetalReportValidationError("copyFromTexture:toBuffer: region outside the texture");
        return;
    }
    // Must follow the texture check, because RowsOf dereferences the source and asks for the size
    // of the level.
    const RegionRows from = RowsOf(*source, sourceLevel, sourceOrigin, sourceSize);
    if (!BufferHoldsRegion(destination, destinationOffset, from, destinationBytesPerRow, destinationBytesPerImage,
                           sourceSize.depth))
    {
        MetalReportValidationError("copyFromTexture:toBuffer: range outside the buffer");
        return;
    }
    for (uint64_t z = 0; z < sourceSize.depth; ++z)
    {
        const uint8_t* plane = source->SampleImage(sourceLevel, sourceSlice, sourceOrigin.z + z, 0);
        for (uint64_t row = 0; row < from.rows; ++row)
        {
            // With an offset of 16, 256 bytes per image and 64 per row, row 2 of image 1 lands at
            // 16 + 256 + 128 = 400. Bytes between the end of a row and the next stride are left
            // untouched.
            const uint64_t offset = destinationOffset + z * destinationBytesPerImage + row * destinationBytesPerRow;
            std::memcpy(static_cast<uint8_t*>(destination->contents()) + offset,
                        plane + from.firstByte + row * from.levelRowBytes, from.rowBytes);
        }
    }
}

void MTLBlitCommandEncoder::fillBuffer(MTLBuffer* buffer, MTLRange range, uint8_t value)
{
    if (!Record("fillBuffer:range:value:",
                {static_cast<int64_t>(range.location), static_cast<int64_t>(range.length), value}, {buffer}))
        return;
    // An empty range is accepted if its location is not past the end, and then sets nothing.
    if (!InsideBuffer(buffer, range.location, range.length))
    {
        MetalReportValidationError("fillBuffer: range outside the buffer");
        return;
    }
    std::memset(static_cast<uint8_t*>(buffer->contents()) + range.location, value, range.length);
}

void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture* texture)
{
    // Record comes first in the condition, so a call with a null texture still reaches it before
    // returning without a validation error.
    if (!Record("generateMipmapsForTexture:", {}, {texture}) || texture == nullptr)
        return;
    const MTLPixelFormat format = texture->pixelFormat();
    const uint32_t texelBytes = MTLPixelFormatGetLayout(format).bytesPerBlock;
    // The filter addresses single texels as `index * texelBytes`, which has no meaning when a
    // block covers several texels.
    if (MTLPixelFormatGetLayout(format).blockWidth != 1 || texture->sampleCount() != 1)
    {
        MetalReportValidationError("generateMipmapsForTexture: format cannot be filtered");
        return;
    }
    // Levels must be built in rising order, as each one reads the level before it, which this loop
    // has just written. Level 0 is only read.
    for (uint64_t slice = 0; slice < texture->SliceCount(); ++slice)
        for (uint64_t level = 1; level < texture->mipmapLevelCount(); ++level)
        {
            const uint64_t width = texture->LevelWidth(level), height = texture->LevelHeight(level);
            const uint64_t parentWidth = texture->LevelWidth(level - 1), parentHeight = texture->LevelHeight(level - 1);
            for (uint64_t z = 0; z < texture->LevelDepth(level); ++z)
            {
                // Plane z reads parent plane 2 * z, clamped to the last one, and the averaging
                // stays within that plane. For an array or a 2D level of depth 1 this is plane 0.
                const uint8_t* parent =
                    texture->SampleImage(level - 1, slice, std::min(2 * z, texture->LevelDepth(level - 1) - 1), 0);
                uint8_t* child = texture->SampleImage(level, slice, z, 0);
                for (uint64_t y = 0; y < height; ++y)
                    for (uint64_t x = 0; x < width; ++x)
                    {
                        float sum[4] = {0, 0, 0, 0};
                        for (uint64_t dy = 0; dy < 2; ++dy)
                            for (uint64_t dx = 0; dx < 2; ++dx)
                            {
                                // The clamp matters once a parent side is down to 1 texel: x = 0,
                                // dx = 1 would give column 1, and becomes column 0. That column
                                // then counts twice, so the four weights still add up to 1. For a
                                // 1x2 parent holding 10 and 30 the result is 2 * 2.5 + 2 * 7.5 =
                                // 20.
                                const uint64_t px = std::min(2 * x + dx, parentWidth - 1);
                                const uint64_t py = std::min(2 * y + dy, parentHeight - 1);
                                float value[4];
                                // Averages decoded channel values instead of raw bytes, so formats
                                // whose channels are not whole bytes can be filtered too.
                                MTLPixelFormatDecode(format, parent + (py * parentWidth + px) * texelBytes, value);
                                for (int32_t c = 0; c < 4; ++c)
                                    sum[c] += value[c] * 0.25f;
                            }
                        MTLPixelFormatEncode(format, sum, child + (y * width + x) * texelBytes);
                    }
            }
        }
}
