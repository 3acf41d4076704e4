// Creation and release of a render texture's device surfaces, the map from surfaces back to their
// textures, and the operations on created surfaces (mips, discard, resolve, grab, pool hooks).
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
using SurfaceMap = EngineHashMap<const RenderSurfaceBase*, RenderTexture*>;
// Maps colour and depth surfaces to the texture that owns them. Create inserts the entries and
// DestroySurfaces erases them; an entry left behind would make FindBySurface return a texture for
// a dead surface.
SurfaceMap* g_SurfaceMap = nullptr;

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. The
// test for a positive value keeps 0 out, which would otherwise pass.
bool IsCreatePowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// Usage index of GraphicsCaps::IsFormatSupported for rendering with that many samples; -1 past 8.
int32_t SampleUsage(int32_t samples)
{
    switch (samples)
    {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

// Counts without a usage index, such as 3 or 16, are rejected before the device capabilities are
// asked, so -1 never reaches the lookup.
bool IsRenderable(uint32_t graphicsFormat, int32_t samples)
{
    const int32_t usage = SampleUsage(samples);
    return usage >= 0 && GetGraphicsCaps().IsFormatSupported(graphicsFormat, usage, 0);
}

// A surface passed in for reuse is shared when it is a real one.
bool IsReusable(RenderSurfaceHandle surface)
{
    return surface.IsValid() && (surface.object->flags & kSurfaceCreateFailed) == 0;
}
// The checks of a create request against the device, halving a power-of-two size the device
// refuses; false, with the error logged, when the texture cannot be made.
bool ValidateCreateRequest(GfxDevice& device, const GraphicsCaps& caps, RenderTextureDesc& d, InstanceID id)
{
    if (d.width < 1 || d.height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    // Checked before any halving. Both sides are then halved alike, so a cube map that passes here
    // stays square and a power of two.
    if (d.dimension == 4 && (!IsCreatePowerOfTwo(d.width) || d.width != d.height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          id);
        return false;
    }
    // The descriptor is the texture's own, so a reduced size is what the texture reports
    // afterwards. If a device stops at 4096, a request for 8192x2048 becomes 4096x1024.
    while (!device.IsRenderTextureSizeSupported(d.width, d.height))
    {
        // Other sizes are refused rather than halved, as odd sides would lose their exact
        // proportions.
        if (!IsCreatePowerOfTwo(d.width) || !IsCreatePowerOfTwo(d.height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        // The halving below stops at 4, so a limit of 3 or less could not be met by any number of
        // rounds.
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject(FormatString("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small",
                                           caps.maxRenderTextureSize)
                                  .c_str(),
                              id);
            return false;
        }
        const int32_t width = std::max(d.width / 2, 4);
        const int32_t height = std::max(d.height / 2, 4);
        // A device that refuses even the smallest size would otherwise halve forever.
        if (width == d.width && height == d.height)
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        d.width = width;
        d.height = height;
    }
    // The linear variant of the format is tested, at usage 0, which SampleUsage gives for one
    // sample. Higher sample counts are tried later by ChooseSampleCount, which can lower the count
    // instead of failing.
    const uint32_t linearFormat = GetRenderTextureGraphicsFormat(d.colorFormat, false);
    if (!caps.IsFormatSupported(linearFormat, 0, 0))
    {
        ErrorStringObject(FormatString("RenderTexture.Create failed: format unsupported - %d.", d.colorFormat).c_str(),
                          id);
        return false;
    }
    if (caps.supportsRandomWriteTargets && (d.flags & kRTRandomWrite) != 0 &&
        !caps.IsFormatSupportedForRandomWrite(linearFormat, 0))
    {
        ErrorStringObject(
            FormatString("RenderTexture.Create failed: format unsupported for random writes - %d.", d.colorFormat)
                .c_str(),
            id);
        return false;
    }
    // Evaluated on the size that came out of the loop, which is the size the surfaces will be
    // created with.
    const bool powerOfTwo = IsCreatePowerOfTwo(d.width) && IsCreatePowerOfTwo(d.height);
    if (!powerOfTwo && caps.npotRenderTextureSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    const bool depthFormat = IsDepthRTFormat(d.colorFormat);
    if (d.dimension == 4 && (!caps.hasRenderToCubemap || (depthFormat && !caps.hasRenderToDepthCubemap)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (d.dimension == 6 && !caps.hasRenderToCubemapArray)
    {
        ErrorStringObject("RenderTexture.Create failed: CubeArray textures are not supported.", id);
        return false;
    }
    if (d.dimension == 5 && !caps.hasRenderTo2DArray)
    {
        ErrorStringObject("RenderTexture.Create failed: 2DArray textures are not supported.", id);
        return false;
    }
    // A volume with random write is accepted without support for rendering to 3D, because shaders
    // can fill it without binding it as a target.
    if (d.dimension == 3 && (!caps.has3DTextures || ((d.flags & kRTRandomWrite) == 0 && !caps.hasRenderTo3D)))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    return true;
}

// Memoryless options the other settings rule out are dropped.
void ClearIncompatibleMemoryless(const GraphicsCaps& caps, RenderTextureDesc& d, InstanceID id)
{
    if ((d.flags & kRTRandomWrite) != 0 && (d.memoryless & kMemorylessColor) != 0)
    {
        WarningStringObject("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not "
                            "compatible, excluding RenderTextureMemoryles.Color.",
                            id);
        d.memoryless &= ~kMemorylessColor;
    }
    // A colour surface with several samples has the separate memoryless MSAA option, so the colour
    // option is dropped here without a warning.
    if ((d.memoryless & kMemorylessColor) != 0 && d.antiAliasing >= 2)
        d.memoryless &= ~kMemorylessColor;
    // Needs at least two requested samples as well as device support; with a single sample there
    // is no multisampled surface to keep out of memory.
    if ((d.memoryless & kMemorylessMSAA) != 0 && (d.antiAliasing < 2 || !caps.metal.memorylessMSAA))
        d.memoryless &= ~kMemorylessMSAA;
}

// The most samples up to the requested ones that both the depth and the colour format render with.
int32_t ChooseSampleCount(const GraphicsCaps& caps, const RenderTextureDesc& d, uint32_t colorGraphicsFormat)
{
    int32_t samples = std::clamp(d.antiAliasing, 1, 32);
    if (d.depthFormat != 0)
    {
        const bool canMultisample =
            caps.hasMultisample && (d.dimension == 2 || (d.dimension == 5 && caps.hasMultisample2DArray));
        if (!canMultisample)
            samples = 1;
        int32_t accepted = 1;
        // Tries the requested count and then each half of it, stopping at the first one both
        // formats accept. A request for 8 where colour manages only 4 gives 4. A request for 6
        // tries 6 and 3, neither of which has a usage index, and ends at 1.
        for (int32_t count = samples; count >= 2; count /= 2)
        {
            if (IsRenderable(GetDepthGraphicsFormat(d.depthFormat), count) && IsRenderable(colorGraphicsFormat, count))
            {
                accepted = count;
                break;
            }
        }
        samples = accepted;
    }
    return samples;
}

// Packs the settings into the bits the device takes at creation. The mips, sRGB and dynamic scale
// arguments are the values Create settled on, not the raw requests in the descriptor, which may
// ask for more than this texture gets.
int32_t ColorSurfaceFlags(const RenderTextureDesc& d, bool mips, bool sRGB, bool dynamicScale, bool noColorTexture)
{
    int32_t colorFlags = 0;
    colorFlags |= mips ? 0x2 : 0;
    colorFlags |= (d.flags & kRTAutoGenerateMips) != 0 ? 0x80 : 0;
    colorFlags |= sRGB ? 0x4 : 0;
    colorFlags |= (d.flags & kRTRandomWrite) != 0 ? 0x10 : 0;
    // This bit is inverted: it is set when the texture does not ask for a flipped projection.
    // DepthSurfaceFlags follows the same rule, so the two surfaces agree.
    colorFlags |= (d.flags & kRTInvertProjection) == 0 ? 0x8000 : 0;
    // Either option marks the surface memoryless, whether it was the single-sample or the
    // multisampled colour that was asked for.
    colorFlags |= (d.memoryless & (kMemorylessColor | kMemorylessMSAA)) != 0 ? 0x2000 : 0;
    colorFlags |= dynamicScale ? 0x100 : 0;
    colorFlags |= noColorTexture ? 0x40 : 0;
    colorFlags |= d.vrUsage != 0 ? 0x200 : 0;
    colorFlags |= d.bindMS != 0 ? 0x4000 : 0;
    return colorFlags;
}

// Depth counterpart of ColorSurfaceFlags. It takes the descriptor by mutable reference because a
// shadow map also has its sampling mode reset here.
int32_t DepthSurfaceFlags(RenderTextureDesc& d, bool dynamicScale, bool hasDepthTexture, bool boundAsMultisampled)
{
    int32_t depthFlags = 0;
    if (d.colorFormat == kRTFormatShadowMap)
    {
        depthFlags |= 0x8;
        d.shadowSamplingMode = 0;
    }
    depthFlags |= (d.flags & kRTDepthSurfaceFlag) != 0 ? 0x20 : 0;
    depthFlags |= (d.flags & kRTInvertProjection) == 0 ? 0x8000 : 0;
    depthFlags |= (d.memoryless & kMemorylessDepth) != 0 ? 0x2000 : 0;
    depthFlags |= dynamicScale ? 0x100 : 0;
    // Needs both conditions: a depth surface that has a texture ID, or that has a real depth
    // format, does not get this bit.
    depthFlags |= !hasDepthTexture && d.depthFormat == 0 ? 0x40 : 0;
    depthFlags |= d.depthFormat == 0 ? 0x1000 : 0;
    depthFlags |= d.vrUsage != 0 ? 0x200 : 0;
    depthFlags |= boundAsMultisampled ? 0x4000 : 0;
    return depthFlags;
}
} // namespace

// Can be called repeatedly; only the first call allocates. Create calls it before inserting, so
// the map exists by the time a texture is registered.
void RenderTexture::InitializeSurfaceMap()
{
    if (g_SurfaceMap == nullptr)
        g_SurfaceMap = VORUN_NEW(SurfaceMap, kMemRenderer)(kMemRenderer);
}

void RenderTexture::CleanupSurfaceMap()
{
    if (g_SurfaceMap != nullptr)
        VORUN_DELETE(g_SurfaceMap, kMemRenderer);
    // With the pointer cleared, FindBySurface returns null and DestroySurfaces skips its erase, so
    // textures released after the cleanup do not touch freed memory.
    g_SurfaceMap = nullptr;
}

// Turns a surface bound on the device back into its texture, for GetActive and for the resolve
// step of SetActiveSurfaces. The resolved colour surface is not registered, so looking it up gives
// null.
RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    if (g_SurfaceMap == nullptr || surface == nullptr)
        return nullptr;
    const auto found = g_SurfaceMap->find(surface);
    return found != g_SurfaceMap->end() ? found->value : nullptr;
}

// Returns the texture only if it is usable afterwards. The state is asked again after the attempt,
// so callers can treat a failed creation exactly like a null texture.
RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    if (!texture->IsCreated())
        texture->CreateWithoutSurfaceReuse();
    return texture->IsCreated() ? texture : nullptr;
}

// Validates and adjusts the descriptor, settles format and sample count, decides which surface
// carries which texture ID, then makes the surfaces and registers them. The order matters because
// each stage reads what the previous one changed. A texture that already exists returns true and
// ignores the surfaces passed in.
bool RenderTexture::Create(RenderSurfaceHandle existingColor, RenderSurfaceHandle existingDepth)
{
    if (IsCreated())
        return true;
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTextureDesc& d = m_Desc;
    const InstanceID id = GetInstanceID();

    if (!ValidateCreateRequest(device, caps, d, id))
        return false;

    // Has to come before the surface flags are built, since those read the memoryless bits that
    // are cleared here.
    ClearIncompatibleMemoryless(caps, d, id);

    // On devices with native support, such a texture lives in its depth surface. Its main texture
    // ID then goes to depth, and the colour surface is flagged as having no texture.
    const bool depthOnly = (d.colorFormat == kRTFormatDepth && caps.hasNativeDepthRenderTexture) ||
                           (d.colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
    if (depthOnly && d.depthFormat == 0)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                            "Changing to a 16 bit depth buffer.",
                            id);
        // Set before the sample count, flags and depth surface are worked out, as a depth format
        // of 0 would make all of them treat the texture as having no depth.
        d.depthFormat = 1;
    }
    bool mips = WantsMips();
    // The two default formats are placeholders that the device turns into a concrete one. The
    // result stays local, so the descriptor keeps the format that was asked for.
    int32_t effectiveFormat = d.colorFormat;
    if (d.colorFormat == kRTFormatDefaultHDR)
        effectiveFormat = device.GetDefaultHDRRTFormat();
    else if (d.colorFormat == kRTFormatDefault)
        effectiveFormat = device.GetDefaultRTFormat();
    const bool sRGB =
        (d.flags & kRTSRGB) != 0 && GetActiveColorSpace() == 1 && d.colorFormat != device.GetDefaultHDRRTFormat();
    const uint32_t colorGraphicsFormat = GetRenderTextureGraphicsFormat(effectiveFormat, sRGB);

    const int32_t samples = ChooseSampleCount(caps, d, colorGraphicsFormat);
    const bool multisampled = samples >= 2;
    bool resolveInPlace = false;
    if (multisampled)
    {
        // Multisampled surfaces are made without mips. The cleared value feeds the surface flags
        // as well as the mip count stored at the end.
        mips = false;
        // True when one colour surface is enough: either shaders read the samples directly, or the
        // device resolves on its own. Otherwise a second, single-sample surface is needed.
        resolveInPlace = d.bindMS != 0 || (d.dimension == 2 && caps.hasMultisampleAutoResolve) ||
                         (d.dimension == 5 && caps.hasMultisampleAutoResolve2DArray);
    }

    const TextureID textureID = GetDeviceTextureID();
    TextureID colorID;
    TextureID resolvedID;
    TextureID depthID;
    m_SecondaryTexIDUsed = false;
    if (depthOnly)
    {
        // A multisampled depth surface takes the main ID only if it is bound as multisampled or
        // the flag insists; otherwise the ID stays unassigned.
        if (!multisampled || d.bindMS != 0 || (d.flags & kRTDepthKeepsTextureID) != 0)
            depthID = textureID;
    }
    else
    {
        // The main ID goes to the surface shaders will sample. With 4 samples and no automatic
        // resolve that is the resolved surface, and the multisampled one gets no ID.
        if (!multisampled || resolveInPlace)
            colorID = textureID;
        else
            resolvedID = textureID;
        // The main ID is taken by colour, so a depth buffer that is also sampled needs the
        // secondary one. Multisampled depth qualifies here only for texture arrays used for VR
        // that resolve in place.
        const bool sampledDepth = d.depthFormat != 0 && caps.hasDepthTextures &&
                                  ((d.dimension == 2 && !multisampled) ||
                                   (d.dimension == 5 && (!multisampled || (resolveInPlace && d.vrUsage != 0))));
        if (sampledDepth || (d.flags & kRTSampledDepthSurface) != 0)
        {
            depthID = m_SecondaryTexID;
            m_SecondaryTexIDUsed = true;
        }
    }

    const bool dynamicScale = (d.flags & kRTDynamicallyScalable) != 0 && caps.hasDynamicResolution;
    const int32_t colorFlags =
        ColorSurfaceFlags(d, mips, sRGB, dynamicScale, depthOnly || (!colorID.IsValid() && !multisampled));

    // A usable surface from the caller is cloned under this texture's own ID, so that it is drawn
    // into under one ID and sampled under another. A handle that is invalid or marked as failed
    // leads to a new surface.
    if (IsReusable(existingColor))
        m_ColorHandle = RenderSurfaceHandle(CloneRenderSurface(device, colorID, *existingColor.object));
    else
        m_ColorHandle = device.CreateRenderColorSurface(colorID, d.width, d.height, samples, d.volumeDepth, d.dimension,
                                                        int32_t(colorGraphicsFormat), colorFlags);
    // Target of ResolveAntiAliasedSurface: same size, format and flags as the colour surface but
    // with one sample. Where it is not made, the handle stays invalid and the resolve does
    // nothing.
    if (multisampled && !resolveInPlace && d.bindMS == 0 && (d.flags & kRTNoResolvedColorSurface) == 0)
        m_ResolvedColorHandle = device.CreateRenderColorSurface(resolvedID, d.width, d.height, 1, d.volumeDepth,
                                                                d.dimension, int32_t(colorGraphicsFormat), colorFlags);

    // Stored on the texture because it also sets bit 0x4000 of the depth flags, which tells the
    // device how shaders will read the surface.
    m_DepthBoundAsMultisampled = d.bindMS != 0 || (multisampled && (d.flags & kRTSampledDepthSurface) != 0);
    const int32_t depthFlags = DepthSurfaceFlags(d, dynamicScale, depthID.IsValid(), m_DepthBoundAsMultisampled);
    if (IsReusable(existingDepth))
        m_DepthHandle = RenderSurfaceHandle(CloneRenderSurface(device, depthID, *existingDepth.object));
    else
        m_DepthHandle = device.CreateRenderDepthSurface(depthID, d.width, d.height, samples, d.volumeDepth, d.dimension,
                                                        int32_t(GetDepthGraphicsFormat(d.depthFormat)), depthFlags);

    if (!m_ColorHandle.IsValid() || !m_DepthHandle.IsValid())
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        // Gives back whichever surfaces did get made, so that a failed attempt leaves no
        // half-built texture. The size is not added to the statistics until after this check.
        DestroySurfaces();
        return false;
    }
    // The size is remembered so that DestroySurfaces subtracts the same amount it added, even if
    // the descriptor changes in between.
    m_MemorySize = GetRuntimeMemorySize();
    device.GetFrameStats().screen.renderTextureBytes += int64_t(m_MemorySize);
    RegisterTextureID(textureID);
    if (m_SecondaryTexIDUsed)
        RegisterTextureID(m_SecondaryTexID);
    device.SetRenderSurfaceName(m_ColorHandle.object, GetName());
    device.SetRenderSurfaceName(m_DepthHandle.object, GetName());
    InitializeSurfaceMap();
    // Both surfaces lead to this texture, so it can be found when bound by colour or by depth
    // alone.
    g_SurfaceMap->insert(m_ColorHandle.object, this);
    g_SurfaceMap->insert(m_DepthHandle.object, this);
    // Records the colour space actually used, which can differ from the request, for instance when
    // the project is not in linear space.
    SetStoredColorSpaceNoDirty(sRGB ? 1 : 0);
    UpdateTexelSizeAndMipCount(mips);
    ApplySamplerSettings();
    return true;
}

// Keeps the device from being left with destroyed surfaces bound. It looks for this texture as the
// active one, then in the colour slots, then as depth, warns once, and falls back to the back
// buffer if any of them matched.
void RenderTexture::WarnWhenReleasingBoundTargets()
{
    GfxDevice& device = GetGfxDevice();
    const InstanceID id = GetInstanceID();
    bool warned = false;
    if (GetActive(0) == this)
    {
        WarningStringObject("Releasing render texture that is set to be RenderTexture.active!", id);
        warned = true;
    }
    else
    {
        bool colorBound = false;
        // GetActive(0) sees the first slot only, so a texture bound as a further target is found
        // by comparing surfaces over all 8 slots.
        for (int32_t i = 0; i < 8 && !colorBound; ++i)
        {
            const RenderSurfaceBase* bound = device.GetActiveRenderColorSurface(i).object;
            colorBound = bound != nullptr && (bound == m_ColorHandle.object || bound == m_ResolvedColorHandle.object ||
                                              bound == m_DepthHandle.object);
        }
        if (colorBound)
        {
            WarningStringObject("Releasing render texture that has a target bound as an active color surface!", id);
            warned = true;
        }
        else if (m_DepthHandle.IsValid() && device.GetActiveRenderDepthSurface().object == m_DepthHandle.object)
        {
            WarningStringObject("Releasing render texture that has a target bound as an active depth surface!", id);
            warned = true;
        }
    }
    // Passing null binds the back buffer. That bind resolves the outgoing targets as usual, so it
    // needs this texture's surfaces to be alive and still in the map.
    if (warned)
        SetActive(nullptr, 0, -1, 0, 0);
}

// Does nothing without a device or without surfaces, so a second call is harmless. Unbinding comes
// first because it still uses the surfaces destroyed in the next step.
void RenderTexture::Release()
{
    if (!IsGfxDevice() || !IsCreated())
        return;
    WarnWhenReleasingBoundTargets();
    DestroySurfaces();
}

// Shared by Release and by the failure path of Create, so it copes with handles that were never
// filled in.
void RenderTexture::DestroySurfaces()
{
    GfxDevice& device = GetGfxDevice();
    if (g_SurfaceMap != nullptr)
    {
        // The surface pointers are the keys, so the entries are erased before the handles are
        // cleared below.
        g_SurfaceMap->erase(m_ColorHandle.object);
        g_SurfaceMap->erase(m_DepthHandle.object);
    }
    device.GetFrameStats().screen.renderTextureBytes -= int64_t(m_MemorySize);
    // Zeroed after the subtraction, so that destroying again cannot take the same bytes off the
    // statistics twice.
    m_MemorySize = 0;
    const RenderTextureReleaseHooks& hooks = GetRenderTextureReleaseHooks();
    for (RenderSurfaceHandle* handle : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle})
    {
        // The hook runs before the surface is destroyed, so it receives a pointer that still
        // refers to a live surface.
        if (handle->IsValid() && hooks.surfaceReleased != nullptr)
            hooks.surfaceReleased(handle->object, *this);
        if (handle->IsValid())
            device.DestroyRenderSurface(*handle);
        // A cleared handle makes later validity checks fail, which keeps the other methods from
        // using the destroyed surface.
        handle->object = nullptr;
    }
}

// Each precondition has its own error and the first that fails is reported. Textures with
// automatic generation are refused, because their mips are already produced without this call.
void RenderTexture::GenerateMips()
{
    const InstanceID id = GetInstanceID();
    if (!m_ColorHandle.IsValid())
        ErrorStringObject("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not "
                          "have a color surface.",
                          id);
    else if (!GetMipMap())
        ErrorStringObject("RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap "
                          "to true).",
                          id);
    else if (GetAutoGenerateMips())
        ErrorStringObject("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated "
                          "automatically (set autoGenerateMips to false to disable that behavior).",
                          id);
    else
        GetGfxDevice().GenerateRenderSurfaceMips(m_ColorHandle);
}

// Tells the device that the contents are no longer needed while the surfaces themselves stay
// created and bound to this texture. Colour covers the resolved copy too, as both hold the same
// image.
void RenderTexture::DiscardContents(bool discardColor, bool discardDepth)
{
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (discardColor)
    {
        if (m_ColorHandle.IsValid())
            device.DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle.IsValid())
            device.DiscardContents(m_ResolvedColorHandle);
    }
    if (discardDepth && m_DepthHandle.IsValid())
        device.DiscardContents(m_DepthHandle);
}

