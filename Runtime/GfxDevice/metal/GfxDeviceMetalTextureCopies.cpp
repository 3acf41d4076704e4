// Texture-to-texture copies of the Metal device: a blit when both sides share a pixel format
// (possibly through a view of the destination), else a copy draw that converts.
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextureCopyPair.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>

namespace
{
// Halves a size once per mip but never goes below the minimum: 16 at mip 3 is 2, which a minimum
// of 4 raises to 4.
uint64_t ShiftedAtLeast(uint64_t value, int32_t mip, uint64_t minimum) { return std::max(value >> mip, minimum); }

// Compares with "at least" because a size may have been rounded up to whole blocks: a 2 by 2 level
// copied as 4 by 4 still counts as whole.
bool CoversWholeLevel(const MTLTexture& texture, int32_t mip, const MTLOrigin& origin, const MTLSize& size)
{
    return origin.x == 0 && origin.y == 0 && size.width >= texture.LevelWidth(static_cast<uint64_t>(mip)) &&
           size.height >= texture.LevelHeight(static_cast<uint64_t>(mip));
}

// On false the callers return before touching the pair's textures. Only the region copy asks for a
// forced view.
bool Resolve(TextureCopyPair& pair, TextureID source, TextureID destination, bool forceView)
{
    pair.Resolve(source, destination, forceView, GetGraphicsCaps().metal.hasTextureViews);
    return pair.valid;
}

// Width and height are raised to the block size, so a level 2 texels wide with granularity 4 gives
// 4. Depth is not rounded, and a granularity of 0 counts as 1.
MTLSize FullSize(const MTLTexture& texture, int32_t mip, int32_t granularity)
{
    const uint64_t minimum = static_cast<uint64_t>(std::max(granularity, 1));
    return {std::max(texture.LevelWidth(static_cast<uint64_t>(mip)), minimum),
            std::max(texture.LevelHeight(static_cast<uint64_t>(mip)), minimum),
            texture.LevelDepth(static_cast<uint64_t>(mip))};
}
} // namespace

// Copies all slices and mips the pair reports, starting at level 0. The size passed is that of
// level 0 without rounding; the core shrinks and rounds it for each further mip.
void GfxDeviceMetalBase::CopyTexture(TextureID source, TextureID destination)
{
    // The core receives plain pointers taken from this pair, so the pair has to stay in scope
    // until the copy call returns.
    TextureCopyPair pair;
    if (!Resolve(pair, source, destination, false))
        return;
    CopyTextureCore({pair.source.get(),
                     0,
                     0,
                     {0, 0, 0},
                     pair.destination.get(),
                     0,
                     0,
                     {0, 0, 0},
                     pair.sliceCount,
                     pair.mipCount,
                     FullSize(*pair.source, 0, 1),
                     pair.copyGranularity,
                     pair.blitCompatible});
}

// Copies one whole mip of one element. The size comes from the chosen source mip, already rounded
// up to the block granularity.
void GfxDeviceMetalBase::CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                            TextureID destination, int32_t destinationElement, int32_t destinationMip)
{
    TextureCopyPair pair;
    if (!Resolve(pair, source, destination, false))
        return;
    CopyTextureCore({pair.source.get(),
                     sourceElement,
                     sourceMip,
                     {0, 0, 0},
                     pair.destination.get(),
                     destinationElement,
                     destinationMip,
                     {0, 0, 0},
                     1,
                     1,
                     FullSize(*pair.source, sourceMip, pair.copyGranularity),
                     pair.copyGranularity,
                     pair.blitCompatible});
}

void GfxDeviceMetalBase::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                           const RectInt& sourceRect, TextureID destination, int32_t destinationElement,
                                           int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    // Must run before the casts below: as an unsigned 64-bit value, -1 would turn into a huge
    // offset. Empty rectangles are dropped here as well.
    if (sourceRect.x < 0 || sourceRect.y < 0 || sourceRect.width <= 0 || sourceRect.height <= 0 || destinationX < 0 ||
        destinationY < 0)
        return;
    TextureCopyPair pair;
    if (!Resolve(pair, source, destination, true))
        return;
    CopyTextureCore({pair.source.get(),
                     sourceElement,
                     sourceMip,
                     {static_cast<uint64_t>(sourceRect.x), static_cast<uint64_t>(sourceRect.y), 0},
                     pair.destination.get(),
                     destinationElement,
                     destinationMip,
                     {static_cast<uint64_t>(destinationX), static_cast<uint64_t>(destinationY), 0},
                     1,
                     1,
                     {static_cast<uint64_t>(sourceRect.width), static_cast<uint64_t>(sourceRect.height), 1},
                     pair.copyGranularity,
                     pair.blitCompatible});
}

