/*
 * Answers the Metal device's format questions from two constant tables and a few switches, with no
 * mutable state, so calls need no locking. Texture format codes have gaps and are found by
 * searching a list, while render-texture codes index their table directly. Both tables pair a
 * linear format with an sRGB one and repeat the linear format where Metal has no sRGB variant. The
 * later functions take the resulting Metal format and tell what can be done with it.
 */
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

#include <array>

namespace
{
// One engine code with its Metal format for each colour space. A nonzero dataFormat means the
// pixels must be converted before upload: codes 3, 5 and 8 become RGBA8Unorm with data supplied as
// format 4, and code 2 becomes ABGR4Unorm with data supplied as format 13.
struct TextureFormatEntry
{
    int32_t format;
    MTLPixelFormat linear;
    MTLPixelFormat sRGB;
    int32_t dataFormat; // 0: the format itself
};

// The first match wins, so a second entry for a code would never be reached. Several codes share a
// Metal format, for example 48 to 53 and 54 to 59 use the same six ASTC formats, so a Metal format
// does not lead back to a single engine code.
constexpr TextureFormatEntry kTextureFormats[] = {
    {1, MTLPixelFormatA8Unorm, MTLPixelFormatA8Unorm, 0},
    {2, MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm, 13},
    {3, MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB, 4},
    {4, MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB, 0},
    {5, MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB, 4},
    {6, MTLPixelFormatRGBA32Float, MTLPixelFormatRGBA32Float, 0},
    {7, MTLPixelFormatB5G6R5Unorm, MTLPixelFormatB5G6R5Unorm, 0},
    {8, MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB, 4},
    {9, MTLPixelFormatR16Unorm, MTLPixelFormatR16Unorm, 0},
    {13, MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm, 0},
    {14, MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB, 0},
    {15, MTLPixelFormatR16Float, MTLPixelFormatR16Float, 0},
    {16, MTLPixelFormatRG16Float, MTLPixelFormatRG16Float, 0},
    {17, MTLPixelFormatRGBA16Float, MTLPixelFormatRGBA16Float, 0},
    {18, MTLPixelFormatR32Float, MTLPixelFormatR32Float, 0},
    {19, MTLPixelFormatRG32Float, MTLPixelFormatRG32Float, 0},
    {20, MTLPixelFormatRGBA32Float, MTLPixelFormatRGBA32Float, 0},
    {21, MTLPixelFormatGBGR422, MTLPixelFormatGBGR422, 0},
    {22, MTLPixelFormatRGB9E5Float, MTLPixelFormatRGB9E5Float, 0},
    {30, MTLPixelFormatPVRTC_RGB_2BPP, MTLPixelFormatPVRTC_RGB_2BPP_sRGB, 0},
    {31, MTLPixelFormatPVRTC_RGBA_2BPP, MTLPixelFormatPVRTC_RGBA_2BPP_sRGB, 0},
    {32, MTLPixelFormatPVRTC_RGB_4BPP, MTLPixelFormatPVRTC_RGB_4BPP_sRGB, 0},
    {33, MTLPixelFormatPVRTC_RGBA_4BPP, MTLPixelFormatPVRTC_RGBA_4BPP_sRGB, 0},
    {34, MTLPixelFormatETC2_RGB8, MTLPixelFormatETC2_RGB8_sRGB, 0},
    {41, MTLPixelFormatEAC_R11Unorm, MTLPixelFormatEAC_R11Unorm, 0},
    {42, MTLPixelFormatEAC_R11Snorm, MTLPixelFormatEAC_R11Snorm, 0},
    {43, MTLPixelFormatEAC_RG11Unorm, MTLPixelFormatEAC_RG11Unorm, 0},
    {44, MTLPixelFormatEAC_RG11Snorm, MTLPixelFormatEAC_RG11Snorm, 0},
    {45, MTLPixelFormatETC2_RGB8, MTLPixelFormatETC2_RGB8_sRGB, 0},
    {46, MTLPixelFormatETC2_RGB8A1, MTLPixelFormatETC2_RGB8A1_sRGB, 0},
    {47, MTLPixelFormatEAC_RGBA8, MTLPixelFormatEAC_RGBA8_sRGB, 0},
    {48, MTLPixelFormatASTC_4x4_LDR, MTLPixelFormatASTC_4x4_sRGB, 0},
    {49, MTLPixelFormatASTC_5x5_LDR, MTLPixelFormatASTC_5x5_sRGB, 0},
    {50, MTLPixelFormatASTC_6x6_LDR, MTLPixelFormatASTC_6x6_sRGB, 0},
    {51, MTLPixelFormatASTC_8x8_LDR, MTLPixelFormatASTC_8x8_sRGB, 0},
    {52, MTLPixelFormatASTC_10x10_LDR, MTLPixelFormatASTC_10x10_sRGB, 0},
    {53, MTLPixelFormatASTC_12x12_LDR, MTLPixelFormatASTC_12x12_sRGB, 0},
    {54, MTLPixelFormatASTC_4x4_LDR, MTLPixelFormatASTC_4x4_sRGB, 0},
    {55, MTLPixelFormatASTC_5x5_LDR, MTLPixelFormatASTC_5x5_sRGB, 0},
    {56, MTLPixelFormatASTC_6x6_LDR, MTLPixelFormatASTC_6x6_sRGB, 0},
    {57, MTLPixelFormatASTC_8x8_LDR, MTLPixelFormatASTC_8x8_sRGB, 0},
    {58, MTLPixelFormatASTC_10x10_LDR, MTLPixelFormatASTC_10x10_sRGB, 0},
    {59, MTLPixelFormatASTC_12x12_LDR, MTLPixelFormatASTC_12x12_sRGB, 0},
    {62, MTLPixelFormatRG8Unorm, MTLPixelFormatRG8Unorm_sRGB, 0},
    {63, MTLPixelFormatR8Unorm, MTLPixelFormatR8Unorm_sRGB, 0},
};

// Linear and sRGB per render-texture format code 0..27.
constexpr std::array<std::array<MTLPixelFormat, 2>, 28> kRenderTextureFormats = {{
    {MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB},
    {MTLPixelFormatInvalid, MTLPixelFormatInvalid},
    {MTLPixelFormatRGBA16Float, MTLPixelFormatRGBA16Float},
    {MTLPixelFormatInvalid, MTLPixelFormatInvalid},
    {MTLPixelFormatB5G6R5Unorm, MTLPixelFormatB5G6R5Unorm},
    {MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm},
    {MTLPixelFormatA1BGR5Unorm, MTLPixelFormatA1BGR5Unorm},
    {MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB},
    {MTLPixelFormatRGB10A2Unorm, MTLPixelFormatRGB10A2Unorm},
    {MTLPixelFormatRG11B10Float, MTLPixelFormatRG11B10Float},
    {MTLPixelFormatRGBA16Unorm, MTLPixelFormatRGBA16Unorm},
    {MTLPixelFormatRGBA32Float, MTLPixelFormatRGBA32Float},
    {MTLPixelFormatRG32Float, MTLPixelFormatRG32Float},
    {MTLPixelFormatRG16Float, MTLPixelFormatRG16Float},
    {MTLPixelFormatR32Float, MTLPixelFormatR32Float},
    {MTLPixelFormatR16Float, MTLPixelFormatR16Float},
    {MTLPixelFormatR8Unorm, MTLPixelFormatR8Unorm_sRGB},
    {MTLPixelFormatRGBA32Uint, MTLPixelFormatRGBA32Uint},
    {MTLPixelFormatRG32Uint, MTLPixelFormatRG32Uint},
    {MTLPixelFormatR32Uint, MTLPixelFormatR32Uint},
    {MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB},
    {MTLPixelFormatInvalid, MTLPixelFormatInvalid},
    {MTLPixelFormatRG11B10Float, MTLPixelFormatRG11B10Float},
    {MTLPixelFormatRG16Unorm, MTLPixelFormatRG16Unorm},
    {MTLPixelFormatRGBA16Uint, MTLPixelFormatRGBA16Uint},
    {MTLPixelFormatRG8Unorm, MTLPixelFormatRG8Unorm_sRGB},
    {MTLPixelFormatBGRA10_XR, MTLPixelFormatBGRA10_XR_sRGB},
    {MTLPixelFormatBGR10_XR, MTLPixelFormatBGR10_XR_sRGB},
}};
} // namespace

