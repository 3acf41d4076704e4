/*
 * Exercises the pure lookups, the format tables and the blend and stencil state builders on
 * hand-filled inputs; no test here creates a device or a GL context. The constant lookups are
 * called directly, while EnumTablesGLES answers from what its last Build saw, so its tests change
 * a GraphicsCaps, build again and compare the same rows. The state-object tests pass an engine
 * descriptor to a Create function and read back the GL values beside the kept descriptor.
 */
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"

#include "Runtime/GfxDevice/opengles/DeviceStateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
TEST(GLTranslationTables, ConstantTablesTranslateAndRefuseValuesOutside)
{
    struct Case
    {
        // Holds lookups that take a single engine value. The wrap and minification lookups need a
        // device or mipmap flag as well, so they have a test of their own.
        GLenum (*lookup)(int32_t);
        int32_t value;
        GLenum expected;
    };
    // The rows sit mostly at the ends of ranges, where an off-by-one shows: blend factor 10 is the
    // last and 11 answers 0, and operations 4|5, 20|21 and 35|36 straddle the seams between
    // equations, logic operations, advanced equations and nothing. GL_ZERO, GL_NONE and GL_POINTS
    // are themselves 0, so a row expecting one of them cannot tell a hit from a refused value.
    const Case cases[] = {
        {GetBlendFactorGLES, 0, GL_ZERO},
        {GetBlendFactorGLES, 9, GL_SRC_ALPHA_SATURATE},
        {GetBlendFactorGLES, 10, GL_ONE_MINUS_SRC_ALPHA},
        {GetBlendFactorGLES, 11, 0},
        {GetBlendOperationGLES, 4, GL_MAX},
        {GetBlendOperationGLES, 5, GL_CLEAR},
        {GetBlendOperationGLES, 20, GL_OR_INVERTED},
        {GetBlendOperationGLES, 21, GL_MULTIPLY_KHR},
        {GetBlendOperationGLES, 35, GL_HSL_LUMINOSITY_KHR},
        {GetBlendOperationGLES, 36, 0},
        {GetCompareFunctionGLES, 0, GL_ALWAYS},
        {GetCompareFunctionGLES, 4, GL_LEQUAL},
        {GetCompareFunctionGLES, 8, GL_ALWAYS},
        {GetStencilOperationGLES, 7, GL_DECR_WRAP},
        {GetDrawModeGLES, 1, GL_TRIANGLE_STRIP},
        // Quads have no GL mode: the value 0, which is GL_POINTS.
        {GetDrawModeGLES, 2, 0},
        {GetDrawModeGLES, 5, GL_POINTS},
        {GetDrawModeGLES, -1, 0},
        {GetShaderTypeGLES, 4, GL_FRAGMENT_SHADER},
        {GetReadBufferGLES, 1, GL_NONE},
        {GetReadBufferGLES, 2, GL_BACK},
        {GetReadBufferGLES, 10, GL_COLOR_ATTACHMENT7},
        {GetMagFilterGLES, 2, GL_LINEAR},
        {GetSwizzleComponentGLES, 5, GL_ONE},
        {GetSRGBDecodeGLES, 0, GL_SKIP_DECODE_EXT},
        {GetBufferTargetGLES, 2, GL_COPY_WRITE_BUFFER},
        {GetBufferTargetGLES, 9, GL_ATOMIC_COUNTER_BUFFER},
        {GetEnableCapabilityGLES, kGLEnableStencilTest, GL_STENCIL_TEST},
        {GetEnableCapabilityGLES, kGLEnableDepthClamp, GL_DEPTH_CLAMP},
        {GetEnableCapabilityGLES, kGLEnableCapabilityCount, 0},
    };
    // The message names the value but not the table. Value 2 occurs in four rows, which the
    // expected enum tells apart: 0 for draw modes, GL_BACK, GL_LINEAR and GL_COPY_WRITE_BUFFER.
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.value), c.expected) << "value " << c.value;
    // Kind 3 must carry both bits, so that one blit copies depth and stencil together. The cast
    // keeps both sides of the comparison unsigned.
    EXPECT_EQ(GetBlitMaskGLES(3), static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

TEST(GLTranslationTables, WrapAndFilterModesFollowTheDevice)
{
    // The engine mode stays 3 in both calls; only the device flag moves the answer from a single
    // mirror to an endless one.
    EXPECT_EQ(GetWrapModeGLES(3, true), static_cast<GLenum>(GL_MIRROR_CLAMP_TO_EDGE));
    EXPECT_EQ(GetWrapModeGLES(3, false), static_cast<GLenum>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(GetMinFilterGLES(2, true), static_cast<GLenum>(GL_LINEAR_MIPMAP_LINEAR));
    // Trilinear without mipmaps minifies bilinearly (a 0 would leave GL's filter unchanged).
    EXPECT_EQ(GetMinFilterGLES(2, false), static_cast<GLenum>(GL_LINEAR));
    // Point filtering has to stay GL_NEAREST without mipmaps, so the fallback to GL_LINEAR belongs
    // to the smoother modes alone.
    EXPECT_EQ(GetMinFilterGLES(0, false), static_cast<GLenum>(GL_NEAREST));
}

TEST(GLTranslationTables, InternalFormatsGiveTheRowsOfTheForwardTable)
{
    struct Case
    {
        GLenum internalFormat;
        int32_t format;
    };
    // Format 8 is both the row of GL_RGBA8 and the fallback, so the last three cases agree for
    // different reasons: GL_COMPRESSED_SRGB8_ETC2 and 0 have no row of their own and land on the
    // default.
    const Case cases[] = {
        {GL_R8, 5},
        {GL_SRGB8_ALPHA8, 4},
        {GL_ALPHA8, 58},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 88},
        {GL_DEPTH24_STENCIL8, 90},
        {GL_ETC1_RGB8_OES, 118},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 122},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 120},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 137},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 138},
        {GL_COMPRESSED_SRGB8_ETC2, 8},
        {GL_RGBA8, 8},
        {0, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFormatFromGLInternalFormat(c.internalFormat), c.format) << std::hex << c.internalFormat;

    // Every internal format of the forward table that has a row of its own comes back to that row.
    GraphicsCaps caps;
    // These capabilities steer which internal formats Build picks, and the round trip depends on
    // them. Row 90, for instance, is GL_DEPTH_COMPONENT24 at this level with hasDepth24 alone, as
    // a later test shows, and needs the packed flag to become the GL_DEPTH24_STENCIL8 that maps
    // back to 90.
    caps.gles.hasTextureStorageFlag = true;
    caps.gles.hasTextureRG = true;
    caps.gles.hasDepth24 = true;
    caps.gles.hasPackedDepthStencil = true;
    EnumTablesGLES tables;
    tables.Build(caps, kGLContextLevelES30);
    // Only rows that the reverse lookup can return belong in this list. Row 116 holds
    // GL_ETC1_RGB8_OES, for example, but that enum answers 118, so adding 116 would fail.
    for (int32_t format :
         {5, 6, 7, 3, 4, 45, 52, 53, 56, 57, 78, 80, 82, 88, 89, 90, 94, 99, 107, 115, 120, 122, 126, 127, 138})
        EXPECT_EQ(GetFormatFromGLInternalFormat(tables.GetFormat(format).internalFormat), format) << format;
}

