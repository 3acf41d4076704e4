/*
 * Builds one word of usage bits per graphics format from the context level, the extension list and
 * facts already in GraphicsCaps. ReadInputs reduces these to a FormatInputs, and
 * FillGLFormatCapabilities clears the table, writes the words by format number and adds the
 * multisample bits at the end. The shader capability bits, device name, depth and shadow flags and
 * the GLES block are inputs, so they must be filled before this runs.
 */
#include "Runtime/GfxDevice/opengles/GLFormatCapabilities.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>
#include <initializer_list>

namespace
{
constexpr uint32_t kSample = kGraphicsFormatCapSample;
constexpr uint32_t kRender = kGraphicsFormatCapRender;
constexpr uint32_t kBlend = kGraphicsFormatCapBlend;
constexpr uint32_t kRenderBlend = kRender | kBlend;
constexpr uint32_t kSampleRenderBlend = kSample | kRender | kBlend;
// The multisampled render usages every renderable format gets.
constexpr uint32_t kMultisampleRender = 0x70;
// Tested against GraphicsCaps::shaderCapabilityBits; without it no format receives random write.
constexpr uint32_t kFormatComputeShaderBit = 0x4000;

// A false condition contributes 0, so terms can be joined with | without disturbing each other.
uint32_t If(bool condition, uint32_t word) { return condition ? word : 0; }

// The extension and level facts the words are made of.
struct FormatInputs
{
    // These five are finished masks that can be ORed into a word directly, 0 meaning no support;
    // the flags further down go through If first. RWD equals RW on desktop and is 0 on ES.
    uint32_t RW = 0;
    uint32_t RWD = 0;
    uint32_t sRGB = 0;
    uint32_t rgb10a2 = 0;
    uint32_t P = 0;
    bool s3tc = false, s3tcSRGB = false, rgtc = false, bptc = false, pvrtc = false, pvrtcSRGB = false;
    bool astc = false, etc2 = false, etc1 = false;
    bool floatTextures = false, half = false, packed = false, norm16 = false, rg = false;
    // halfRT is stricter than halfRT2, so formats 45 and 46 can lose rendering while format 48
    // keeps it.
    bool cbf = false, cbf2 = false, halfRT = false, halfRT2 = false, packedRT = false, r11g11b10RT = false;
    bool snormRT = false, norm16RT = false, floatBlend = false, bgra = false, r8SRGB = false, rg8SRGB = false;
};

// With `clamped` set, most extension lookups are skipped and the level decides. Some remain in
// force regardless, among them the signed normalised render, float blend and BGRA checks.
FormatInputs ReadInputs(const CallLayerGLES& layer, const GraphicsCaps& caps, GLContextLevel L, bool clamped)
{
    const GraphicsCapsGLES& gles = caps.gles;
    auto ext = [&layer](const char* name) { return layer.HasExtension(name); };
    auto anyExt = [&layer](std::initializer_list<const char*> names) { return layer.HasAnyExtension(names); };
    const bool es2 = L == kGLContextLevelES20;
    // The upper bound is needed because desktop levels have larger numbers: ES31AEP is 4 and GL32
    // is 5.
    const bool es3 = L >= kGLContextLevelES30 && L <= kGLContextLevelES31AEP;
    const bool desktop = L >= kGLContextLevelGL32;

    FormatInputs in;
    in.RW = If((caps.shaderCapabilityBits & kFormatComputeShaderBit) != 0, kGraphicsFormatCapRandomWrite);
    in.RWD = desktop ? in.RW : 0;
    in.P = es2 ? 0 : kSampleRenderBlend;
    // || binds tighter than ?:, so the whole condition picks between the mask and 0.
    in.sRGB = !es2 || ext("GL_EXT_sRGB") ? kSampleRenderBlend : 0;
    if (desktop)
        in.s3tc = in.s3tcSRGB = in.rgtc = true;
    else if (!clamped)
    {
        in.s3tc = anyExt({"GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                          "WEBKIT_WEBGL_compressed_texture_s3tc"});
        in.s3tcSRGB = ext("GL_EXT_sRGB") || ext("GL_NV_sRGB_formats") || gles.isIntel ||
                      ext("WEBGL_compressed_texture_s3tc_srgb");
        in.rgtc = anyExt({"GL_ARB_texture_compression_rgtc", "GL_EXT_texture_compression_rgtc"});
    }
    if (L >= kGLContextLevelGL42)
        in.bptc = true;
    else if (!clamped)
        in.bptc = ext("GL_ARB_texture_compression_bptc");
    if (!clamped)
    {
        in.pvrtc = anyExt({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
        in.pvrtcSRGB = ext("GL_EXT_pvrtc_sRGB");
    }
    // ES31AEP consults the extension list even when clamped, but the extension must still be
    // listed.
    if (!clamped || L == kGLContextLevelES31AEP)
        in.astc = anyExt({"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});
    // This test comes first so that it overrides the level guarantee: with isAMD set, even GL43
    // reports no ETC2.
    if (gles.isAMD)
        in.etc2 = false;
    else if (L >= kGLContextLevelGL43 || es3)
        in.etc2 = true;
    else if (!clamped)
        in.etc2 = anyExt({"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"});
    // ETC2 decoders also read ETC1 data, so etc2 implies etc1. Without etc2, ETC1 needs its own
    // extension and is off when clamped.
    in.etc1 =
        clamped ? in.etc2 : in.etc2 || anyExt({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"});
    if (clamped)
        in.floatTextures = in.half = in.packed = !es2;
    else if (es2)
    {
        in.floatTextures = ext("GL_OES_texture_float");
        in.half = ext("GL_OES_texture_half_float");
        in.packed = anyExt({"GL_APPLE_texture_packed_float", "GL_NV_packed_float"});
    }
    else
        in.floatTextures = in.half = in.packed = true;
    in.norm16 = es3 ? ext("GL_EXT_texture_norm16") : true;
    in.rgb10a2 = !es2 || ext("GL_EXT_texture_type_2_10_10_10_REV") ? kSampleRenderBlend : 0;
    in.rg = clamped ? false : (es2 ? ext("GL_EXT_texture_rg") : true);

    const bool colorBufferFloat = !desktop && !clamped && ext("GL_EXT_color_buffer_float");
    in.cbf = desktop || colorBufferFloat;
    in.cbf2 = desktop || (!clamped && anyExt({"WEBGL_color_buffer_float", "GL_EXT_color_buffer_float"}));
    // The order matters: a driver listing both the float and the half float extension is judged by
    // the float branch, where a device name such as model 330 yields false. In the half float
    // branch, ES2 additionally needs the RG and half float texture extensions.
    if (desktop)
        in.halfRT = true;
    else if (clamped)
        in.halfRT = false;
    else if (colorBufferFloat)
        in.halfRT = !(gles.isAdreno && std::strstr(caps.deviceName.c_str(), "Adreno (TM) 3") != nullptr);
    else if (ext("GL_EXT_color_buffer_half_float"))
        in.halfRT = es3 || (es2 && ext("GL_EXT_texture_rg") && ext("GL_OES_texture_half_float"));
    in.halfRT2 = desktop || (!clamped && anyExt({"GL_EXT_color_buffer_float", "GL_EXT_color_buffer_half_float"}));
    if (!clamped)
        in.packedRT = es3 ? ext("GL_APPLE_color_buffer_packed_float")
                          : ext("GL_APPLE_texture_packed_float") && ext("GL_APPLE_color_buffer_packed_float");
    // ES31AEP is settled before the clamp is looked at, so it keeps this format renderable when
    // clamped, whereas ES30 and ES31 lose it.
    if (desktop || L == kGLContextLevelES31AEP)
        in.r11g11b10RT = true;
    else if (clamped)
        in.r11g11b10RT = false;
    else if (!es2)
        in.r11g11b10RT = anyExt({"GL_EXT_color_buffer_float", "GL_APPLE_color_buffer_packed_float"});
    else
        in.r11g11b10RT = (ext("GL_APPLE_texture_packed_float") && ext("GL_APPLE_color_buffer_packed_float")) ||
                         ext("GL_NV_packed_float");
    in.snormRT = desktop || ext("GL_EXT_render_snorm");
    in.norm16RT = desktop || ext("GL_EXT_texture_norm16");
    in.floatBlend = ext("GL_EXT_float_blend");
    // Texture swizzle can exchange red and blue while sampling, so BGRA data then needs no
    // extension of its own.
    in.bgra = desktop || gles.hasTextureSwizzle ||
              anyExt({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                      "GL_IMG_texture_format_BGRA8888"});
    in.r8SRGB = ext("GL_EXT_texture_sRGB_R8");
    in.rg8SRGB = ext("GL_EXT_texture_sRGB_RG8");
    return in;
}

// Replaces the word instead of adding to it, so everything a format supports must be in one
// expression. Format numbers must be below GraphicsCaps::kFormatCount.
void SetWords(uint32_t* words, std::initializer_list<int32_t> formats, uint32_t word)
{
    for (int32_t format : formats)
        words[format] = word;
}

// `last` is included, which is why the full clear passes kFormatCount - 1.
void SetRange(uint32_t* words, int32_t first, int32_t last, uint32_t word)
{
    for (int32_t format = first; format <= last; ++format)
        words[format] = word;
}
} // namespace

void FillGLFormatCapabilities(const CallLayerGLES& layer, GraphicsCaps& caps, GLContextLevel level, bool clamped)
{
    const FormatInputs in = ReadInputs(layer, caps, level, clamped);
    const bool es2 = level == kGLContextLevelES20;
    const bool desktop = level >= kGLContextLevelGL32;
    const bool swizzle = caps.gles.hasTextureSwizzle;
    const uint32_t aboveES2Sample = If(!es2, kSample);
    uint32_t* w = caps.formatCaps;

    // Wipes the words of an earlier fill. Formats that get no word below, such as 0, 55 and 139,
    // stay 0 and count as unsupported.
    SetRange(w, 0, GraphicsCaps::kFormatCount - 1, 0);
    w[1] = If(in.r8SRGB, kSample);
    w[2] = If(in.rg8SRGB, kSample);
    SetWords(w, {3, 4}, in.sRGB);
    // On ES2 without GL_EXT_texture_rg, format 5 still keeps sampling while format 6 ends at 0.
    w[5] = in.RWD | (in.rg ? kSampleRenderBlend : If(!desktop, kSample));
    w[6] = in.RWD | If(in.rg, kSampleRenderBlend);
    w[7] = kSampleRenderBlend;
    w[8] = kSampleRenderBlend | in.RW;
    // On ES30 without GL_EXT_render_snorm the first and last terms are 0, which leaves these two
    // formats with sampling only.
    SetWords(w, {9, 10}, If(in.snormRT, kRenderBlend) | aboveES2Sample | in.RWD);
    w[11] = If(desktop, kRenderBlend) | aboveES2Sample;
    w[12] = If(in.snormRT, kRenderBlend) | aboveES2Sample | in.RW;
    // The three groups from here share in.P, which is 0 on ES2, and differ in random write: on
    // desktop only, on any level with compute, and not at all.
    SetWords(w, {13, 14, 17, 18, 29, 30, 33, 34, 38, 42}, in.P | in.RWD);
    SetWords(w, {16, 20, 32, 36, 37, 40, 41, 44}, in.P | in.RW);
    SetWords(w, {15, 19, 31, 35, 39, 43}, in.P);
    SetWords(w, {21, 22, 24}, in.RWD | If(in.norm16, kSample) | If(in.norm16RT, kRenderBlend));
    SetWords(w, {23, 27}, If(desktop, kRenderBlend) | If(in.norm16, kSample));
    SetWords(w, {25, 26, 28}, in.RWD | If(in.snormRT, kRenderBlend) | If(in.norm16, kSample));
    SetWords(w, {45, 46}, in.RWD | If(in.rg && in.half, kSample) | If(in.halfRT, kRenderBlend));
    w[47] = If(desktop, kRenderBlend) | If(in.half, kSample);
    w[48] = in.RW | If(in.half, kSample) | If(in.halfRT2, kRenderBlend);
    // Blending also requires in.cbf, so the blend bit cannot appear without the render bit. With
    // GL_EXT_color_buffer_float but no GL_EXT_float_blend, an unclamped ES30 device gets sampling
    // and rendering only.
    const uint32_t floatRG =
        If(in.rg && in.floatTextures, kSample) | If(in.cbf, kRender) | If(in.floatBlend && in.cbf, kBlend);
    w[49] = in.RW | floatRG;
    w[50] = in.RWD | floatRG;
    w[51] = If(desktop, kRender) | If(in.floatTextures, kSample) | If(in.floatBlend && desktop, kBlend);
    w[52] = in.RW | If(in.floatTextures, kSample) | If(in.cbf2, kRender) | If(in.floatBlend && in.cbf2, kBlend);
    SetWords(w, {53, 54}, in.RWD | in.rgb10a2);
    w[56] = If(in.packed, kSample) | If(in.packedRT, kRenderBlend);
    w[57] = in.RWD | If(in.packed, kSample) | If(in.r11g11b10RT, kRenderBlend);
    w[58] = If(es2 || (in.rg && swizzle), kSample);
    w[59] = If(swizzle && in.norm16, kSample);
    SetWords(w, {60, 62}, If(swizzle, kSample));
    SetWords(w, {61, 63}, If(in.bgra, kSample));
    SetRange(w, 64, 71, aboveES2Sample);
    SetWords(w, {78, 80}, desktop ? kSample | kRender : kRender);
    w[79] = kRender;
    SetWords(w, {81, 83}, kSample | kRender);
    w[82] = desktop ? kRender : kSample | kRender;
    w[84] = If(desktop, kSample | kRender);
    w[88] = kSampleRenderBlend;
    w[89] = If(caps.gles.hasDepth24, kSampleRenderBlend);
    w[90] = If(caps.gles.hasPackedDepthStencil, kSampleRenderBlend);
    SetWords(w, {91, 92, 93}, in.P);
    // Formats 94 to 99 alternate: the even numbers follow the sRGB flag and the odd ones the plain
    // flag. The PVRTC block from 108 to 115 uses the same pattern.
    SetWords(w, {94, 96, 98}, If(in.s3tcSRGB, kSample));
    SetWords(w, {95, 97, 99}, If(in.s3tc, kSample));
    SetRange(w, 100, 103, If(in.rgtc, kSample));
    SetRange(w, 104, 107, If(in.bptc, kSample));
    SetWords(w, {108, 110, 112, 114}, If(in.pvrtcSRGB, kSample));
    SetWords(w, {109, 111, 113, 115}, If(in.pvrtc, kSample));
    w[116] = If(in.etc1, kSample);
    SetRange(w, 117, 126, If(in.etc2, kSample));
    SetRange(w, 127, 138, If(in.astc, kSample));
    SetWords(w, {140, 141}, kRenderBlend);
    w[142] = If(caps.hasDepthTextures, kRender);
    w[143] = If(caps.hasShadowComparison, kRender);

    // Must stay last, since it depends on the finished render bits; a word written after it would
    // miss the multisample usages. A word holding only kRender gains 0x70, and one holding only
    // kSample is unchanged.
    for (uint32_t& word : caps.formatCaps)
    {
        if ((word & kRender) != 0)
            word |= kMultisampleRender;
    }
}