MTLPixelFormat TextureFormatToMetal(TextureFormat format, bool sRGB, TextureFormat& dataFormat)
{
    // Set before the search, so an unmapped code still leaves the output defined, as the input
    // format.
    dataFormat = format;
    for (const TextureFormatEntry& entry : kTextureFormats)
        if (entry.format == format)
        {
            if (entry.dataFormat != 0)
                dataFormat = static_cast<TextureFormat>(entry.dataFormat);
            // The colour space changes only the Metal format, not dataFormat: code 3 gives data
            // format 4 either way, with RGBA8Unorm_sRGB when sRGB is asked for and RGBA8Unorm
            // otherwise.
            return sRGB ? entry.sRGB : entry.linear;
        }
    return MTLPixelFormatInvalid;
}

MTLPixelFormat RenderTextureFormatToMetal(int32_t format, bool sRGB)
{
    // The code indexes the array below, so negative values and those from 28 up are turned away
    // here. A new code must be added at the end of the table, since a row's position is its code.
    if (format < 0 || format >= static_cast<int32_t>(kRenderTextureFormats.size()))
        return MTLPixelFormatInvalid;
    // A code within range can still be unmapped: rows 1, 3 and 21 hold MTLPixelFormatInvalid, so
    // callers have to check the result in any case.
    return kRenderTextureFormats[format][sRGB ? 1 : 0];
}

