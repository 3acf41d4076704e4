/*
 * Carries a render texture from its stored fields to its removal, apart from the making of device
 * surfaces. The transfer fills the descriptor, OnCreatedOrLoaded forces it into valid ranges and
 * links the texture into a global list, and CleanupOnMainThread releases the surfaces and unlinks
 * it. Size, mip, sampler and memory queries all derive from that descriptor together with the
 * device's capabilities. ReleaseAll walks the list, and InitializeClass hands it and the surface
 * map functions to the device as hooks. The list has no lock, so it belongs to the main thread.
 */
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_FULL(RenderTexture, Texture, "RenderTexture", "", "Core", RenderTexture::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{&RenderTexture::InitializeClass, nullptr, &RenderTexture::CleanupClass}))

void RegisterRenderTextureClasses(TypeRegistry& registry) { REGISTER_CLASS(RenderTexture); }

namespace
{
// Head of a doubly linked list whose links live in the textures themselves. It owns nothing, so a
// texture must be unlinked before its memory goes.
RenderTexture* g_RenderTextureList = nullptr;

// Zero and negative values are refused before the bit test, which zero would pass. 256 & 255 is 0,
// so 256 qualifies; 300 & 299 is 296, so 300 does not.
bool IsTexturePowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

uint32_t WithFlag(uint32_t flags, uint32_t flag, bool set) { return set ? flags | flag : flags & ~flag; }
} // namespace

// The names and order of these calls define the stored layout, so moving or renaming one changes
// what existing data means.
template <typename TransferFunction>
void TransferRenderTextureLayout(RenderTexture& texture, TransferFunction& transfer)
{
    RenderTextureDesc& desc = texture.m_Desc;
    transfer.Transfer("m_Width", desc.width);
    transfer.Transfer("m_Height", desc.height);
    transfer.Transfer("m_AntiAliasing", desc.antiAliasing);
    transfer.Transfer("m_DepthFormat", desc.depthFormat);
    transfer.Transfer("m_ColorFormat", desc.colorFormat);
    // Flag bits cannot be transferred by reference, so each passes through a bool. Starting from
    // the current bit lets the same code write the value out, and keeps the bit when the transfer
    // leaves the bool alone.
    bool mipMap = (desc.flags & kRTMipMap) != 0;
    bool generateMips = (desc.flags & kRTAutoGenerateMips) != 0;
    bool sRGB = (desc.flags & kRTSRGB) != 0;
    bool dynamicScale = (desc.flags & kRTDynamicallyScalable) != 0;
    bool bindMS = desc.bindMS != 0;
    transfer.Transfer("m_MipMap", mipMap);
    transfer.Transfer("m_GenerateMips", generateMips);
    transfer.Transfer("m_SRGB", sRGB);
    transfer.Transfer("m_UseDynamicScale", dynamicScale);
    transfer.Transfer("m_BindMS", bindMS);
    transfer.Align();
    // The flags are assigned only after all five were read.
    uint32_t flags = desc.flags;
    // Only these four bits are replaced; others, such as kRTCreateLater, pass through unchanged.
    flags = WithFlag(flags, kRTMipMap, mipMap);
    flags = WithFlag(flags, kRTAutoGenerateMips, generateMips);
    flags = WithFlag(flags, kRTSRGB, sRGB);
    flags = WithFlag(flags, kRTDynamicallyScalable, dynamicScale);
    desc.flags = flags;
    desc.bindMS = bindMS ? 1 : 0;
    transfer.Transfer("m_TextureSettings", texture.m_TextureSettings);
    transfer.Transfer("m_Dimension", desc.dimension);
    transfer.Transfer("m_VolumeDepth", desc.volumeDepth);
}

IMPLEMENT_TRANSFER_FIELDS(RenderTexture, Texture, TransferRenderTextureLayout)

RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    // The ID can only come from a device. Without one the texture still exists, but has no second
    // ID.
    if (IsGfxDevice())
        m_SecondaryTexID = GetGfxDevice().CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    // The device may already be gone when the object dies, so its presence is checked again.
    // CleanupOnMainThread unregisters the ID; freeing it happens here.
    if (m_SecondaryTexID.IsValid() && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondaryTexID);
}

namespace
{
RenderTextureReleaseHooks g_ReleaseHooks;
} // namespace

void SetRenderTextureReleaseHooks(const RenderTextureReleaseHooks& hooks) { g_ReleaseHooks = hooks; }
const RenderTextureReleaseHooks& GetRenderTextureReleaseHooks() { return g_ReleaseHooks; }

// The order matters: the hook runs while the surfaces still exist, then they are released, and
// unlinking keeps ReleaseAll from reaching a dying texture. The base class clean-up comes last.
void RenderTexture::CleanupOnMainThread()
{
    if (g_ReleaseHooks.textureReleased != nullptr)
        g_ReleaseHooks.textureReleased(*this);
    Release();
    Unlink();
    UnregisterTextureID(m_SecondaryTexID);
    Texture::CleanupOnMainThread();
}

// Repairs the loaded descriptor before anything uses it. Later steps rely on earlier ones: the
// depth test needs a valid colour format, the cube rule a valid dimension, and the texel size the
// final width and height.
void RenderTexture::OnCreatedOrLoaded(int32_t mode)
{
    Texture::OnCreatedOrLoaded(mode);
    RenderTextureDesc& desc = m_Desc;
    desc.width = std::max(desc.width, 1);
    desc.height = std::max(desc.height, 1);
    desc.volumeDepth = std::max(desc.volumeDepth, 1);
    // A stored 0 becomes 1 and a stored 64 becomes 32.
    desc.antiAliasing = std::clamp(desc.antiAliasing, 1, 32);
    // Stored words outside their enumerations would index the format tables: back to the defaults.
    const RenderTextureDesc defaults;
    if (desc.colorFormat < 0 || desc.colorFormat >= kRenderTextureFormatCount)
    {
        ErrorStringObject(FormatString("RenderTexture has an invalid color format %d; using %d.", desc.colorFormat,
                                       defaults.colorFormat)
                              .c_str(),
                          GetInstanceID());
        desc.colorFormat = defaults.colorFormat;
    }
    if (desc.depthFormat < 0 || desc.depthFormat >= kDepthFormatCount)
    {
        ErrorStringObject(FormatString("RenderTexture has an invalid depth format %d; using %d.", desc.depthFormat,
                                       defaults.depthFormat)
                              .c_str(),
                          GetInstanceID());
        desc.depthFormat = defaults.depthFormat;
    }
    if (desc.dimension < 2 || desc.dimension > 6)
    {
        ErrorStringObject(
            FormatString("RenderTexture has an invalid dimension %d; using %d.", desc.dimension, defaults.dimension)
                .c_str(),
            GetInstanceID());
        desc.dimension = defaults.dimension;
    }
    if (IsDepthRTFormat(desc.colorFormat))
    {
        // Depth formats carry no mips and wrap mode 1 on all axes, whatever was stored.
        desc.flags &= ~kRTMipMap;
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    }
    // A cube's faces are square, so the width wins: 256x128 becomes 256x256.
    if (desc.dimension == 4)
        desc.height = desc.width;
    LinkAtHead();
    UpdateTexelSizeAndMipCount(WantsMips());
}

// Dimensions 3, 5 and 6 return the volume depth as it stands, so dimension 5 with a depth of 8
// gives 8. A cube (4) has its six faces whatever the depth says.
int32_t RenderTexture::GetImageCount() const
{
    switch (m_Desc.dimension)
    {
    case 3:
    case 5:
    case 6: return m_Desc.volumeDepth;
    case 4: return 6;
    default: return 1;
    }
}

