/*
 * Builds the lookup tables that turn engine numbers for texture formats, vertex formats, label
 * kinds and framebuffer targets into GL enums for the current context. Build fills them from the
 * capability record and context level, and the getters then only read. The tables are indexed by
 * position, so the order of the constant arrays and the row numbers in BuildFormats must match the
 * engine's numbering. Out-of-range numbers yield zeros, and unknown targets or sampler types yield
 * -1.
 */
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"

#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Gives GetFormat something to refer to when the number lies outside the table.
const GLFormatRecordGLES kNoFormat{};

// The second value is a TextureDimensionGLES number. Shadow, integer and multisample variants
// share the dimension of their plain type. The list is grouped by dimension, not sorted by enum,
// so Build sorts its copy.
const std::pair<GLenum, int32_t> kSamplerTypes[] = {
    {GL_SAMPLER_2D, 2},
    {GL_SAMPLER_2D_SHADOW, 2},
    {GL_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_INT_SAMPLER_2D, 2},
    {GL_INT_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_UNSIGNED_INT_SAMPLER_2D, 2},
    {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_SAMPLER_3D, 3},
    {GL_INT_SAMPLER_3D, 3},
    {GL_UNSIGNED_INT_SAMPLER_3D, 3},
    {GL_SAMPLER_CUBE, 4},
    {GL_SAMPLER_CUBE_SHADOW, 4},
    {GL_INT_SAMPLER_CUBE, 4},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, 4},
    {GL_SAMPLER_2D_ARRAY, 5},
    {GL_SAMPLER_CUBE_MAP_ARRAY, 6},
    {GL_SAMPLER_BUFFER, 7},
    {GL_INT_SAMPLER_BUFFER, 7},
    {GL_UNSIGNED_INT_SAMPLER_BUFFER, 7},
};

// One, two, three and four channel rows of one component kind.
struct ChannelRows
{
    // Indexed by channel count minus one.
    GLenum internalFormats[4];
    GLenum type;
    // Selects the GL_*_INTEGER pixel formats, which GL requires when uploading to an integer
    // internal format.
    bool integer;
};

const GLenum kChannelFormats[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
const GLenum kIntegerChannelFormats[4] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};

// Rows 9..52 in order: 8-bit signed normalized, unsigned and signed integer; the four 16-bit
// kinds; 32-bit unsigned and signed integer. The half and full float rows follow separately.
const ChannelRows kChannelRows[] = {
    {{GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM}, GL_BYTE, false},
    {{GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI}, GL_UNSIGNED_BYTE, true},
    {{GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I}, GL_BYTE, true},
    {{GL_R16, GL_RG16, GL_RGB16, GL_RGBA16}, GL_UNSIGNED_SHORT, false},
    {{GL_R16_SNORM, GL_RG16_SNORM, GL_RGB16_SNORM, GL_RGBA16_SNORM}, GL_SHORT, false},
    {{GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI}, GL_UNSIGNED_SHORT, true},
    {{GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I}, GL_SHORT, true},
    {{GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI}, GL_UNSIGNED_INT, true},
    {{GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I}, GL_INT, true},
};

// Rows 94 to 99, with the sRGB format ahead of its linear partner in each pair.
const GLenum kS3TCFormats[] = {
    GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,        GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT,
    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
};

// Rows 100..115 and 117..138: compressed formats that depend on nothing.
const GLenum kRGTCAndBPTCAndPVRTCFormats[] = {
    GL_COMPRESSED_RED_RGTC1,
    GL_COMPRESSED_SIGNED_RED_RGTC1,
    GL_COMPRESSED_RG_RGTC2,
    GL_COMPRESSED_SIGNED_RG_RGTC2,
    GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT,
    GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT,
    GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM,
    GL_COMPRESSED_RGBA_BPTC_UNORM,
    GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT,
    GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
    GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
    GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
    GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT,
    GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
    GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT,
    GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
};
// The 22 entries land on rows 117 to 138 by position, so inserting one would shift the rows after
// it.
const GLenum kETC2AndASTCFormats[] = {
    GL_COMPRESSED_SRGB8_ETC2,
    GL_COMPRESSED_RGB8_ETC2,
    GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
    GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2,
    GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC,
    GL_COMPRESSED_RGBA8_ETC2_EAC,
    GL_COMPRESSED_R11_EAC,
    GL_COMPRESSED_SIGNED_R11_EAC,
    GL_COMPRESSED_RG11_EAC,
    GL_COMPRESSED_SIGNED_RG11_EAC,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR,
    GL_COMPRESSED_RGBA_ASTC_4x4_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
    GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR,
    GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR,
    GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR,
    GL_COMPRESSED_RGBA_ASTC_10x10_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR,
    GL_COMPRESSED_RGBA_ASTC_12x12_KHR,
};
// The dimension paired with a GL enum in a list sorted by enum, or -1.
int32_t FindDimension(const std::vector<std::pair<GLenum, int32_t>>& pairs, GLenum key)
{
    // INT32_MIN is the lowest possible second value, so the search lands on the first pair with
    // this enum if there is one. In an empty list it lands on the end, which gives -1.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(key, INT32_MIN));
    return it != pairs.end() && it->first == key ? it->second : -1;
}
} // namespace

