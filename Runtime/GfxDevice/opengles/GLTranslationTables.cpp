/*
 * Translates small integer codes into GL enums, and GL internal formats back into format numbers.
 * A code is the index of a row in a constant table, so the order of the rows is part of the
 * contract with the callers, and a row put in the middle shifts the meaning of those after it. The
 * enum getters go through one bounds-checked lookup that answers 0 outside the table; the format
 * search and the level versions have fallbacks of their own.
 */
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"

#include <cstddef>

namespace
{
// The sign is tested before the cast, because -1 as size_t would be a huge index. The 0 for a miss
// is also a real value in some tables, such as GL_ZERO, GL_NONE and GL_POINTS, so it does not
// always mean an unknown code.
template <typename T, size_t N> T Lookup(const T (&table)[N], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : T(0);
}

// For example, 5 gives GL_SRC_ALPHA and 10 gives GL_ONE_MINUS_SRC_ALPHA, the usual pair for
// transparency.
const GLenum kBlendFactors[] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_SRC_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
    GL_ONE_MINUS_SRC_ALPHA,
};

// Three ranges share this index: 0 to 4 are blend equations, 5 to 20 are logic operations, which
// GL takes through glLogicOp instead of glBlendEquation, and 21 to 35 are the advanced equations
// of KHR_blend_equation_advanced. A caller has to tell the ranges apart before using the result.
const GLenum kBlendOperations[] = {
    GL_FUNC_ADD,
    GL_FUNC_SUBTRACT,
    GL_FUNC_REVERSE_SUBTRACT,
    GL_MIN,
    GL_MAX,
    GL_CLEAR,
    GL_SET,
    GL_COPY,
    GL_COPY_INVERTED,
    GL_NOOP,
    GL_INVERT,
    GL_AND,
    GL_NAND,
    GL_OR,
    GL_NOR,
    GL_XOR,
    GL_EQUIV,
    GL_AND_REVERSE,
    GL_AND_INVERTED,
    GL_OR_REVERSE,
    GL_OR_INVERTED,
    GL_MULTIPLY_KHR,
    GL_SCREEN_KHR,
    GL_OVERLAY_KHR,
    GL_DARKEN_KHR,
    GL_LIGHTEN_KHR,
    GL_COLORDODGE_KHR,
    GL_COLORBURN_KHR,
    GL_HARDLIGHT_KHR,
    GL_SOFTLIGHT_KHR,
    GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR,
    GL_HSL_HUE_KHR,
    GL_HSL_SATURATION_KHR,
    GL_HSL_COLOR_KHR,
    GL_HSL_LUMINOSITY_KHR,
};

// Both ends are GL_ALWAYS, so code 0 lets everything pass just as 8 does; 1 to 7 run from GL_NEVER
// to GL_GEQUAL in GL's own order.
const GLenum kCompareFunctions[] = {
    GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};

const GLenum kStencilOperations[] = {
    GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP,
};

// Code 2 has no GL mode and gives 0, which is also the value of GL_POINTS at 5.
const GLenum kDrawModes[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};

const GLenum kShaderTypes[] = {
    GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER,
};

const GLbitfield kBlitMasks[] = {
    GL_COLOR_BUFFER_BIT,
    GL_DEPTH_BUFFER_BIT,
    GL_STENCIL_BUFFER_BIT,
    GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
};

// From 3 on, the selector is the colour attachment plus 3, so 10 reads attachment 7.
const GLenum kReadBuffers[] = {
    GL_NONE,
    GL_NONE,
    GL_BACK,
    GL_COLOR_ATTACHMENT0,
    GL_COLOR_ATTACHMENT1,
    GL_COLOR_ATTACHMENT2,
    GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4,
    GL_COLOR_ATTACHMENT5,
    GL_COLOR_ATTACHMENT6,
    GL_COLOR_ATTACHMENT7,
};