void RenderTexture::ApplySamplerSettings()
{
    if (!IsGfxDevice())
        return;
    // This overwrites the stored anisotropy rather than a copy, so the earlier level does not come
    // back if the condition later ends.
    if (IsDepthRTFormat(m_Desc.colorFormat) || m_SecondaryTexIDUsed || (m_Desc.flags & kRTNoAnisotropy) != 0)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.CheckConsistencyForRTFormat(m_Desc.colorFormat);
    const bool npot = !IsTexturePowerOfTwo(m_Desc.width) || !IsTexturePowerOfTwo(m_Desc.height);
    // The texture's own colour space counts only while the active one is 1; otherwise 0 is passed.
    const int32_t colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    m_TextureSettings.Apply(GetDeviceTextureID(), m_Desc.dimension, HasMipMap(), colorSpace, m_Desc.shadowSamplingMode,
                            npot);
    // The second ID needs the same sampler state, or sampling through it would differ from the
    // main one.
    if (m_SecondaryTexIDUsed)
        m_TextureSettings.Apply(m_SecondaryTexID, m_Desc.dimension, HasMipMap(), colorSpace, m_Desc.shadowSamplingMode,
                                npot);
}

// The mip flag is only a wish, and the device must be able to meet it. A 256x256 texture needs
// just render texture mips, a 300x300 one also needs a non-power-of-two support level of at least
// 2, and dimension 3 has a capability of its own.
bool RenderTexture::WantsMips() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RenderTextureDesc& d = m_Desc;
    return (d.flags & kRTMipMap) != 0 && caps.hasRenderTextureMips && !(d.dimension == 3 && !caps.hasRenderTo3DMips) &&
           ((IsTexturePowerOfTwo(d.width) && IsTexturePowerOfTwo(d.height)) || caps.npotRenderTextureSupport >= 2);
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mips)
{
    // Set first, so the early return for a zero side, which avoids dividing by zero, still leaves
    // a valid count.
    SetMipCount(1);
    if (m_Desc.width == 0 || m_Desc.height == 0)
        return;
    SetTexelSize(1.0f / static_cast<float>(m_Desc.width), 1.0f / static_cast<float>(m_Desc.height));
    if (mips)
        SetMipCount(CalculateMipMapCount3D(uint32_t(m_Desc.width), uint32_t(m_Desc.height), 1));
}

// Estimates the size from the descriptor, whether or not surfaces exist. With 4 colour and 4 depth
// bytes per pixel, a 256x256 texture with mips has 262144 colour bytes, plus 87381 for mips, plus
// 262144 for depth: 611669, times the sample count.
uint64_t RenderTexture::GetRuntimeMemorySize() const
{
    const RenderTextureDesc& d = m_Desc;
    // Widened before multiplying, because 65536 x 65536 does not fit in 32 bits. Negative sides
    // count as zero.
    const uint64_t pixels = uint64_t(std::max(d.width, 0)) * uint64_t(std::max(d.height, 0));
    // With native support these two formats have no colour storage, so only the depth bytes below
    // count.
    const bool depthOnly = (d.colorFormat == kRTFormatDepth && GetGraphicsCaps().hasNativeDepthRenderTexture) ||
                           (d.colorFormat == kRTFormatShadowMap && GetGraphicsCaps().hasNativeShadowMap);
    uint64_t bytes = depthOnly ? 0 : uint64_t(GetRenderTextureFormatBytesPerPixel(d.colorFormat)) * pixels;
    if (d.dimension == 3 || d.dimension == 5 || d.dimension == 6)
        bytes *= uint64_t(std::max(d.volumeDepth, 1));
    else if (d.dimension == 4)
        bytes *= 6;
    // Each level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if ((d.flags & kRTMipMap) != 0 && GetGraphicsCaps().hasRenderTextureMips)
        bytes += bytes / 3;
    // Added after the slice and mip factors, so depth counts as a single image without mips.
    bytes += uint64_t(GetDepthFormatBytesPerPixel(d.depthFormat)) * pixels;
    return bytes * uint64_t(std::max(d.antiAliasing, 1));
}