// The shared end of the three copy calls: it closes the render pass, rejects partial PVRTC copies,
// limits the mip count, and then either draws or blits each element and mip.
void GfxDeviceMetalBase::CopyTextureCore(const TextureCopy& copy)
{
    if (copy.destination == nullptr || copy.source == nullptr)
        return;
    // A command buffer can have only one open encoder, so rendering ends before the blit starts.
    // Clearing the flag records that no pass is open any more.
    EndRenderEncoder();
    m_PassOpen = false;
    const bool pvrtc =
        IsMetalFormatPVRTC(copy.source->pixelFormat()) || IsMetalFormatPVRTC(copy.destination->pixelFormat());
    // Both sides are tested, because a size that covers a small source level may be just a part of
    // a larger destination level.
    if (pvrtc && (!CoversWholeLevel(*copy.source, copy.sourceMip, copy.sourceOrigin, copy.size) ||
                  !CoversWholeLevel(*copy.destination, copy.destinationMip, copy.destinationOrigin, copy.size)))
    {
        PrintToConsole("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel "
                       "format\n");
        return;
    }
    // Counts the levels left from the starting mip: 5 levels starting at mip 3 leave 2. Signed
    // arithmetic lets a start beyond the last level go to zero or below, which the check after the
    // minimum catches.
    const int32_t sourceLevels = static_cast<int32_t>(copy.source->mipmapLevelCount()) - copy.sourceMip;
    const int32_t destinationLevels = static_cast<int32_t>(copy.destination->mipmapLevelCount()) - copy.destinationMip;
    const int32_t mipCount = std::min({copy.mipCount, sourceLevels, destinationLevels});
    if (mipCount <= 0 || copy.elementCount <= 0)
        return;
    if (!copy.blitCompatible)
    {
        // Whole elements and mips, drawn with the blit program, which converts the format.
        for (int32_t e = 0; e < copy.elementCount; ++e)
            for (int32_t m = 0; m < mipCount; ++m)
                DrawTextureCopy(copy.source, copy.sourceElement + e, copy.sourceMip + m, copy.destination,
                                copy.destinationElement + e, copy.destinationMip + m);
        return;
    }
    // Without an encoder the copy is dropped.
    MetalRef<MTLBlitCommandEncoder> blit = GetBlitEncoder();
    if (!blit)
        return;
    const uint64_t granularity = static_cast<uint64_t>(std::max(copy.granularity, 1));
    for (int32_t e = 0; e < copy.elementCount; ++e)
    {
        for (int32_t m = 0; m < mipCount; ++m)
        {
            // x and y halve with each mip, so an origin of 8 becomes 4 at the next level; z stays
            // as given.
            const MTLOrigin from{copy.sourceOrigin.x >> m, copy.sourceOrigin.y >> m, copy.sourceOrigin.z};
            const MTLOrigin to{copy.destinationOrigin.x >> m, copy.destinationOrigin.y >> m, copy.destinationOrigin.z};
            // With a granularity of 4, a width of 16 runs 16, 8, 4, 4 over four mips, because
            // small levels still copy a whole block.
            const MTLSize size{ShiftedAtLeast(copy.size.width, m, granularity),
                               ShiftedAtLeast(copy.size.height, m, granularity), ShiftedAtLeast(copy.size.depth, m, 1)};
            blit->copyFromTexture(copy.source, static_cast<uint64_t>(copy.sourceElement + e),
                                  static_cast<uint64_t>(copy.sourceMip + m), from, size, copy.destination,
                                  static_cast<uint64_t>(copy.destinationElement + e),
                                  static_cast<uint64_t>(copy.destinationMip + m), to);
        }
    }
    // Ended here so that the next render, compute or blit encoder can be opened on the command
    // buffer.
    blit->endEncoding();
}