// Copies the multisampled colour into its single-sample partner, which is the one shaders sample.
// It is a no-op for textures without a resolved surface, including those that resolve in place.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolvedColorHandle.IsValid())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

// Copies a rectangle of the current target into this texture, creating it first if needed. If
// creation fails or there is no colour surface to write to, it returns without grabbing.
void RenderTexture::GrabPixels(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (EnsureRenderTextureIsCreated(this) == nullptr)
        return;
    const RenderSurfaceHandle target = m_Desc.antiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (!target.IsValid())
        return;
    // The rectangle is adjusted in place before it is passed on, so the grab works with the
    // clamped values and not the caller's.
    ClampRectToTexture(x, y, width, height);
    GrabIntoSurfaces(target, m_DepthHandle, x, y, width, height);
}

void RenderTexture::GrabIntoSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x, int32_t y,
                                     int32_t width, int32_t height)
{
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(color, RectInt(x, y, width, height));
    // Counted here, so each grab that goes through this function shows up in the frame statistics.
    ++device.GetFrameStats().renderTextureGrabs;
}

// The mask picks which surfaces are reported: 0x2 colour, 0x4 resolved colour, 0x8 and 0x10 depth.
// A mask of 0x6 reports both colour surfaces, and a selected surface that does not exist is
// skipped.
void RenderTexture::NotifySurfacesAcquired(uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    const float scale = 1.0f;
    if ((flags & 0x2) != 0 && m_ColorHandle.IsValid())
        device.OnTempColorSurfaceAcquired(m_ColorHandle.object, 0, 0, 0, scale);
    if ((flags & 0x4) != 0 && m_ResolvedColorHandle.IsValid())
        device.OnTempColorSurfaceAcquired(m_ResolvedColorHandle.object, 0, 0, 0, scale);
    if ((flags & 0x8) != 0 && m_DepthHandle.IsValid())
        device.OnTempDepthSurfaceAcquired(m_DepthHandle.object, 0, 0, 0, 0, scale);
    // Reports the same depth surface as the bit above but with 1 as the second argument, so a mask
    // with both bits makes two calls for it.
    if ((flags & 0x10) != 0 && m_DepthHandle.IsValid())
        device.OnTempDepthSurfaceAcquired(m_DepthHandle.object, 1, 0, 0, 0, scale);
}

// Takes no mask: whichever of the three surfaces exist are reported. The surfaces are not
// destroyed, so the texture can be handed out again without being recreated.
void RenderTexture::NotifySurfacesReleased()
{
    GfxDevice& device = GetGfxDevice();
    if (m_ColorHandle.IsValid())
        device.OnTempColorSurfaceReleased(m_ColorHandle.object, 0, 1.0f);
    if (m_ResolvedColorHandle.IsValid())
        device.OnTempColorSurfaceReleased(m_ResolvedColorHandle.object, 0, 1.0f);
    if (m_DepthHandle.IsValid())
        device.OnTempDepthSurfaceReleased(m_DepthHandle.object, 0);
}