const GLenum kWrapModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE};
// Magnification never uses mipmaps, so 1 and 2 are both GL_LINEAR; they differ only in the
// mipmapped minification table below, where 2 also blends between two levels.
const GLenum kMagFilters[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kMinFiltersWithoutMipmaps[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kMinFiltersWithMipmaps[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
const GLenum kSwizzleComponents[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
const GLenum kSRGBDecodes[] = {GL_SKIP_DECODE_EXT, GL_DECODE_EXT};

const GLenum kBufferTargets[] = {
    GL_ELEMENT_ARRAY_BUFFER,     GL_ARRAY_BUFFER,          GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,  GL_UNIFORM_BUFFER,    GL_TRANSFORM_FEEDBACK_BUFFER,
    GL_SHADER_STORAGE_BUFFER,    GL_ATOMIC_COUNTER_BUFFER,
};

const GLenum kEnableCapabilities[] = {
    GL_BLEND,
    GL_CULL_FACE,
    GL_DEBUG_OUTPUT,
    GL_DEBUG_OUTPUT_SYNCHRONOUS,
    GL_DEPTH_TEST,
    GL_DITHER,
    GL_FRAMEBUFFER_SRGB,
    GL_LINE_SMOOTH,
    GL_MULTISAMPLE,
    GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS,
    GL_PROGRAM_POINT_SIZE,
    GL_DEPTH_CLAMP,
};
// Catches a row added or dropped on one side only; two swapped rows would still compile.
static_assert(sizeof(kEnableCapabilities) / sizeof(kEnableCapabilities[0]) == kGLEnableCapabilityCount);

// Indexed by GLContextLevel. Row 0 is all zeros, the same answer as for a level out of range, and
// rows 3 and 4 are both version 3.1.
const GLLevelVersionInfo kLevelVersions[] = {
    {0, 0, 0},        {2, 0, 0xE3},     {3, 0, 0xEEB},    {3, 1, 0x10CEEB}, {3, 1, 0x10CEEB},
    {3, 2, 0x1EFF},   {3, 3, 0x1EFF},   {4, 0, 0x1EFF},   {4, 1, 0x133EFF}, {4, 2, 0x133EFF},
    {4, 3, 0x13FEFF}, {4, 4, 0x13FEFF}, {4, 5, 0x13FEFF},
};
static_assert(sizeof(kLevelVersions) / sizeof(kLevelVersions[0]) == kGLContextLevelGL45 + 1);

struct InternalFormatRow
{
    GLenum internalFormat;
    int32_t format;
};

// Several GL formats may share a number, as GL_ETC1_RGB8_OES and GL_COMPRESSED_RGB8_ETC2 do with
// 118, so the mapping cannot be reversed. In the ASTC rows the odd numbers are sRGB and the even
// ones linear: 131 and 132 are both 6x6.
const InternalFormatRow kFormatsOfInternalFormats[] = {
    {GL_R8, 5},
    {GL_RG8, 6},
    {GL_RGB8, 7},
    {GL_SRGB8, 3},
    {GL_SRGB_ALPHA, 4},
    {GL_SRGB8_ALPHA8, 4},
    {GL_R16, 21},
    {GL_RG16, 22},
    {GL_RGB16, 23},
    {GL_RGBA16, 24},
    {GL_R16F, 45},
    {GL_RG16F, 46},
    {GL_RGB16F, 47},
    {GL_RGBA16F, 48},
    {GL_R32F, 49},
    {GL_RG32F, 50},
    {GL_RGB32F, 51},
    {GL_RGBA32F, 52},
    {GL_RGB10_A2, 53},
    {GL_RGB9_E5, 56},
    {GL_R11F_G11F_B10F, 57},
    {GL_ALPHA, 58},
    {GL_ALPHA8, 58},
    {GL_ALPHA16, 59},
    {GL_BGRA8_EXT, 63},
    {GL_RGBA4, 78},
    {GL_RGB565, 80},
    {GL_RGB5_A1, 82},
    {GL_DEPTH_COMPONENT16, 88},
    {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 88},
    {GL_DEPTH_COMPONENT24, 89},
    {GL_DEPTH24_STENCIL8, 90},
    {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 94},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 95},
    {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 96},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 97},
    {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 98},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 99},
    {GL_COMPRESSED_RED_RGTC1, 100},
    {GL_COMPRESSED_RG_RGTC2, 102},
    {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 104},
    {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 105},
    {GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 106},
    {GL_COMPRESSED_RGBA_BPTC_UNORM, 107},
    {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 108},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 109},
    {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 110},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 111},
    {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 112},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 113},
    {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 114},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 115},
    {GL_ETC1_RGB8_OES, 118},
    {GL_COMPRESSED_RGB8_ETC2, 118},
    // The forward table's rows: 120 is the RGB8 punch-through format, 122 RGBA8 with EAC alpha.
    {GL_COMPRESSED_RGBA8_ETC2_EAC, 122},
    {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 120},
    {GL_COMPRESSED_R11_EAC, 123},
    {GL_COMPRESSED_SIGNED_R11_EAC, 124},
    {GL_COMPRESSED_RG11_EAC, 125},
    {GL_COMPRESSED_SIGNED_RG11_EAC, 126},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 127},
    {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 128},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 129},
    {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 130},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 131},
    {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 132},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 133},
    {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 134},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 135},
    {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 136},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 137},
    {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 138},
};

