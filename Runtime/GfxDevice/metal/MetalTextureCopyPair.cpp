/*
 * Turns two texture ids into a pair of textures that a copy can work on. Resolve starts from an
 * empty pair, looks up both records, takes the counts the two textures share and, when their pixel
 * formats differ, either swaps the destination for a view or marks the pair as unfit for a blit.
 * The valid flag is set last, so an early return may leave other fields filled, and callers have
 * to test valid first.
 */
#include "Runtime/GfxDevice/metal/MetalTextureCopyPair.h"

#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"

#include <algorithm>

int32_t MetalTextureSliceCount(const MTLTexture& texture)
{
    switch (texture.textureType())
    {
    case MTLTextureType1DArray:
    case MTLTextureType2DArray: return static_cast<int32_t>(texture.arrayLength());
    case MTLTextureTypeCube: return 6;
    default: return 1;
    }
}

void TextureCopyPair::Resolve(TextureID sourceId, TextureID destinationId, bool forceView, bool deviceHasTextureViews)
{
    *this = TextureCopyPair{};
    const MetalTextureRecord* from = GetMetalTextureRecord(sourceId);
    const MetalTextureRecord* to = GetMetalTextureRecord(destinationId);
    if (from == nullptr || to == nullptr)
        return;
    source = MetalRef<MTLTexture>(from->resolveTexture != nullptr ? from->resolveTexture : from->texture);
    destination = MetalRef<MTLTexture>(to->texture);
    if (!source || !destination)
        return;
    sliceCount = MetalTextureSliceCount(*source);
    const int32_t destinationSlices = MetalTextureSliceCount(*destination);
    // The smaller level count wins: 10 source levels and 7 destination levels give 7, and a view
    // made below covers just those.
    mipCount = std::max(static_cast<int32_t>(std::min(source->mipmapLevelCount(), destination->mipmapLevelCount())), 0);
    blitCompatible = true;
    if (source->pixelFormat() != destination->pixelFormat())
    {
        // A destination whose format a copy draw can render to keeps its own format unless the
        // view is forced; the pair is then still valid, with blitCompatible false.
        if (!IsMetalFormatCopyRenderable(destination->pixelFormat()) || forceView)
        {
            // A view cannot give the destination slices it does not have.
            if (destinationSlices < sliceCount)
                return;
            destination =
                deviceHasTextureViews
                    ? destination->newTextureViewWithPixelFormat(source->pixelFormat(), destination->textureType(),
                                                                 MTLRange{0, static_cast<uint64_t>(mipCount)},
                                                                 MTLRange{0, static_cast<uint64_t>(destinationSlices)})
                    : destination->newTextureViewWithPixelFormat(source->pixelFormat());
            if (!destination)
                return;
        }
        else
            blitCompatible = false;
    }
    // Taken from the source, whose format the destination shares whenever a blit is possible.
    copyGranularity = static_cast<int32_t>(MetalFormatBlockWidth(source->pixelFormat()));
    valid = true;
}
