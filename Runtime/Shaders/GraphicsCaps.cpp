/*
 * Keeps the process-wide record of what the graphics device can do and answers questions about it.
 * The constructor sets defaults, the device overwrites them, and Finalize then derives the
 * deferred paths and invokes the completion callbacks, so it has to follow the other writes.
 * Format queries test bits in one word per pixel format and can walk the format table's fallback
 * chain to a substitute. CheckDeviceRequirements turns the recorded version and colour space
 * support into a message, empty when nothing is lacking.
 */
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StaticObjectSlot.h"
#include "Runtime/Utilities/SystemInfo.h"

// The words are indexed by pixel format number, and FillFormatCaps loops to the table's count, so
// a differing array size would run past the end or leave formats out.
static_assert(GraphicsCaps::kFormatCount == kGfxPixelFormatCount);

namespace
{
// Renderer types of the graphics devices, as the device layer numbers them.
constexpr int32_t kRendererNull = 4;
constexpr int32_t kRendererOpenGLES20 = 8;
constexpr int32_t kRendererOpenGLES3x = 11;
constexpr int32_t kRendererMetal = 16;
constexpr int32_t kRendererOpenGLCore = 17;

// Shader capability bit the deferred lighting path needs.
constexpr uint32_t kShaderCapabilityDeferredLighting = 1u << 7;
// Devices that report no more physical memory than this get no deferred paths.
constexpr uint32_t kMaxPhysicalMemoryWithoutDeferredMB = 449;
// The depth render texture format, which both deferred paths render into.
constexpr uint32_t kDeferredDepthFormat = 142;
constexpr int32_t kMinRenderTargetsForDeferredShading = 4;

// Formats whose words start with every sample and render bit set instead of the usual pattern.
constexpr uint32_t kDefaultFormatCaps = kGraphicsFormatCapRandomWrite | kGraphicsFormatCapBlend;
// Bits 1 to 6: sampling, random write, and rendering with 1, 2, 4 and 8 samples. The blend bit,
// 0x80, is not among them.
constexpr uint32_t kDefaultAlwaysUsableFormatCaps = 0x7e;
constexpr uint32_t kAlwaysUsableFormats[] = {140, 141};

// Usages 0 to 3 shift the render bit to 0x08, 0x10, 0x20 and 0x40; a fifth would land on the blend
// bit.
constexpr int32_t kFormatUsageCount = 4;
constexpr int32_t kLinearColorSpaceValue = 1;

EngineString OpenGLVersionMessage(const char* format, const GraphicsCaps& caps)
{
    return FormatString(format, caps.deviceName.c_str(), caps.glMajorVersion, caps.glMinorVersion);
}

// The version is major times ten plus minor, and the context level picks the minimum it must
// reach: 20, 30 or 31. At level 2, version 2.9 gives 29 and fails, while 3.0 gives 30 and passes.
EngineString CheckOpenGLESVersion(const GraphicsCaps& caps, int32_t version)
{
    switch (caps.glLevel)
    {
    case 3:
    case 4:
        if (version > 30)
            return EngineString();
        return OpenGLVersionMessage(
            "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
    case 1:
        if (version > 19)
            return EngineString();
        return OpenGLVersionMessage(
            "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
    case 2:
        // With both numbers 0 there is no version to quote, so this message names only the GPU.
        if (version == 0)
            return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps.deviceName.c_str());
        if (version > 29)
            return EngineString();
        return OpenGLVersionMessage(
            "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
    default: return EngineString();
    }
}
} // namespace

GraphicsCaps::GraphicsCaps()
{
    // The array has no initialiser in the class, so each word must be set here. The default is
    // 0x84, random write and blend, which means sampling and rendering stay unsupported until a
    // device says otherwise.
    for (uint32_t& word : formatCaps)
        word = kDefaultFormatCaps;
    for (uint32_t format : kAlwaysUsableFormats)
        formatCaps[format] = kDefaultAlwaysUsableFormatCaps;
}

namespace
{
// Created by runtime start-up, or earlier by its first use; freed with its strings by runtime
// shutdown.
constinit StaticObjectSlot<GraphicsCaps> g_GraphicsCaps(kMemGfxDevice);

// Registers the slot during static initialisation. The slot itself is constant-initialised, so it
// is ready whenever this constructor runs.
struct GraphicsCapsSetup
{
    GraphicsCapsSetup()
    {
        g_GraphicsCaps.Setup("GraphicsCaps", "gGraphicsCaps", StaticObjectSlotBase::kCreateAtStartup, 0);
    }
} g_GraphicsCapsSetup;
} // namespace

GraphicsCaps& GetGraphicsCaps() { return g_GraphicsCaps.GetOrCreate(); }

// Assigns over the record instead of freeing it, so references already held stay valid.
void CleanupGraphicsCaps() { GetGraphicsCaps() = GraphicsCaps(); }

bool GraphicsCaps::SupportsProgramType(int32_t programType) const
{
    // The clamp keeps a count above the array's ten entries from reading past its end.
    const int32_t count =
        supportedProgramTypeCount < kMaxSupportedProgramTypes ? supportedProgramTypeCount : kMaxSupportedProgramTypes;
    for (int32_t i = 0; i < count; ++i)
    {
        if (supportedProgramTypes[i] == programType)
            return true;
    }
    return false;
}

// Tests the starting format before any fallback, so a supported format returns itself. A mask of
// several bits is met by any one of them.
uint32_t GraphicsCaps::FindSupportedFormat(uint32_t format, uint32_t bit) const
{
    // The table's chains all end in 0; the bound only guards a format number from outside it.
    for (int32_t steps = 0; format != 0 && format < uint32_t(kFormatCount) && steps < kFormatCount; ++steps)
    {
        if ((formatCaps[format] & bit) != 0)
            return format;
        format = GetGfxPixelFormatDesc(GfxPixelFormat(format)).fallbackFormat;
    }
    return 0;
}

uint32_t GraphicsCaps::FindSupportedFormatForSampling(uint32_t format) const
{
    return FindSupportedFormat(format, kGraphicsFormatCapSample);
}

bool GraphicsCaps::IsFormatSupported(uint32_t format, int32_t usage, int32_t fallbackMode) const
{
    // A usage outside 0 to 3 is treated as single-sample rendering. The format indexes the array
    // directly, so it must be below kFormatCount.
    const uint32_t bit = kGraphicsFormatCapRender << (usage >= 0 && usage < kFormatUsageCount ? usage : 0);
    if ((formatCaps[format] & bit) != 0)
        return true;
    return fallbackMode == 1 && FindSupportedFormat(format, bit) != 0;
}

bool GraphicsCaps::IsFormatSupportedForSampling(uint32_t format, int32_t fallbackMode) const
{
    if ((formatCaps[format] & kGraphicsFormatCapSample) != 0)
        return true;
    return fallbackMode == 1 && FindSupportedFormat(format, kGraphicsFormatCapSample) != 0;
}

bool GraphicsCaps::IsFormatSupportedForRandomWrite(uint32_t format, int32_t fallbackMode) const
{
    if ((formatCaps[format] & kGraphicsFormatCapRandomWrite) != 0)
        return true;
    return fallbackMode == 1 && FindSupportedFormat(format, kGraphicsFormatCapRandomWrite) != 0;
}

EngineString GraphicsCaps::CheckDeviceRequirements(int32_t deviceType) const
{
    // Comes before the version tests, so a device failing both reports the colour space.
    if (!supportsLinearRendering && deviceType != kRendererNull && GetActiveColorSpace() == kLinearColorSpaceValue)
        return FormatString("Your GPU (%s) or driver doesn't support linear rendering", deviceName.c_str());
    const int32_t version = glMajorVersion * 10 + glMinorVersion;
    if (deviceType == kRendererOpenGLES20 || deviceType == kRendererOpenGLES3x)
        return CheckOpenGLESVersion(*this, version);
    if (deviceType == kRendererOpenGLCore && version <= 31)
        return OpenGLVersionMessage(
            "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", *this);
    return EngineString();
}

void GraphicsCaps::Finalize(int32_t deviceType)
{
    const uint32_t memoryMB = GetPhysicalMemoryMB();
    if ((shaderCapabilityBits & kShaderCapabilityDeferredLighting) != 0 &&
        IsFormatSupported(kDeferredDepthFormat, 0, 0))
    {
        // A reading of 0 does not rule the paths out; 449 does, and 450 is enough.
        supportsDeferredLighting = memoryMB == 0 || memoryMB > kMaxPhysicalMemoryWithoutDeferredMB;
        supportsDeferredShading = supportsDeferredLighting && maxRenderTargets >= kMinRenderTargetsForDeferredShading;
    }
    else
    {
        supportsDeferredLighting = false;
        supportsDeferredShading = false;
    }
    if (deviceType == kRendererMetal)
        supportsDeferredShading = supportsDeferredShading && metalSupportsFeatureSet1;
    // Last, so that callbacks see the derived flags. Each call to Finalize invokes them again.
    GlobalCallbacks::Get().graphicsCapsComplete.Invoke();
}

void GraphicsCaps::ClearStrings()
{
    // Assigning a new string drops the old storage as well as the text, and passes the memory
    // label on.
    for (EngineString* text : {&deviceName, &deviceVendor, &driverVersionText, &deviceVersion, &driverText})
        *text = EngineString(text->get_memory_label());
}

void FillFormatCaps(GraphicsCaps& caps, uint32_t baseWord, const bool (&sampleable)[kTexFormatPublicEnd],
                    const bool (&renderable)[kGfxRenderTextureFormatNone])
{
    // Replaces whatever the words held, the constructor's special values included, so a device
    // must add its own bits after this call.
    for (uint32_t& word : caps.formatCaps)
        word = baseWord;
    for (int32_t format = 0; format < kTexFormatPublicEnd; ++format)
    {
        if (!sampleable[format])
            continue;
        for (int32_t colorSpace = 0; colorSpace < 2; ++colorSpace)
        {
            const GfxPixelFormat row = GetGfxPixelFormatForTextureFormat(TextureFormat(format), colorSpace);
            if (row != kGfxPixelFormatNone)
                caps.formatCaps[row] |= kGraphicsFormatCapSample;
        }
    }
    // Walks the rows, not the render-texture formats, because several rows can share one format.
    // Only the single-sample bit is added; multisample bits must come from baseWord or the caller.
    for (uint32_t row = 0; row < kGfxPixelFormatCount; ++row)
    {
        const uint32_t renderTextureFormat = GetGfxPixelFormatDesc(GfxPixelFormat(row)).renderTextureFormat;
        if (renderTextureFormat < kGfxRenderTextureFormatNone && renderable[renderTextureFormat])
            caps.formatCaps[row] |= kGraphicsFormatCapRender;
    }
}