// Each table is overwritten in full, so Build can run again for another context level.
// m_AdditionalTargets is left as it is.
void EnumTablesGLES::Build(const GraphicsCaps& caps, GLContextLevel level)
{
    BuildFormats(caps, level);

    m_SamplerTypes.assign(std::begin(kSamplerTypes), std::end(kSamplerTypes));
    // FindDimension does a binary search, which needs this order.
    std::sort(m_SamplerTypes.begin(), m_SamplerTypes.end());

    // The OES extension for ES 2.0 gives half float a different enum value from the one in core
    // GL, so the two are not interchangeable.
    const GLenum halfFloat = level == kGLContextLevelES20 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // The position is the engine's vertex format number, and the second value is the kind
    // described at GLVertexFormatGLES. Index 2, for example, is unsigned bytes normalized to 0..1,
    // while index 7 is the same bytes read as integers.
    const GLVertexFormatGLES vertexFormats[kVertexFormatCount] = {
        {GL_FLOAT, 0}, {halfFloat, 0},         {GL_UNSIGNED_BYTE, 2}, {GL_UNSIGNED_BYTE, 2},
        {GL_BYTE, 2},  {GL_UNSIGNED_SHORT, 2}, {GL_SHORT, 2},         {GL_UNSIGNED_BYTE, 1},
        {GL_BYTE, 1},  {GL_UNSIGNED_SHORT, 1}, {GL_SHORT, 1},         {GL_UNSIGNED_INT, 1},
        {GL_INT, 1},
    };
    std::copy(std::begin(vertexFormats), std::end(vertexFormats), m_VertexFormats);

    const bool khr = caps.gles.hasKHRDebug;
    // KHR_debug labels objects by their core enums, while the EXT label extension has its own
    // enums for these five kinds. The other five kinds are the same in both.
    auto kind = [khr](GLenum core, GLenum ext) { return khr ? core : ext; };
    // Callers use these positions as numbers: FramebufferGLES::LabelFramebuffer passes 7, 8 and 9
    // for texture, renderbuffer and framebuffer.
    const GLenum labelKinds[kObjectLabelKindCount] = {
        kind(GL_BUFFER, GL_BUFFER_OBJECT_EXT),
        kind(GL_SHADER, GL_SHADER_OBJECT_EXT),
        kind(GL_PROGRAM, GL_PROGRAM_OBJECT_EXT),
        kind(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_OBJECT_EXT),
        kind(GL_QUERY, GL_QUERY_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER,
    };
    std::copy(std::begin(labelKinds), std::end(labelKinds), m_ObjectLabelKinds);

    // Without separate draw and read targets both slots hold GL_FRAMEBUFFER, so binding for
    // reading also replaces the framebuffer bound for drawing.
    m_FramebufferTargets[0] = caps.gles.hasMultisampleResolve ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = caps.gles.hasMultisampleResolve ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

// Fills the format table row by row. Some rows copy earlier ones (60 from 3, 70 from 53, 71 from
// 54, and 90 sometimes from 89), so those statements must stay behind their source.
void EnumTablesGLES::BuildFormats(const GraphicsCaps& caps, GLContextLevel level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool es2 = level == kGLContextLevelES20;
    // This is the flags word itself: set stores it in each row it writes, and UsesTextureStorage
    // tests its bit 0. Rows that must not use immutable storage are therefore written without set.
    const uint32_t S = gles.hasTextureStorageFlag ? 1u : 0u;
    // Sized internal formats exist above ES 2.0, and with texture storage on it.
    const bool SZ = !es2 || S != 0;
    const bool swizzle = gles.hasTextureSwizzle;
    auto set = [this, S](int32_t index, GLenum internalFormat, GLenum format, GLenum type) {
        m_Formats[index] = GLFormatRecordGLES{internalFormat, format, type, S};
    };

    // Rows that nothing below fills, such as 0, 55 and 72 to 77, stay zero and so report neither
    // storage nor compression.
    std::fill(std::begin(m_Formats), std::end(m_Formats), GLFormatRecordGLES{});

    set(1, GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE);
    set(2, GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE);
    const GLenum srgbInternal = SZ ? GL_SRGB8 : GL_SRGB;
    const GLenum srgbAlphaInternal = SZ ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA;
    // An unsized ES 2.0 upload needs a pixel format equal to the internal format, so with linear
    // rendering rows 3 and 4 use the sRGB enum for both.
    const bool unsizedSRGBFormat = !SZ && caps.supportsLinearRendering;
    set(3, srgbInternal, unsizedSRGBFormat ? GL_SRGB : GL_RGB, GL_UNSIGNED_BYTE);
    set(4, srgbAlphaInternal, unsizedSRGBFormat ? GL_SRGB_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE);
    // GL_RED comes with RG texture support; without it a single-channel texture has to be
    // luminance.
    if (gles.hasTextureRG)
        set(5, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    else
        set(5, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE);
    set(6, GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
    set(7, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    set(8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);

    // Nine kinds of four channel counts fill rows 9 to 44. The third kind, signed 8-bit integers,
    // starts at 9 + 2 * 4 = 17.
    int32_t row = 9;
    for (const ChannelRows& rows : kChannelRows)
    {
        for (int32_t channels = 0; channels < 4; ++channels)
            set(row++, rows.internalFormats[channels],
                rows.integer ? kIntegerChannelFormats[channels] : kChannelFormats[channels], rows.type);
    }
    const GLenum halfFloat = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const GLenum halfFloatFormats[4] = {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F};
    const GLenum floatFormats[4] = {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F};
    // Half floats take rows 45 to 48 and full floats 49 to 52; three channels (index 2) give rows
    // 47 and 51.
    for (int32_t channels = 0; channels < 4; ++channels)
    {
        set(45 + channels, halfFloatFormats[channels], kChannelFormats[channels], halfFloat);
        set(49 + channels, floatFormats[channels], kChannelFormats[channels], GL_FLOAT);
    }
    // The integer 10:10:10:2 row takes the integer pixel format, as GL requires of its uploads.
    set(53, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    set(54, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV);
    set(56, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV);
    set(57, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV);
    // With swizzling, an alpha-only texture is stored in the red channel. Otherwise it uses
    // unsized GL_ALPHA with flags 0, because immutable storage accepts only sized internal
    // formats.
    if (swizzle)
        set(58, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    else
        m_Formats[58] = GLFormatRecordGLES{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    set(59, GL_R16, GL_RED, GL_UNSIGNED_SHORT);
    m_Formats[60] = m_Formats[3];
    set(61, srgbAlphaInternal, swizzle ? GL_RGBA : GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    set(62, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    // With swizzling the texture is plain RGBA. On ES without it, the internal format must itself
    // be a BGRA one, sized when texture storage is used. Desktop GL accepts BGRA pixels for a
    // GL_RGBA8 texture.
    if (swizzle)
        set(63, SZ ? GL_RGBA8 : GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    else if (IsGLContextLevelES(level))
        set(63, S != 0 ? GL_BGRA8_EXT : GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    else
        set(63, GL_RGBA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    // The 8-bit BGR and BGRA signed normalized and integer rows take the 8-bit internal formats
    // their byte-sized pixel types need.
    set(64, GL_RGB8_SNORM, GL_RGB, GL_BYTE);
    set(65, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE);
    set(66, GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE);
    set(67, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE);
    set(68, GL_RGB8I, GL_RGB_INTEGER, GL_BYTE);
    set(69, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE);
    m_Formats[70] = m_Formats[53];
    m_Formats[71] = m_Formats[54];
    set(78, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    set(79, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    set(80, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    set(81, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    set(82, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    set(83, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    set(84, GL_RGB5_A1, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1);
    set(85, srgbInternal, GL_RGBA, GL_UNSIGNED_BYTE);
    set(86, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    set(87, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    // Replaces the 16-bit format both in row 88 and where row 89 has to fall back.
    const GLenum depth16 = gles.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    set(88, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    if (gles.hasDepth24)
        set(89, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    else
        set(89, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    // Without packed depth-stencil, row 90 becomes a copy of row 89 and has no stencil. If 24-bit
    // depth is missing too, it ends up as 16-bit depth.
    if (gles.hasPackedDepthStencil)
        set(90, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    else
        m_Formats[90] = m_Formats[89];
    set(91, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
    set(92, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV);
    set(93, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE);

    // With the workaround set, these rows are allocated without immutable storage whatever the
    // capability says, which is why the loop below writes them directly.
    const uint32_t s3tcFlags = gles.vivanteWorkaround ? 0u : S;
    // The zero pixel format and type are what IsCompressed recognises.
    for (int32_t i = 0; i < 6; ++i)
        m_Formats[94 + i] = GLFormatRecordGLES{kS3TCFormats[i], 0, 0, s3tcFlags};
    // Sixteen entries fill rows 100 to 115. Row 116 is set on its own because it depends on the
    // level: ES 2.0 has just the ETC1 extension, and ETC2 decoders also read ETC1 data.
    row = 100;
    for (GLenum internalFormat : kRGTCAndBPTCAndPVRTCFormats)
        set(row++, internalFormat, 0, 0);
    set(116, es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2, 0, 0);
    row = 117;
    for (GLenum internalFormat : kETC2AndASTCFormats)
        set(row++, internalFormat, 0, 0);
    // These four rows share the same 4:4:4:4 record as row 78.
    for (int32_t i = 140; i <= 143; ++i)
        set(i, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
}

// The reference points into the table, so a later Build changes what it shows. Number 145 is one
// past the end and gets the zero record.
const GLFormatRecordGLES& EnumTablesGLES::GetFormat(int32_t graphicsFormat) const
{
    return graphicsFormat >= 0 && graphicsFormat < kFormatCount ? m_Formats[graphicsFormat] : kNoFormat;
}

GLenum EnumTablesGLES::GetTextureTarget(int32_t dimension)
{
    switch (dimension)
    {
    case kTextureDimension2D: return GL_TEXTURE_2D;
    case kTextureDimension3D: return GL_TEXTURE_3D;
    case kTextureDimensionCube: return GL_TEXTURE_CUBE_MAP;
    case kTextureDimension2DArray: return GL_TEXTURE_2D_ARRAY;
    case kTextureDimensionCubeArray: return GL_TEXTURE_CUBE_MAP_ARRAY;
    case kTextureDimensionBuffer: return GL_TEXTURE_BUFFER;
    default: return 0;
    }
}

// Not a full inverse of GetTextureTarget: the multisample target gives dimension 2, but dimension
// 2 gives GL_TEXTURE_2D.
int32_t EnumTablesGLES::GetDimensionOfTarget(GLenum target) const
{
    if (target == GL_TEXTURE_2D_MULTISAMPLE)
        return kTextureDimension2D;
    // Searching through GetTextureTarget keeps the mapping in one place, so a change there is
    // followed here.
    for (int32_t dimension = kTextureDimension2D; dimension <= kTextureDimensionBuffer; ++dimension)
    {
        if (GetTextureTarget(dimension) == target)
            return dimension;
    }
    return FindDimension(m_AdditionalTargets, target);
}

int32_t EnumTablesGLES::GetDimensionOfSamplerType(GLenum type) const { return FindDimension(m_SamplerTypes, type); }

GLVertexFormatGLES EnumTablesGLES::GetVertexFormat(int32_t index) const
{
    // The default record has type 0, which tells it apart from a real float format, whose kind is
    // 0 too.
    return index >= 0 && index < kVertexFormatCount ? m_VertexFormats[index] : GLVertexFormatGLES{};
}

GLenum EnumTablesGLES::GetObjectLabelKind(int32_t index) const
{
    return index >= 0 && index < kObjectLabelKindCount ? m_ObjectLabelKinds[index] : 0;
}

GLenum EnumTablesGLES::GetFramebufferTarget(int32_t which) const
{
    return which == 0 || which == 1 ? m_FramebufferTargets[which] : 0;
}