TEST(GLTranslationTables, LevelVersionInfo)
{
    // Levels run from 1 to 12, so 0 and 13 probe the values just outside, which give zeros. Level
    // 4 is ES 3.1 with the extension pack and therefore still has minor version 1; level 12 is
    // desktop 4.5.
    EXPECT_EQ(GetLevelVersionInfo(0).majorVersion, 0);
    EXPECT_EQ(GetLevelVersionInfo(1).baseShaderCapabilityBits, 0xE3u);
    EXPECT_EQ(GetLevelVersionInfo(4).minorVersion, 1);
    EXPECT_EQ(GetLevelVersionInfo(12).majorVersion, 4);
    EXPECT_EQ(GetLevelVersionInfo(12).minorVersion, 5);
    EXPECT_EQ(GetLevelVersionInfo(13).baseShaderCapabilityBits, 0u);
}

// Compares all four fields with non-fatal checks, so one wrong row reports each differing field
// and the test goes on to the next row.
void ExpectRecord(const GLFormatRecordGLES& record, GLenum internalFormat, GLenum format, GLenum type, uint32_t flags)
{
    EXPECT_EQ(record.internalFormat, internalFormat);
    EXPECT_EQ(record.format, format);
    EXPECT_EQ(record.type, type);
    EXPECT_EQ(record.flags, flags);
}