// GL_RGBA8 has no row above and gets 8 through this fallback, so an unknown internal format cannot
// be told from it.
constexpr int32_t kDefaultSurfaceFormat = 8;
} // namespace

GLenum GetBlendFactorGLES(int32_t factor) { return Lookup(kBlendFactors, factor); }
GLenum GetBlendOperationGLES(int32_t operation) { return Lookup(kBlendOperations, operation); }
GLenum GetCompareFunctionGLES(int32_t function) { return Lookup(kCompareFunctions, function); }
GLenum GetStencilOperationGLES(int32_t operation) { return Lookup(kStencilOperations, operation); }
GLenum GetDrawModeGLES(int32_t primitive) { return Lookup(kDrawModes, primitive); }
GLenum GetShaderTypeGLES(int32_t stage) { return Lookup(kShaderTypes, stage); }
GLbitfield GetBlitMaskGLES(int32_t kind) { return Lookup(kBlitMasks, kind); }
GLenum GetReadBufferGLES(int32_t selector) { return Lookup(kReadBuffers, selector); }

GLenum GetWrapModeGLES(int32_t mode, bool hasMirrorOnce)
{
    // Without the mirror-once mode, 3 falls back to 2, GL_MIRRORED_REPEAT, which agrees with it
    // for coordinates from -1 to 1.
    return Lookup(kWrapModes, mode == 3 && !hasMirrorOnce ? 2 : mode);
}

GLenum GetMagFilterGLES(int32_t mode) { return Lookup(kMagFilters, mode); }

GLenum GetMinFilterGLES(int32_t mode, bool hasMipmaps)
{
    // In GL a mipmap filter makes a texture without its full set of levels incomplete, so one
    // without mipmaps has to get the plain filters, where 1 and 2 are the same.
    return hasMipmaps ? Lookup(kMinFiltersWithMipmaps, mode) : Lookup(kMinFiltersWithoutMipmaps, mode);
}

GLenum GetSwizzleComponentGLES(int32_t component) { return Lookup(kSwizzleComponents, component); }
GLenum GetSRGBDecodeGLES(int32_t decode) { return Lookup(kSRGBDecodes, decode); }
GLenum GetBufferTargetGLES(int32_t kind) { return Lookup(kBufferTargets, kind); }
GLenum GetEnableCapabilityGLES(int32_t capability) { return Lookup(kEnableCapabilities, capability); }

int32_t GetFormatFromGLInternalFormat(GLenum internalFormat)
{
    for (const InternalFormatRow& row : kFormatsOfInternalFormats)
    {
        if (row.internalFormat == internalFormat)
            return row.format;
    }
    return kDefaultSurfaceFormat;
}

GLLevelVersionInfo GetLevelVersionInfo(int32_t level)
{
    const size_t count = sizeof(kLevelVersions) / sizeof(kLevelVersions[0]);
    return level >= 0 && static_cast<size_t>(level) < count ? kLevelVersions[level] : GLLevelVersionInfo{0, 0, 0};
}