MTLPixelFormat DepthPixelFormat(int32_t depthKind)
{
    // Any nonzero kind gets a depth format, so kinds 1 and 2 share the same one.
    return depthKind != 0 ? MTLPixelFormatDepth32Float : MTLPixelFormatInvalid;
}

MTLPixelFormat StencilPixelFormat(int32_t depthKind)
{
    // Stencil has a format of its own rather than one packed with depth: kind 2 gives Depth32Float
    // here above and Stencil8 from this function, while kind 1 gives no stencil format.
    return depthKind == 2 ? MTLPixelFormatStencil8 : MTLPixelFormatInvalid;
}

// Gives the width in pixels that copies work in. The ASTC test further down compares enum values
// and needs two ranges, because the sRGB and LDR formats are numbered in separate runs.
uint32_t MetalFormatBlockWidth(MTLPixelFormat format)
{
    switch (format)
    {
    // The PVRTC results are twice the width of one block, 16 for 8-pixel blocks at 2 bits per
    // pixel and 8 for 4-pixel blocks at 4 bits, so they cannot be swapped for the layout's own
    // block width.
    case MTLPixelFormatPVRTC_RGB_2BPP:
    case MTLPixelFormatPVRTC_RGB_2BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_2BPP:
    case MTLPixelFormatPVRTC_RGBA_2BPP_sRGB: return 16;
    case MTLPixelFormatPVRTC_RGB_4BPP:
    case MTLPixelFormatPVRTC_RGB_4BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_4BPP:
    case MTLPixelFormatPVRTC_RGBA_4BPP_sRGB: return 8;
    case MTLPixelFormatEAC_R11Unorm:
    case MTLPixelFormatEAC_R11Snorm:
    case MTLPixelFormatEAC_RG11Unorm:
    case MTLPixelFormatEAC_RG11Snorm:
    case MTLPixelFormatEAC_RGBA8:
    case MTLPixelFormatEAC_RGBA8_sRGB:
    case MTLPixelFormatETC2_RGB8:
    case MTLPixelFormatETC2_RGB8_sRGB:
    case MTLPixelFormatETC2_RGB8A1:
    case MTLPixelFormatETC2_RGB8A1_sRGB: return 4;
    default: break;
    }
    // ASTC blocks are square: their edge.
    if ((format >= MTLPixelFormatASTC_4x4_sRGB && format <= MTLPixelFormatASTC_12x12_sRGB) ||
        (format >= MTLPixelFormatASTC_4x4_LDR && format <= MTLPixelFormatASTC_12x12_LDR))
        return MTLPixelFormatGetLayout(format).blockWidth;
    // A width of 1 leaves any pixel position or size unchanged when it is rounded to whole blocks.
    return 1;
}

bool IsMetalFormatBlendable(MTLPixelFormat format)
{
    // The cases are raw MTLPixelFormat values. A format not listed counts as not blendable, so a
    // format newly added to the tables above also needs a case here if pipelines are to blend into
    // it.
    switch (static_cast<uint32_t>(format))
    {
    case 10:
    case 11:
    case 20:
    case 25:
    case 30:
    case 31:
    case 40:
    case 41:
    case 42:
    case 55:
    case 60:
    case 65:
    case 70:
    case 71:
    case 80:
    case 81:
    case 90:
    case 92:
    case 93:
    case 105:
    case 110:
    case 115:
    case 552:
    case 554: return true;
    default: return false;
    }
}

bool IsMetalFormatCopyRenderable(MTLPixelFormat format)
{
    const uint32_t value = static_cast<uint32_t>(format);
    // Builds on the blendable list, so a case added there is accepted here too. The four extra
    // values can be written but not blended: 125 is true here and false in IsMetalFormatBlendable.
    return IsMetalFormatBlendable(format) || value == 53 || value == 103 || value == 123 || value == 125;
}

bool IsMetalFormatPVRTC(MTLPixelFormat format)
{
    const uint32_t value = static_cast<uint32_t>(format);
    // Both ends are included, which makes eight values, one for each PVRTC case in
    // MetalFormatBlockWidth.
    return value >= 160 && value <= 167;
}

TextureFormat MetalReadbackFormat(MTLPixelFormat format)
{
    // The result carries no colour space: 70 and 71 give the same format, so a caller that cares
    // must look at the Metal format itself.
    switch (static_cast<uint32_t>(format))
    {
    case 70:
    case 71: return kTexFormatRGBA32;
    case 115: return kTexFormatRGBAHalf;
    case 125: return kTexFormatRGBAFloat;
    // The fallback gives no sign that a format was not listed, so the result alone does not prove
    // that the pixels are BGRA.
    default: return kTexFormatBGRA32;
    }
}
