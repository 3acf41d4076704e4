/*
 * Fills a capability record for one OpenGL or OpenGL ES context from the context level, the
 * extension list and integer queries to the driver. ProbeGLCapabilities first settles the level,
 * then runs a GLLevelProbe through steps that all write into the same GraphicsCaps and its nested
 * GLES record. Later steps read what earlier ones wrote, such as the vendor flags, the clamped
 * switch and the uniform block size, so their order matters. A feature is typically taken as
 * present where the level has it in core and is otherwise looked up by extension name; the
 * force-clamped switch turns many of those look-ups off.
 */
#include "Runtime/GfxDevice/opengles/GLCapabilityProbe.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/GLFormatCapabilities.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/StringComposition.h"
#include "Runtime/Utilities/SystemInfo.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Points at the GLES record of the latest probe. It is null until ProbeGLCapabilities has run, and
// HasDisjointTimerQuery then falls back to the global record.
GraphicsCapsGLES* gGraphicsCapsGLES = nullptr;

namespace
{
// The GPU program types of each level; level 0 is never the final level.
const std::initializer_list<int32_t> kLevelProgramTypes[] = {
    {}, {5}, {4}, {4, 3}, {4, 3, 2}, {6}, {6}, {6}, {6, 7}, {6, 7}, {6, 7, 8}, {6, 7, 8}, {6, 7, 8},
};
// The table is indexed directly by level, so a level added to the enum without a row here must
// fail to compile rather than read past the end.
static_assert(sizeof(kLevelProgramTypes) / sizeof(kLevelProgramTypes[0]) == kGLContextLevelGL45 + 1);

// Matched as substrings of the renderer name, so one entry can cover a series: "Adreno (TM) 2"
// also matches "Adreno (TM) 225".
const char* const kLegacyES2Renderers[] = {
    "Mali-200", "Mali-300", "Mali-400",       "Mali-450",    "Mali-470",     "PowerVR SGX", "Adreno (TM) 2",
    "Tegra 3",  "Tegra 4",  "Vivante GC1000", "GC1000 core", "VideoCore IV", "Bluestacks",
};

// Case-sensitive substring search.
bool Contains(const EngineString& text, const char* what) { return std::strstr(text.c_str(), what) != nullptr; }

// The level the driver's version allows for a requested level. Out-of-range answers are
// clamped so the arithmetic stays in range.
int32_t DetectLevel(GLContextLevel requested, int32_t major, int32_t minor)
{
    // The minor version is added to an enum value below; the clamp keeps a nonsensical driver
    // answer from producing a negative offset or an overflow.
    minor = std::clamp(minor, 0, 100);
    if (IsGLContextLevelES(requested))
    {
        if (major == 2)
            return kGLContextLevelES20;
        if (major == 3 && minor == 0)
            return kGLContextLevelES30;
        // For an ES request this covers 3.1 and later, so a requested ES 3.1 level stands on a 3.2
        // driver. A 3.0 driver has already been limited to ES30 above.
        return kGLContextLevelGL45;
    }
    // Relies on the 4.x levels being consecutive: version 4.3 gives GL40 + 3, which is GL43. A
    // minor version beyond the last level is harmless, as the caller's minimum brings it back to
    // the request.
    if (major == 4)
        return kGLContextLevelGL40 + minor;
    // 3.3 and above give GL33; any lower 3.x gives GL32, the lowest desktop level.
    if (major == 3)
        return minor > 2 ? kGLContextLevelGL33 : kGLContextLevelGL32;
    return kGLContextLevelGL45;
}

// Stops at the first character that is not part of a number, so "3.2" gives 3, and text without
// leading digits gives 0. The clamp matters where long is wider than 32 bits.
int32_t ParseLeadingInteger(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Must run before anything that reads the device name, forceClamped or esVersionFromString. That
// includes vendor detection and HasTextureStorage.
void ReadStrings(const CallLayerGLES& layer, GraphicsCaps& caps, GraphicsCapsGLES& gles)
{
    auto text = [&layer](int32_t which)
    {
        // A null driver string becomes an empty one, so the assignments and searches that follow
        // need no check.
        const char* s = layer.GetDriverString(which);
        return s != nullptr ? s : "";
    };
    caps.deviceVendor = text(0);
    caps.deviceName = text(1);
    caps.driverVersionText = text(2);
    gles.forceClamped = HasCommandLineArgument("force-clamped");
    caps.driverText = "n/a";
    gles.esVersionFromString = 0;
    // At most four words, empty ones skipped; the fourth keeps the rest.
    dynamic_array<EngineString> words(kMemTempAlloc);
    // "OpenGL ES 3.2 build 7" splits into "OpenGL", "ES", "3.2" and "build 7", giving version 3
    // and driver text "build 7". A desktop string such as "4.6 core" fails the test below and
    // leaves version 0 and "n/a".
    Split(caps.driverVersionText, ' ', words, 4);
    if (words.size() >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        gles.esVersionFromString = ParseLeadingInteger(words[2].c_str());
        // The rest after the third word, without the blanks that led it.
        if (words.size() == 4)
            caps.driverText = words[3].c_str() + std::strspn(words[3].c_str(), " ");
    }
    // Makes the public version text start with "OpenGL" on every driver: "4.6 core" becomes
    // "OpenGL 4.6 core", while an ES string is kept as it is.
    if (!words.empty() && words[0] == "OpenGL")
        caps.deviceVersion = caps.driverVersionText;
    else
    {
        caps.deviceVersion = "OpenGL ";
        caps.deviceVersion += caps.driverVersionText.c_str();
    }
}

// Sets the vendor flags from substrings of the renderer name, except Vivante, which is looked for
// in the vendor string. Later steps use these flags to override what level and extensions promise.
void DetectVendors(GraphicsCaps& caps, GraphicsCapsGLES& gles, bool es2)
{
    caps.clipDepthMinusOneToOne = true;
    gles.isVideoCore = Contains(caps.deviceName, "VideoCore");
    gles.isPowerVR = Contains(caps.deviceName, "PowerVR");
    gles.isMali = Contains(caps.deviceName, "Mali");
    gles.isAdreno = Contains(caps.deviceName, "Adreno");
    gles.isTegra = Contains(caps.deviceName, "Tegra");
    gles.isIntel = Contains(caps.deviceName, "Intel");
    gles.isNVIDIA = Contains(caps.deviceName, "NVIDIA");
    gles.isAMD = Contains(caps.deviceName, "AMD") || Contains(caps.deviceName, "ATI");
    gles.isVivante = Contains(caps.deviceVendor, "Vivante");
    gles.isLegacyES2GPU = false;
    // The list is consulted only at the ES 2 level, so the same GPU running at a higher level is
    // not marked as legacy.
    if (es2)
    {
        for (const char* name : kLegacyES2Renderers)
        {
            if (Contains(caps.deviceName, name))
            {
                gles.isLegacyES2GPU = true;
                break;
            }
        }
    }
    // The rest of the device takes the tile-based paths on every GPU.
    gles.isPowerVR = true;
    gles.adrenoWorkaround = gles.isAdreno;
    // Computed after isPowerVR has been set above, so it holds on every GPU.
    gles.powerVROrMali = gles.isPowerVR || gles.isMali;
}

// Prints what ReadStrings stored, so it has to come after ProbeDriver. The GLES line shows 0 for a
// driver whose version string does not start with "OpenGL ES".
void PrintDriverLog(const CallLayerGLES& layer, const GraphicsCaps& caps, const GraphicsCapsGLES& gles)
{
    PrintToConsole("Renderer: %s\n", caps.deviceName.c_str());
    PrintToConsole("Vendor:   %s\n", caps.deviceVendor.c_str());
    PrintToConsole("Version:  %s\n", caps.driverVersionText.c_str());
    PrintToConsole("GLES:     %d\n", gles.esVersionFromString);
    const EngineString extensions = layer.GetExtensionsString();
    if (extensions.empty())
        PrintToConsole("%s", "glGetString(GL_EXTENSIONS) - failure");
    else
        PrintMultilineToConsole(extensions.c_str());
}

// Step 1, the level: the final level of the requested one and the driver's version, with the
// version, program types and base shader bits it sets.
GLContextLevel ProbeLevel(const CallLayerGLES& layer, GraphicsCaps& caps, GraphicsCapsGLES& gles, GLContextLevel level)
{
    auto integer = [&layer](GLenum pname) { return layer.GetInteger(pname); };

    // A request outside the known range is replaced by ES30 rather than moved to the nearest end.
    const GLContextLevel requested =
        std::clamp(level, kGLContextLevelES20, kGLContextLevelGL45) == level ? level : kGLContextLevelES30;
    gles.majorVersion = 0;
    gles.minorVersion = 0;
    int32_t detected = kGLContextLevelES20;
    // GL_MAJOR_VERSION and GL_MINOR_VERSION do not exist in OpenGL ES 2, so the version is set by
    // hand, and detected stays at ES20.
    if (requested == kGLContextLevelES20)
    {
        gles.majorVersion = 2;
        gles.minorVersion = 0;
    }
    else
    {
        gles.majorVersion = integer(GL_MAJOR_VERSION);
        gles.minorVersion = integer(GL_MINOR_VERSION);
        detected = DetectLevel(requested, gles.majorVersion, gles.minorVersion);
    }
    // The lower level wins: a GL45 request on a 4.1 driver ends at GL41, and an ES 3.1 request on
    // a 3.0 driver at ES30. Both inputs are at least ES20, so the result is too. This relies on
    // the ES levels sorting below the desktop ones.
    const GLContextLevel L = static_cast<GLContextLevel>(std::min<int32_t>(requested, detected));
    // Written to the global record as well, since the record being filled is a parameter and need
    // not be the global one.
    GetGraphicsCaps().gles.level = L;
    gles.level = L;
    caps.glLevel = L;
    caps.glMajorVersion = gles.majorVersion;
    caps.glMinorVersion = gles.minorVersion;
    // Only a starting value: ProbeShaderCapabilityBits later sets or clears single bits in it
    // according to the driver.
    caps.shaderCapabilityBits = GetLevelVersionInfo(L).baseShaderCapabilityBits;
    gles.shaderProgramTypeCount = 0;
    for (int32_t type : kLevelProgramTypes[L])
        gles.shaderProgramTypes[gles.shaderProgramTypeCount++] = type;
    // The program factory asks the record's own list.
    caps.supportedProgramTypeCount = gles.shaderProgramTypeCount;
    std::copy(gles.shaderProgramTypes, gles.shaderProgramTypes + gles.shaderProgramTypeCount,
              caps.supportedProgramTypes);
    caps.vendorID = 0;
    caps.deviceID = 0;
    return L;
}

// One probe at its final level: the level's kinds, the clamped switch and the driver's queries.
struct GLLevelProbe
{
    const CallLayerGLES& layer;
    GraphicsCaps& caps;
    GraphicsCapsGLES& gles;
    const GLContextLevel L;
    const bool es2;
    const bool es3;
    const bool es31;
    const bool desktop;
    // Stays false until ProbeDriver has read the command line, so that step has to run before the
    // others.
    bool clamped = false;

    GLLevelProbe(const CallLayerGLES& probed, GraphicsCaps& record, GLContextLevel level)
        : layer(probed), caps(record), gles(record.gles), L(level), es2(level == kGLContextLevelES20),
          es3(level >= kGLContextLevelES30 && level <= kGLContextLevelES31AEP),
          es31(level == kGLContextLevelES31 || level == kGLContextLevelES31AEP), desktop(level >= kGLContextLevelGL32)
    {
    }
    bool ext(const char* name) const { return layer.HasExtension(name); }
    bool anyExt(std::initializer_list<const char*> names) const { return layer.HasAnyExtension(names); }
    auto integer(GLenum pname) const { return layer.GetInteger(pname); }
    // Both ends are included.
    bool between(int32_t low, int32_t high) const { return L >= low && L <= high; }

    // Steps 2 and 3: the driver's strings and vendors, and the flags that follow from them.
    void ProbeDriver();
    // The GLES record's features.
    void ProbeGLESRecord();
    // The shared record's features.
    void ProbeSharedRecord();
    // Step 5.
    void ProbeShaderCapabilityBits();
    // Step 6.
    void ProbeMultisampling();
};

void GLLevelProbe::ProbeDriver()
{
    ReadStrings(layer, caps, gles);
    clamped = gles.forceClamped;
    DetectVendors(caps, gles, es2);
    gles.hasFboRenderMipmap = es2 ? ext("GL_OES_fbo_render_mipmap") : true;
    // GL_STEREO is a desktop query; the check on desktop comes first so that an ES context is
    // never asked and raises no GL error.
    caps.hasStereo = desktop && integer(GL_STEREO) == 1;
    gles.hasDebugLabel = ext("GL_EXT_debug_label");
    gles.hasNVDepthNonlinear = !clamped && ext("GL_NV_depth_nonlinear");
    gles.hasNVCoverageSample = !clamped && ext("GL_NV_coverage_sample");
    caps.graphicsTier = GetDeviceGeneration() > 17 ? 1 : 0;
    caps.videoMemoryMB = static_cast<float>(GetGraphicsMemoryEstimateMB());
}

void GLLevelProbe::ProbeGLESRecord()
{
    // The driver's number is cut to 15, so a driver that reports 16 or 32 attributes gives 15.
    gles.maxAttributes = std::min(integer(GL_MAX_VERTEX_ATTRIBS), 15);
    gles.hasVertexTextures = integer(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    gles.hasUniformBuffers = (desktop || es3) ? true : (!clamped && ext("GL_ARB_uniform_buffer_object"));
    // Queried only if uniform buffers exist, because the name is unknown to a plain ES 2 context.
    // A driver that reports 84 bindings gives 64.
    gles.maxUniformBufferBindings = gles.hasUniformBuffers ? std::min(integer(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64) : 0;
    // The buffer count can be queried from GL 4.0 on, or on 3.2 and 3.3 with
    // GL_ARB_transform_feedback3, and is then cut to 4. The other levels above ES 2 get 1.
    if (es2)
        gles.maxTransformFeedbackBuffers = 0;
    else if (between(kGLContextLevelGL40, kGLContextLevelGL45))
        gles.maxTransformFeedbackBuffers = std::min(integer(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else if (between(kGLContextLevelGL32, kGLContextLevelGL33) && !clamped && ext("GL_ARB_transform_feedback3"))
        gles.maxTransformFeedbackBuffers = std::min(integer(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        gles.maxTransformFeedbackBuffers = (desktop || es3) ? 1 : 0;
    gles.maxUniformBlockSize = gles.hasUniformBuffers ? integer(GL_MAX_UNIFORM_BLOCK_SIZE) : 0;
    // ES 2 reports vectors of four components, so 128 vectors become 512 components. The product
    // is formed in 64 bits and then clamped, so a huge driver answer cannot overflow.
    gles.maxVertexUniformComponents = es2 ? static_cast<int32_t>(std::clamp<int64_t>(
                                                4ll * integer(GL_MAX_VERTEX_UNIFORM_VECTORS), INT32_MIN, INT32_MAX))
                                          : integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    gles.minBufferSize = 64;
    if (desktop)
    {
        // Only an exact 5-6-5 split of red, green and blue selects kind 4; all other layouts, and
        // every ES context, get 0.
        const FramebufferBitsGLES bits = layer.GetFramebufferBits();
        gles.backBufferColorKind = (bits.redBits == 5 && bits.greenBits == 6 && bits.blueBits == 5) ? 4 : 0;
    }
    else
        gles.backBufferColorKind = 0;
    gles.bufferUpdateMethod = (desktop || es3) ? 2 : (clamped ? 1 : (ext("GL_ARB_copy_buffer") ? 2 : 1));
    gles.hasSRGBDecode = !clamped && ext("GL_EXT_texture_sRGB_decode");
    gles.hasTextureView =
        between(kGLContextLevelGL43, kGLContextLevelGL45)
            ? true
            : (!clamped && anyExt({"GL_ARB_texture_view", "GL_OES_texture_view", "GL_EXT_texture_view"}));
    gles.hasES3Compatibility = desktop && ext("GL_ARB_ES3_compatibility");
    gles.hasES31Compatibility = desktop && ext("GL_ARB_ES3_1_compatibility");
    // Desktop and ES 3 contexts have the blit in core. Below that the NV route needs both
    // extensions, since a blit also needs a way to choose the read buffer, while the ARB extension
    // is enough alone.
    if (desktop || es3)
        gles.hasBlitFramebuffer = true;
    else if (clamped)
        gles.hasBlitFramebuffer = false;
    else
        gles.hasBlitFramebuffer =
            (ext("GL_NV_framebuffer_blit") && ext("GL_NV_read_buffer")) || ext("GL_ARB_framebuffer_blit");
    // Uses hasBlitFramebuffer, which must be settled first, and in turn decides resolveDrawTarget
    // just below.
    gles.hasMultisampleResolve = gles.hasBlitFramebuffer || ext("GL_APPLE_framebuffer_multisample");
    gles.resolveDrawTarget =
        (gles.hasMultisampleResolve && gles.isVivante) ? GL_DRAW_FRAMEBUFFER : static_cast<uint32_t>(GL_FRAMEBUFFER);
    gles.hasMultisampleBlitScaled = !clamped && ext("GL_EXT_framebuffer_multisample_blit_scaled");
    gles.hasInvalidateFramebuffer =
        (between(kGLContextLevelGL43, kGLContextLevelGL45) || es3)
            ? true
            : (!clamped && anyExt({"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"}));
    gles.hasDrawBuffers = HasDrawBuffers(layer, L);
    // Set on desktop when the ES 2 compatibility extension is absent, and on Intel and AMD even
    // when it is present.
    gles.noES2CompatibilityPath = desktop && (!ext("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    gles.hasDepth24 = es2 ? ext("GL_OES_depth24") : true;
    // Checked before the level, so these GPUs go without swizzling even on a context that has it
    // in core. The names are prefixes: "Radeon HD 4" also matches "Radeon HD 4850".
    if (Contains(caps.deviceName, "Radeon HD 2") || Contains(caps.deviceName, "Radeon HD 3") ||
        Contains(caps.deviceName, "Radeon HD 4"))
        gles.hasTextureSwizzle = false;
    else if (between(kGLContextLevelGL33, kGLContextLevelGL45) || es3)
        gles.hasTextureSwizzle = true;
    else
        gles.hasTextureSwizzle = !clamped && anyExt({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"});
    // HasTextureStorage reads esVersionFromString out of caps, so the strings must have been
    // parsed by now.
    gles.hasTextureStorageFlag = HasTextureStorage(layer, caps, L, clamped);
    gles.hasTextureBuffer =
        between(kGLContextLevelGL43, kGLContextLevelGL45) ? true : (es31 && !clamped && ext("GL_EXT_texture_buffer"));
    gles.isESContext = es2 || es3;
    gles.hasTextureRG = clamped ? false : (es2 ? ext("GL_EXT_texture_rg") : true);
    gles.aboveES2 = !es2;
    gles.hasDirectStateAccess =
        L == kGLContextLevelGL45 ? true
                                 : (!clamped && anyExt({"GL_EXT_direct_state_access", "GL_ARB_direct_state_access"}));
    gles.forceDesktopContext = desktop ? true : HasCommandLineArgument("force-desktop-glcontext");
    // Can be true only at the ES 2 level, where storage always comes from an extension; higher
    // levels leave it false whatever hasTextureStorageFlag says.
    gles.hasTextureStorageES2 = es2 && HasTextureStorage(layer, caps, kGLContextLevelES20, clamped);
    gles.hasSamplerObjects =
        (between(kGLContextLevelGL33, kGLContextLevelGL45) || es3) ? true : (!clamped && ext("GL_ARB_sampler_objects"));
    gles.hasMapBuffer = desktop ? true : (!clamped && anyExt({"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"}));
    gles.hasMapBufferRange =
        (desktop || es3) ? true : (!clamped && anyExt({"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"}));
    gles.hasCopyBuffer = (desktop || es3) ? true : (!clamped && ext("GL_ARB_copy_buffer"));
    gles.hasIndirectBuffers = desktop || es31;
    gles.hasDrawIndirect =
        (between(kGLContextLevelGL40, kGLContextLevelGL45) || es31) ? true : (!clamped && ext("GL_ARB_draw_indirect"));
    gles.hasDrawBaseVertex =
        desktop ? true
                : (!clamped && anyExt({"GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
                                       "GL_ARB_draw_elements_base_vertex"}));
    gles.hasPackedDepthStencil = !es2 ? true : anyExt({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"});
    gles.atLeastES3 = L >= kGLContextLevelES30;
    gles.isDesktopContext = desktop;
    gles.hasMultiview = es3 && !clamped && ext("GL_OVR_multiview");
    gles.hasClipCullDistance = desktop ? true : (!clamped && ext("GL_EXT_clip_cull_distance"));
    gles.hasDepthClamp = desktop ? true : (!clamped && ext("GL_ARB_depth_clamp"));
    gles.atLeastES31 = L >= kGLContextLevelES31;
    gles.es31OrGL43 = es31 || between(kGLContextLevelGL43, kGLContextLevelGL45);
    // ES 2 lets a GPU omit high precision in fragment shaders and report zeros for it. The
    // variables start at zero, so a missing entry point also counts as no support; any non-zero
    // range or precision counts as support.
    if (es2)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        if (layer.GL().glGetShaderPrecisionFormat != nullptr)
            layer.GL().glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        gles.hasHighpFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    else
        gles.hasHighpFragment = true;
    gles.hasShaderTextureLod = es2 ? ext("GL_EXT_shader_texture_lod") : true;
    gles.vivanteWorkaround = gles.isVivante;
    gles.hasTextureMaxLevel = !es2 ? true : (!clamped && ext("GL_APPLE_texture_max_level"));
    gles.adrenoES2DepthLimits = es2 && gles.isAdreno && !ext("GL_OES_depth_texture_cube_map");
    gles.maliBufferWorkaround = gles.isMali;
    gles.hasES2Compatibility = (between(kGLContextLevelGL41, kGLContextLevelGL45) || !desktop)
                                   ? true
                                   : (!clamped && ext("GL_ARB_ES2_compatibility"));
    // Depends on the vendor flags from ProbeDriver, which the function reads through
    // gGraphicsCapsGLES rather than through an argument.
    gles.hasDisjointTimerQuery = HasDisjointTimerQuery(layer, clamped);
    // Follows the same levels as hasES2Compatibility, but Intel desktop drivers are left out even
    // where the calls are core.
    if (!desktop)
        gles.useES2CompatibilityCalls = true;
    else if (between(kGLContextLevelGL41, kGLContextLevelGL45))
        gles.useES2CompatibilityCalls = !gles.isIntel;
    else
        gles.useES2CompatibilityCalls = !clamped && ext("GL_ARB_ES2_compatibility") && !gles.isIntel;
    gles.hasInternalFormatQuery =
        between(kGLContextLevelGL43, kGLContextLevelGL45) ? true : (!clamped && ext("GL_ARB_internalformat_query2"));
}

// Runs after ProbeGLESRecord, whose results it reuses: the uniform block size, the draw-buffer
// flag, the Adreno depth limits and the packed depth-stencil flag.
void GLLevelProbe::ProbeSharedRecord()
{
    // 1 stands for no anisotropic filtering. The query is made only with the extension present,
    // since its name belongs to the extension.
    if (clamped)
        caps.maxAnisotropy = 1;
    else if (anyExt({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps.maxAnisotropy = integer(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    else
        caps.maxAnisotropy = 1;
    caps.hasAnisotropicFiltering = caps.maxAnisotropy > 1;
    caps.maxTextureUnits = std::min(integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.maxConstantBufferSize = gles.maxUniformBlockSize;
    caps.maxTextureSize = integer(GL_MAX_TEXTURE_SIZE);
    caps.maxCubemapSize = integer(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = integer(GL_MAX_RENDERBUFFER_SIZE);
    // Without draw buffers only one target can be written, whatever the driver's attachment count.
    // Otherwise the count is kept within 1 to 8, so an answer of 0 still gives 1.
    caps.maxRenderTargets = gles.hasDrawBuffers ? std::clamp(integer(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.hasMipMaxLevel = !es2 ? true : (!clamped && ext("GL_APPLE_texture_max_level"));
    if (es3 && !clamped)
        caps.hasMultiviewMultisample = ext("GL_OVR_multiview_multisampled_render_to_texture");
    // The comparison takes in all desktop levels too, as they sort above ES31AEP.
    if (L >= kGLContextLevelES31AEP || caps.hasMultiviewMultisample)
        caps.hasLayeredMultisample = true;
    if (between(kGLContextLevelGL40, kGLContextLevelGL45))
        caps.hasPerTargetBlend = true;
    else if (between(kGLContextLevelGL32, kGLContextLevelGL33))
        caps.hasPerTargetBlend = ext("GL_ARB_draw_buffers_blend");
    else
        caps.hasPerTargetBlend = false;
    caps.hasBlendMinMax = es2 ? ext("GL_EXT_blend_minmax") : true;
    // At ES31AEP the extension look-up is made even when clamped; at other levels clamping rules
    // the feature out. The extension itself is required in both cases.
    caps.hasAdvancedBlend = (L == kGLContextLevelES31AEP || !clamped) &&
                            anyExt({"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps.hasAdvancedBlendCoherent =
        !clamped && anyExt({"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    caps.supports32BitIndexBuffer = (desktop || es3) ? true : (!clamped && ext("GL_OES_element_index_uint"));
    if (between(kGLContextLevelGL33, kGLContextLevelGL45))
        caps.hasTimerQuery = true;
    else if (clamped)
        caps.hasTimerQuery = false;
    else
        caps.hasTimerQuery = anyExt({"GL_ARB_timer_query", "GL_NV_timer_query"}) || HasDisjointTimerQuery(layer, false);
    caps.hasHalfFloatFiltering = !es2 ? true : anyExt({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"});
    caps.hasFloatFiltering = desktop ? true : anyExt({"GL_OES_texture_float_linear", "GL_ARB_texture_float"});
    if (between(kGLContextLevelGL44, kGLContextLevelGL45))
        caps.supportsTextureWrapMirrorOnce = true;
    else
        caps.supportsTextureWrapMirrorOnce =
            !clamped && anyExt({"GL_EXT_texture_mirror_clamp_to_edge", "GL_ARB_texture_mirror_clamp_to_edge",
                                "GL_EXT_texture_mirror_clamp", "GL_ATI_texture_mirror_once"});
    caps.has3DTextures = es2 ? ext("GL_OES_texture_3D") : true;
    // 2 is given to every level above ES 2 and to ES 2 with GL_OES_texture_npot. VideoCore stays
    // at 1 even if it lists that extension.
    if (!es2)
        caps.npotTextureSupport = 2;
    else if (clamped || gles.isVideoCore)
        caps.npotTextureSupport = 1;
    else
        caps.npotTextureSupport = ext("GL_OES_texture_npot") ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotTextureSupport;
    caps.supportsLinearRendering = !es2 || (ext("GL_EXT_sRGB") && ext("GL_EXT_pvrtc_sRGB"));
    // Depth comparison sampling is core in OpenGL ES 3; OpenGL ES 2 needs the extension.
    caps.hasShadowComparison = !es2 || ext("GL_EXT_shadow_samplers");
    caps.hasDepthTextures = !es2 ? true
                                 : anyExt({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                                           "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"});
    // Three conditions together: depth textures alone are not enough when the Adreno ES 2 limits
    // apply or packed depth-stencil is missing.
    caps.hasDepthStencilTextures = caps.hasDepthTextures && !gles.adrenoES2DepthLimits && gles.hasPackedDepthStencil;
    // Shadow maps: OpenGL ES 3 samples depth textures and depth cube maps with comparison
    // (sampler2DShadow, samplerCubeShadow) and filters the comparison linearly; OpenGL ES 2 needs
    // the shadow-sampler extension and encodes cube-map depth in colour.
    caps.hasNativeShadowMap = caps.hasShadowComparison;
    caps.hasRenderToDepthCubemap = !es2 || ext("GL_OES_depth_texture_cube_map");
    caps.hasNativeCubeShadowMap = !es2;
    caps.requiresColorEncodedCubeShadowMap = es2;
    caps.hasFilteredShadowMaps = !es2;
    caps.hasHardShadowsOnly = false;
    // No GPU skinning on this device: meshes are skinned on the CPU.
    caps.hasGPUSkinning = false;
    // Vertex format 1 is half float.
    constexpr int32_t kHalfFloatFormat = 1;
    for (int32_t format = 0; format < GraphicsCaps::kVertexFormatCount; ++format)
        caps.vertexFormatDimensionMasks[format] = 15;
    const bool halfFloat = (desktop || es3) || (!clamped && ext("GL_OES_vertex_half_float"));
    // Overwrites the entry that the loop has just filled with 15, so it must come after the loop.
    // An ES 2 device without GL_OES_vertex_half_float ends with 0.
    caps.vertexFormatDimensionMasks[kHalfFloatFormat] = halfFloat ? 15 : 0;
    caps.hasSparseTextures = clamped ? 0 : (anyExt({"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"}) ? 1 : 0);
    // Copying between images is core from GL 4.3 and part of the Android extension pack, so these
    // levels need no look-up and ignore clamping.
    if (between(kGLContextLevelGL43, kGLContextLevelGL45) || L == kGLContextLevelES31AEP)
        caps.copyTextureSupport = 31;
    else if (clamped)
        caps.copyTextureSupport = 0;
    else
        caps.copyTextureSupport = anyExt({"GL_ARB_copy_image", "GL_OES_copy_image", "GL_EXT_copy_image"}) ? 31 : 0;
}

// Starts from the base bits of the level and corrects them one feature at a time, mostly setting
// or clearing a bit explicitly so that the result does not depend on what the base held. It needs
// maxRenderTargets and hasUniformBuffers from the earlier steps.
void GLLevelProbe::ProbeShaderCapabilityBits()
{
    uint32_t& bits = caps.shaderCapabilityBits;
    bool compute = false;
    // Below the levels that have compute in core, all three extensions are required: compute
    // shaders alone could not write to images or storage buffers.
    if (between(kGLContextLevelGL43, kGLContextLevelGL45) || es31)
        compute = true;
    else if (!clamped)
        compute = ext("GL_ARB_compute_shader") && ext("GL_ARB_shader_image_load_store") &&
                  ext("GL_ARB_shader_storage_buffer_object");
    bits = compute ? (bits | 0x4000u) : (bits & ~0x4000u);
    if ((bits & 0x4000u) != 0)
    {
        // These names are valid only with compute support, hence the guard.
        gles.maxStorageBufferBindings = std::min(integer(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBufferBindings = std::min(integer(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        // Each target may need a storage binding or an image unit, so the smaller count decides.
        // With 96 storage bindings, cut to 24, and 8 image units there are 8 targets; with no
        // image units there are 0 and bit 0x8000 is cleared.
        caps.maxRandomWriteTargets = std::min(gles.maxStorageBufferBindings, integer(GL_MAX_IMAGE_UNITS));
        bits = caps.maxRandomWriteTargets > 0 ? (bits | 0x8000u) : (bits & ~0x8000u);
    }
    else
    {
        gles.maxStorageBufferBindings = 0;
        gles.maxAtomicCounterBufferBindings = 0;
        caps.maxRandomWriteTargets = 0;
    }
    // Draws and render textures may write at random once images and storage buffers exist.
    caps.supportsRandomWriteTargets = (bits & 0x8000u) != 0;
    // Vivante is denied this bit even at ES 3, and the array slice count at the end of the method
    // then falls to 1.
    if (!es2 && !gles.isVivante)
        bits |= 0x400u;
    else
        bits &= ~0x400u;
    bool cubeArrays = false;
    if (between(kGLContextLevelGL40, kGLContextLevelGL45))
        cubeArrays = true;
    else if (between(kGLContextLevelGL32, kGLContextLevelGL33) && !clamped)
        cubeArrays =
            anyExt({"GL_ARB_texture_cube_map_array", "GL_OES_texture_cube_map_array", "GL_EXT_texture_cube_map_array"});
    bits = cubeArrays ? (bits | 0x2000u) : (bits & ~0x2000u);
    // The two bits are thresholds on the same number: 4 to 7 targets set only 0x8, and 8 targets
    // set both.
    bits = caps.maxRenderTargets >= 4 ? (bits | 0x8u) : (bits & ~0x8u);
    bits = caps.maxRenderTargets >= 8 ? (bits | 0x10u) : (bits & ~0x10u);
    bool geometry = desktop;
    // At ES31AEP the extension look-up survives clamping; a lower ES level that is clamped gets no
    // geometry shaders. Tessellation below follows the same pattern.
    if (!desktop && (L == kGLContextLevelES31AEP || !clamped))
        geometry = anyExt({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader"});
    bits = geometry ? (bits | 0x1000u) : (bits & ~0x1000u);
    bool tessellation = between(kGLContextLevelGL40, kGLContextLevelGL45);
    if (!tessellation && (L == kGLContextLevelES31AEP || !clamped))
        tessellation =
            anyExt({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader"});
    // Two bits that are set and cleared together.
    bits = tessellation ? (bits | 0x30000u) : (bits & ~0x30000u);
    bool instancing = desktop || es3;
    if (!instancing && !clamped)
        instancing = anyExt(
            {"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced", "ANGLE_instanced_arrays"});
    // Instancing also needs uniform buffers. An ES 2 device with ANGLE_instanced_arrays but no
    // uniform buffers therefore has the bit cleared.
    bits = (instancing && gles.hasUniformBuffers) ? (bits | 0x800u) : (bits & ~0x800u);
    if (L >= kGLContextLevelES31)
        bits |= 0x100000u;
    // Must follow the decision on 0x400: the layer limit is asked for only where texture arrays
    // are allowed, and 1 means a single slice.
    caps.maxTextureArraySlices = (bits & 0x400u) != 0 ? integer(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
}

void GLLevelProbe::ProbeMultisampling()
{
    caps.hasMultisampleRenderToTexture = HasMultisampledRenderToTexture(layer, clamped);
    // Above ES 2 multisampling is core. On ES 2 an unclamped device needs render-to-texture
    // support, one of two framebuffer extensions, or the NV pair, where the blit is needed to
    // resolve the samples.
    if (!es2)
        caps.hasMultisample = true;
    else if (clamped)
        caps.hasMultisample = false;
    else if (caps.hasMultisampleRenderToTexture)
        caps.hasMultisample = true;
    else if (anyExt({"GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample"}))
        caps.hasMultisample = true;
    else
        caps.hasMultisample = ext("GL_NV_framebuffer_multisample") && ext("GL_NV_framebuffer_blit");
    gles.maxSamples = 1;
    if (caps.hasMultisample || caps.hasMultisampleRenderToTexture)
    {
        // The IMG extension defines its own query name, so it is checked before the common one is
        // used.
        gles.maxSamples =
            ext("GL_IMG_multisampled_render_to_texture") ? integer(GL_MAX_SAMPLES_IMG) : integer(GL_MAX_SAMPLES);
        // A driver that announces support but reports no samples is treated as having none: both
        // flags are withdrawn and the count returns to 1, so maxSamples is never below 1.
        if (gles.maxSamples <= 0)
        {
            caps.hasMultisample = false;
            caps.hasMultisampleRenderToTexture = false;
            gles.maxSamples = 1;
        }
    }
}
} // namespace

bool HasMultisampledRenderToTexture(const CallLayerGLES& layer, bool clamped)
{
    if (clamped)
        return false;
    return layer.HasExtension("GL_EXT_multisampled_render_to_texture") ||
           layer.HasExtension("GL_IMG_multisampled_render_to_texture");
}

// Besides the arguments this reads esVersionFromString from caps, so the version string must
// already have been parsed. Core levels answer true even when clamped.
bool HasTextureStorage(const CallLayerGLES& layer, const GraphicsCaps& caps, GLContextLevel level, bool clamped)
{
    if ((level >= kGLContextLevelGL42 && level <= kGLContextLevelGL45) ||
        (level >= kGLContextLevelES30 && level <= kGLContextLevelES31AEP))
        return true;
    if (clamped)
        return false;
    if (layer.HasExtension("GL_ARB_texture_storage"))
        return true;
    if (layer.HasExtension("GL_EXT_texture_storage"))
    {
        // An ES 2 context with the EXT extension but no maximum mip level control is accepted only
        // if the driver's own version is higher. "OpenGL ES 3.0" gives 3 and passes, "OpenGL ES
        // 2.0" gives 2 and fails.
        if (level == kGLContextLevelES20 && !layer.HasExtension("GL_APPLE_texture_max_level"))
            return caps.gles.esVersionFromString > 2;
        return true;
    }
    return false;
}

bool HasDrawBuffers(const CallLayerGLES& layer, GLContextLevel level)
{
    // The range runs from ES30 through all desktop levels, so only ES 2 reaches the extensions.
    // There the NV route needs both names: one to select several buffers, the other to attach
    // them.
    if (level >= kGLContextLevelES30 && level <= kGLContextLevelGL45)
        return true;
    return layer.HasExtension("WEBGL_draw_buffers") ||
           (layer.HasExtension("GL_NV_draw_buffers") && layer.HasExtension("GL_NV_fbo_color_attachments"));
}

bool HasDisjointTimerQuery(const CallLayerGLES& layer, bool clamped)
{
    const GraphicsCapsGLES& gles = gGraphicsCapsGLES != nullptr ? *gGraphicsCapsGLES : GetGraphicsCaps().gles;
    // Refused on these vendors even when the extension is listed. The flags come from the record
    // and not from the layer, so the result is meaningful only after vendor detection.
    if (gles.isNVIDIA || gles.isTegra || gles.isAdreno || clamped)
        return false;
    return layer.HasExtension("GL_EXT_disjoint_timer_query");
}

// level is both input and output: the caller passes the wanted level and gets back the one in use,
// which may be lower. The steps must stay in this order, since each builds on fields written
// before it.
void ProbeGLCapabilities(const CallLayerGLES& layer, GraphicsCaps& caps, GLContextLevel& level)
{
    GraphicsCapsGLES& gles = caps.gles;
    // Set before any step runs, because HasDisjointTimerQuery reads the vendor flags through it
    // during the probe. It still points at the caller's record afterwards, so that record must
    // outlive later calls.
    gGraphicsCapsGLES = &gles;

    // 1. Level.
    level = ProbeLevel(layer, caps, gles, level);
    GLLevelProbe probe(layer, caps, level);

    // 2. Strings, 3. vendors.
    probe.ProbeDriver();

    // 4. Logs.
    PrintDriverLog(layer, caps, gles);

    // The GLES record comes first, as the shared record copies and combines several of its fields.
    probe.ProbeGLESRecord();
    probe.ProbeSharedRecord();

    // 5. Shader capability bits.
    probe.ProbeShaderCapabilityBits();

    // 6. Multisampling.
    probe.ProbeMultisampling();

    // 7. Per-format capability words.
    FillGLFormatCapabilities(layer, caps, level, probe.clamped);

    // 8. Single-pass stereo.
    caps.singlePassStereoMode = probe.desktop ? 1 : (gles.hasMultiview ? 3 : 0);
}