// One caps object is altered between three builds and nothing is reset, so a flag set for an
// earlier build still holds in the later ones unless it is cleared by name.
TEST(EnumTablesGLES, FormatRowsFollowLevelAndCapabilities)
{
    GraphicsCaps caps;
    caps.supportsLinearRendering = true;
    EnumTablesGLES tables;
    tables.Build(caps, kGLContextLevelES20);
    // ES 2.0 wants the internal format of an uncompressed upload to equal its pixel format, hence
    // the unsized pairs here. Its half-float type is the OES enum, whose value differs from the
    // core GL_HALF_FLOAT that ES 3.0 uses.
    ExpectRecord(tables.GetFormat(4), GL_SRGB_ALPHA, GL_SRGB_ALPHA, GL_UNSIGNED_BYTE, 0);
    ExpectRecord(tables.GetFormat(5), GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0);
    ExpectRecord(tables.GetFormat(90), GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0);
    ExpectRecord(tables.GetFormat(48), GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES, 0);
    ExpectRecord(tables.GetFormat(63), GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0);
    // Compressed rows have pixel format and type 0, because compressed uploads take only the
    // internal format.
    ExpectRecord(tables.GetFormat(116), GL_ETC1_RGB8_OES, 0, 0, 0);
    EXPECT_EQ(tables.GetVertexFormat(1).type, static_cast<uint32_t>(GL_HALF_FLOAT_OES));

    caps.gles.hasTextureStorageFlag = true;
    caps.gles.hasTextureSwizzle = true;
    caps.gles.vivanteWorkaround = true;
    caps.gles.hasDepth24 = true;
    tables.Build(caps, kGLContextLevelES30);
    ExpectRecord(tables.GetFormat(4), GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 1);
    // With swizzles, alpha-only data can live in a red texture. Once the flag is cleared for the
    // last build below, the same row goes back to GL_ALPHA.
    ExpectRecord(tables.GetFormat(58), GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1);
    ExpectRecord(tables.GetFormat(61), GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 1);
    ExpectRecord(tables.GetFormat(90), GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 1);
    // In the rows checked, flag value 1 appears only after hasTextureStorageFlag is set, and even
    // then this row keeps 0.
    ExpectRecord(tables.GetFormat(95), GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0);
    ExpectRecord(tables.GetFormat(100), GL_COMPRESSED_RED_RGTC1, 0, 0, 1);
    ExpectRecord(tables.GetFormat(120), GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 1);
    ExpectRecord(tables.GetFormat(128), GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, 1);
    ExpectRecord(tables.GetFormat(138), GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, 1);
    // Row 0, the rows past the last ASTC one checked and a negative index all answer a zeroed
    // record, so callers can ask for any format without a range check of their own.
    ExpectRecord(tables.GetFormat(0), 0, 0, 0, 0);
    ExpectRecord(tables.GetFormat(139), 0, 0, 0, 0);
    ExpectRecord(tables.GetFormat(145), 0, 0, 0, 0);
    ExpectRecord(tables.GetFormat(-1), 0, 0, 0, 0);
    EXPECT_TRUE(tables.GetFormat(122).IsCompressed());
    EXPECT_FALSE(tables.GetFormat(8).IsCompressed());

    // Desktop levels without swizzles keep BGRA data in an RGBA8 texture.
    caps.gles.hasTextureSwizzle = false;
    // hasTextureStorageFlag is still set from the previous build, yet the GL_ALPHA row has flags
    // 0: the flag value follows the chosen row and not the capability alone.
    tables.Build(caps, kGLContextLevelGL45);
    ExpectRecord(tables.GetFormat(63), GL_RGBA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 1);
    ExpectRecord(tables.GetFormat(58), GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0);
}