bool RenderTexture::ShouldInvertProjection() const
{
    return (m_Desc.flags & kRTInvertProjection) != 0 && !GetGraphicsCaps().usesTopLeftTextureCoordinates;
}

// The descriptor keeps the unscaled width. The factor applies only when the texture opted in and
// the device has dynamic resolution.
int32_t RenderTexture::GetScaledWidth() const
{
    if (GetUseDynamicScale() && GetGraphicsCaps().hasDynamicResolution)
        return DynamicScaleManager::ScaledSize(m_Desc.width, DynamicScaleManager::Get().GetWidthFactor());
    return m_Desc.width;
}

int32_t RenderTexture::GetScaledHeight() const
{
    if (GetUseDynamicScale() && GetGraphicsCaps().hasDynamicResolution)
        return DynamicScaleManager::ScaledSize(m_Desc.height, DynamicScaleManager::Get().GetHeightFactor());
    return m_Desc.height;
}

void RenderTexture::SetAsShaderTexture(FastPropertyName name, ShaderPropertySheet& sheet) const
{
    // Scale 1,1 and offset 0,0 leave the texture coordinates as they are.
    sheet.SetTextureWithScaleOffset(TexturePropertyName(name), this, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

void RenderTexture::ClampRectToTexture(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    if (x < 0)
    {
        // Adding the negative x keeps the right edge in place: x = -10 with width 100 becomes x =
        // 0 with width 90.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Desc.width);
    height = std::min(height, m_Desc.height);
}

void RenderTexture::LinkAtHead()
{
    // A texture that is already listed moves to the head; linking it twice would corrupt the
    // neighbours' pointers.
    Unlink();
    m_ListNext = g_RenderTextureList;
    m_ListPrevious = nullptr;
    if (g_RenderTextureList != nullptr)
        g_RenderTextureList->m_ListPrevious = this;
    g_RenderTextureList = this;
    m_Listed = true;
}

void RenderTexture::Unlink()
{
    // The links alone cannot tell, since a lone listed texture has two null links as well. Without
    // this test, unlinking an unlisted texture would set the head to null and lose the whole list.
    if (!m_Listed)
        return;
    if (m_ListPrevious != nullptr)
        m_ListPrevious->m_ListNext = m_ListNext;
    else
        g_RenderTextureList = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrevious = m_ListPrevious;
    m_ListNext = m_ListPrevious = nullptr;
    m_Listed = false;
}

RenderTexture* RenderTexture::GetFirstListed() { return g_RenderTextureList; }

void RenderTexture::InitializeClass()
{
    // A device made before the class is registered already exists: its record is made now.
    if (IsGfxDevice())
        InitializeSurfaceMap();
    RenderTextureDeviceHooks hooks;
    hooks.createDeviceRecord = &InitializeSurfaceMap;
    hooks.activateBackBuffer = [] { SetActive(nullptr, 0, -1, 0, 0); };
    hooks.destroyDeviceRecord = &CleanupSurfaceMap;
    hooks.releaseEveryRenderTexture = &ReleaseAll;
    SetRenderTextureDeviceHooks(hooks);
}

void RenderTexture::CleanupClass()
{
    // The hooks go first, so the device can no longer call into the surface map once it is torn
    // down.
    SetRenderTextureDeviceHooks({});
    CleanupSurfaceMap();
}

void RenderTexture::ReleaseAll()
{
    // Binding the back buffer first means no listed texture is the active target when its surfaces
    // go.
    SetActive(nullptr, 0, -1, 0, 0);
    // The next link is read after Release, so Release must neither unlink nor delete the texture.
    for (RenderTexture* texture = g_RenderTextureList; texture != nullptr; texture = texture->m_ListNext)
        texture->Release();
}

// Unlike the descriptor's other setters this works on a created texture too, as the bit does not
// affect existing surfaces.
void RenderTexture::SetCreateLaterFlag(bool set) { m_Desc.flags = WithFlag(m_Desc.flags, kRTCreateLater, set); }
