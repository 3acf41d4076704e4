// The descriptor's setters: each refuses a created texture with its own message.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Returns a new word and leaves the stored one alone, so callers must assign the result. For flags
// 0x82 and flag 0x2, clearing gives 0x80 and setting it again gives 0x82.
uint32_t WithSetterFlag(uint32_t flags, uint32_t flag, bool set) { return set ? flags | flag : flags & ~flag; }
} // namespace

// Guards a descriptor write: an uncreated texture passes silently, a created one logs the caller's
// message under its instance ID and the caller must leave m_Desc as it is. Setters that compare
// values do so before this call, which keeps a repeated value silent.
bool RenderTexture::CanChangeDescriptor(const char* message) const
{
    if (!IsCreated())
        return true;
    ErrorStringObject(message, GetInstanceID());
    return false;
}

// Has no equal-value shortcut, so setting the current width on a created texture still logs. A
// width of 0 is stored here and refused later, at creation.
void RenderTexture::SetWidth(int32_t width)
{
    if (!CanChangeDescriptor("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    UpdateTexelSizeAndMipCount(WantsMips());
}

void RenderTexture::SetHeight(int32_t height)
{
    if (!CanChangeDescriptor("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSizeAndMipCount(WantsMips());
}

void RenderTexture::SetAntiAliasing(int32_t antiAliasing)
{
    // Refused before the comparison and the created check. There is no upper limit here: 8 is
    // stored as 8, and creation lowers it to what the formats can render.
    if (antiAliasing <= 0)
    {
        ErrorStringObject("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
        return;
    }
    if (antiAliasing == m_Desc.antiAliasing)
        return;
    if (CanChangeDescriptor("Setting anti-aliasing of already created render texture is not supported!"))
        m_Desc.antiAliasing = antiAliasing;
}

void RenderTexture::SetVolumeDepth(int32_t volumeDepth)
{
    if (volumeDepth == m_Desc.volumeDepth)
        return;
    if (CanChangeDescriptor("Setting volume depth of already created render texture is not supported!"))
        m_Desc.volumeDepth = volumeDepth;
}

void RenderTexture::SetBindMS(bool bindMS)
{
    // Turning the flag on needs dimension 2. This is tested first, so the error appears on a
    // created texture too; turning it off is accepted for any dimension.
    if (bindMS && m_Desc.dimension != 2)
    {
        ErrorStringObject("Invalid operation for this texture type", GetInstanceID());
        return;
    }
    if (int32_t(bindMS) == m_Desc.bindMS)
        return;
    if (CanChangeDescriptor("Setting bind as Texture2DMS of already created render texture is not supported!"))
        m_Desc.bindMS = bindMS ? 1 : 0;
}

void RenderTexture::SetAutoGenerateMips(bool generate)
{
    if (generate == GetAutoGenerateMips())
        return;
    if (CanChangeDescriptor("Setting mipmap generation of already created render texture is not supported!"))
        m_Desc.flags = WithSetterFlag(m_Desc.flags, kRTAutoGenerateMips, generate);
}

void RenderTexture::SetSRGB(bool sRGB)
{
    if (sRGB == GetSRGB())
        return;
    if (CanChangeDescriptor("Setting sRGB mode of already created render texture is not supported!"))
        m_Desc.flags = WithSetterFlag(m_Desc.flags, kRTSRGB, sRGB);
}

void RenderTexture::SetUseDynamicScale(bool scale)
{
    if (scale == GetUseDynamicScale())
        return;
    if (CanChangeDescriptor("Setting dynamic scaling of already created render texture is not supported!"))
        m_Desc.flags = WithSetterFlag(m_Desc.flags, kRTDynamicallyScalable, scale);
}

void RenderTexture::SetColorFormat(int32_t format)
{
    // Default is swapped for the device's own choice before the range check, so that answer is
    // checked too. With no device, 7 is in range and is stored as it is.
    if (format == kRTFormatDefault && IsGfxDevice())
        format = GetGfxDevice().GetDefaultRTFormat();
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        ErrorStringObject("Invalid RenderTextureFormat!", GetInstanceID());
        return;
    }
    if (!CanChangeDescriptor("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    // Nothing here raises the level again, so going back to a colour format keeps 0.
    if (IsDepthRTFormat(format) || (m_Desc.flags & kRTNoAnisotropy) != 0)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int32_t format)
{
    if (format < 0 || format >= kDepthFormatCount)
    {
        ErrorStringObject("Invalid DepthBufferFormat!", GetInstanceID());
        return;
    }
    if (format == m_Desc.depthFormat)
        return;
    if (CanChangeDescriptor("Setting depth format of already created render texture is not supported!"))
        m_Desc.depthFormat = format;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (!CanChangeDescriptor("Setting mipmap mode of already created render texture is not supported!"))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Mips the device can't give are stored as off, without a message. A 3D texture needs
    // hasRenderTo3DMips as well, judged by the dimension held at this moment.
    const bool allowed = mipMap && caps.hasRenderTextureMips && !(m_Desc.dimension == 3 && !caps.hasRenderTo3DMips);
    m_Desc.flags = WithSetterFlag(m_Desc.flags, kRTMipMap, allowed);
    UpdateTexelSizeAndMipCount(WantsMips());
}

void RenderTexture::SetDimension(int32_t dimension)
{
    if (dimension < 2 || dimension > 6)
    {
        ErrorStringObject(FormatString("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, "
                                       "CubeArray are supported)",
                                       dimension)
                              .c_str(),
                          GetInstanceID());
        return;
    }
    if (dimension == m_Desc.dimension)
        return;
    if (CanChangeDescriptor("Setting dimension of already created render texture is not supported!"))
        m_Desc.dimension = dimension;
}

// Unlike the other setters here, this one has no created check, so the mode can change on a live
// texture and the sampler settings are applied at once. For a colour format other than ShadowMap
// the call does nothing and logs nothing.
void RenderTexture::SetShadowSamplingMode(int32_t mode)
{
    if (m_Desc.colorFormat != kRTFormatShadowMap || mode == m_Desc.shadowSamplingMode)
        return;
    m_Desc.shadowSamplingMode = mode;
    ApplySamplerSettings();
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    if (!CanChangeDescriptor("Setting render texture desc of already created render texture is not supported!"))
        return;
    // The whole copy comes first: it carries fields with no call below, such as volumeDepth,
    // vrUsage and memoryless, and lets SetMipMap and SetBindMS judge by the new dimension. The
    // calls after it add the side effects, such as resolving Default and refreshing the mip count.
    m_Desc = desc;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kRTMipMap) != 0);
    SetSRGB((desc.flags & kRTSRGB) != 0);
    m_Desc.flags = WithSetterFlag(m_Desc.flags, kRTDepthKeepsTextureID, (desc.flags & kRTDepthKeepsTextureID) != 0);
    SetAntiAliasing(desc.antiAliasing);
    SetBindMS(desc.bindMS != 0);
    SetDimension(desc.dimension);
}