TEST(EnumTablesGLES, ByteSizedBGRRowsTakeEightBitInternalFormats)
{
    GraphicsCaps caps;
    caps.gles.hasTextureStorageFlag = true;
    EnumTablesGLES tables;
    tables.Build(caps, kGLContextLevelES30);
    // The signed normalized rows pair with the plain pixel formats, but the integer rows below
    // need the _INTEGER ones: GL rejects an upload that mixes an integer internal format with a
    // non-integer pixel format.
    ExpectRecord(tables.GetFormat(64), GL_RGB8_SNORM, GL_RGB, GL_BYTE, 1);
    ExpectRecord(tables.GetFormat(65), GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 1);
    ExpectRecord(tables.GetFormat(66), GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE, 1);
    ExpectRecord(tables.GetFormat(67), GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 1);
    ExpectRecord(tables.GetFormat(68), GL_RGB8I, GL_RGB_INTEGER, GL_BYTE, 1);
    ExpectRecord(tables.GetFormat(69), GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 1);
    // The integer 10:10:10:2 rows upload with the integer pixel format.
    EXPECT_EQ(tables.GetFormat(54).format, static_cast<uint32_t>(GL_RGBA_INTEGER));
    EXPECT_EQ(tables.GetFormat(71).format, static_cast<uint32_t>(GL_RGBA_INTEGER));
}

TEST(EnumTablesGLES, TargetsSamplerTypesLabelsAndFramebufferTargets)
{
    GraphicsCaps caps;
    EnumTablesGLES tables;
    tables.Build(caps, kGLContextLevelES20);
    EXPECT_EQ(tables.GetDimensionOfTarget(GL_TEXTURE_EXTERNAL_OES), -1);
    // Multisampled textures share dimension 2 with ordinary 2D ones, so the dimension alone does
    // not give the target back. A target without an engine dimension answers -1, since 0 could
    // pass for a valid index.
    EXPECT_EQ(tables.GetDimensionOfTarget(GL_TEXTURE_2D_MULTISAMPLE), 2);
    EXPECT_EQ(tables.GetDimensionOfTarget(GL_TEXTURE_CUBE_MAP_ARRAY), 6);
    EXPECT_EQ(EnumTablesGLES::GetTextureTarget(7), static_cast<GLenum>(GL_TEXTURE_BUFFER));
    EXPECT_EQ(EnumTablesGLES::GetTextureTarget(1), 0u);
    // Sampler types collapse in the same way: signedness, multisampling and shadow comparison drop
    // out and only the shape is left, 4 for a cube and 7 for a buffer.
    EXPECT_EQ(tables.GetDimensionOfSamplerType(GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE), 2);
    EXPECT_EQ(tables.GetDimensionOfSamplerType(GL_SAMPLER_CUBE_SHADOW), 4);
    EXPECT_EQ(tables.GetDimensionOfSamplerType(GL_UNSIGNED_INT_SAMPLER_BUFFER), 7);
    EXPECT_EQ(tables.GetDimensionOfSamplerType(GL_SAMPLER_2D_ARRAY_SHADOW), -1);
    EXPECT_TRUE(EnumTablesGLES::IsMultisampleSamplerType(GL_SAMPLER_2D_MULTISAMPLE));
    EXPECT_FALSE(EnumTablesGLES::IsMultisampleSamplerType(GL_INT_SAMPLER_2D_MULTISAMPLE));
    // Without KHR_debug the label kinds use the enums of the EXT label extension, which differ for
    // buffers; the build below with hasKHRDebug gives GL_BUFFER. Kind 9 is the last one, and 10
    // answers 0.
    EXPECT_EQ(tables.GetObjectLabelKind(0), static_cast<GLenum>(GL_BUFFER_OBJECT_EXT));
    EXPECT_EQ(tables.GetObjectLabelKind(9), static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(tables.GetObjectLabelKind(10), 0u);
    // ES 2.0 has a single framebuffer binding point, so both selectors give the same target. Only
    // the later build, at ES 3.0 with multisample resolve, separates draw from read.
    EXPECT_EQ(tables.GetFramebufferTarget(0), static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(tables.GetFramebufferTarget(1), static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(tables.GetVertexFormat(12).kind, 1u);
    EXPECT_EQ(tables.GetVertexFormat(13).type, 0u);

    caps.gles.hasKHRDebug = true;
    caps.gles.hasMultisampleResolve = true;
    tables.Build(caps, kGLContextLevelES30);
    EXPECT_EQ(tables.GetObjectLabelKind(0), static_cast<GLenum>(GL_BUFFER));
    EXPECT_EQ(tables.GetFramebufferTarget(0), static_cast<GLenum>(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(tables.GetFramebufferTarget(1), static_cast<GLenum>(GL_READ_FRAMEBUFFER));
    EXPECT_EQ(tables.GetVertexFormat(1).type, static_cast<uint32_t>(GL_HALF_FLOAT));
    EXPECT_EQ(tables.GetVertexFormat(2).kind, 2u);
}

// Source factor one and destination factor zero let the source replace the destination. Each
// target must be filled in, because a single target that blends is enough to raise blendNeeded;
// value-initialization leaves separateMRTBlend at 0.
GfxBlendState PassThroughBlend()
{
    GfxBlendState state{};
    for (GfxBlendTarget& target : state.targets)
        target = GfxBlendTarget{0xF, 1, 0, 1, 0, 0, 0, 0};
    return state;
}

TEST(DeviceStateObjectsGLES, BlendStateTranslatesAndDecidesWhetherToBlend)
{
    DeviceBlendStateGLES state{};
    CreateDeviceBlendStateGLES(PassThroughBlend(), state);
    EXPECT_EQ(state.blendNeeded, 0);
    // The factors are translated even when blending is not needed, up to the last target used
    // here.
    EXPECT_EQ(state.targets[7].sourceFactor, GL_ONE);

    // Blending each target on its own needs blending even when all pass through.
    GfxBlendState separate = PassThroughBlend();
    separate.separateMRTBlend = 1;
    CreateDeviceBlendStateGLES(separate, state);
    EXPECT_EQ(state.blendNeeded, 1);

    GfxBlendState blended = PassThroughBlend();
    // Only target 2 differs from pass-through, and that alone turns blending on. Factors 5 and 10
    // become source alpha and its complement, colour operation 3 becomes GL_MIN, and alpha
    // operation 21, the first advanced equation, brings operationKind to 3 while target 1 stays at
    // 0.
    blended.targets[2] = GfxBlendTarget{0xF, 5, 10, 1, 0, 3, 21, 0};
    CreateDeviceBlendStateGLES(blended, state);
    EXPECT_EQ(state.blendNeeded, 1);
    EXPECT_EQ(state.targets[2].sourceFactor, GL_SRC_ALPHA);
    EXPECT_EQ(state.targets[2].destinationFactor, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(state.targets[2].colorOperation, GL_MIN);
    EXPECT_EQ(state.targets[2].alphaOperation, GL_MULTIPLY_KHR);
    EXPECT_EQ(state.targets[2].operationKind, 3);
    EXPECT_EQ(state.targets[1].operationKind, 0);
    // The state keeps the descriptor in engine values next to the translated ones: 5 here,
    // GL_SRC_ALPHA above.
    EXPECT_EQ(state.sourceState.targets[2].srcBlend, 5);
}

TEST(DeviceStateObjectsGLES, StencilStateTranslatesBothFaces)
{
    // The last eight values are two groups of function, pass, fail and depth-fail, front face
    // first: 3, 2, 1, 6 and 0, 7, 5, 4. The six stencil operations all differ, so swapped fields
    // or faces would show. Back function 0 means comparison disabled and becomes GL_ALWAYS.
    const GfxStencilState descriptor{1, 0xF0, 0x0F, 0, 3, 2, 1, 6, 0, 7, 5, 4};
    DeviceStencilStateGLES state{};
    CreateDeviceStencilStateGLES(descriptor, state);
    EXPECT_EQ(state.frontFunction, GL_EQUAL);
    EXPECT_EQ(state.frontPassOperation, GL_REPLACE);
    EXPECT_EQ(state.frontFailOperation, GL_ZERO);
    EXPECT_EQ(state.frontDepthFailOperation, GL_INCR_WRAP);
    EXPECT_EQ(state.backFunction, GL_ALWAYS);
    EXPECT_EQ(state.backPassOperation, GL_DECR_WRAP);
    EXPECT_EQ(state.backFailOperation, GL_INVERT);
    EXPECT_EQ(state.backDepthFailOperation, GL_DECR);
    EXPECT_EQ(state.sourceState.readMask, 0xF0);
}
} // namespace
