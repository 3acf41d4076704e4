/*
 * Holds the sampler settings of a texture and sends them to the device. The consistency methods
 * change the stored fields, whereas Apply works on local copies, adjusts them to the device's
 * capabilities and the global anisotropy limits, and passes the result on in one call.
 */
#include "Runtime/Graphics/TextureSettings/GLTextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

int32_t gUserMinAniso = 1;
int32_t gUserMaxAniso = 16;

namespace
{
constexpr int32_t kFilterPoint = 0;
constexpr int32_t kFilterBilinear = 1;
constexpr int32_t kFilterTrilinear = 2;
constexpr int32_t kWrapClamp = 1;
constexpr int32_t kWrapMirror = 2;
constexpr int32_t kWrapMirrorOnce = 3;
constexpr int32_t kDimension2D = 2;
constexpr int32_t kNPOTFull = 2;
} // namespace

// The values are stored before the checks and are not corrected, so Apply uses them even after an
// error is logged.
void SetGlobalAnisoLimits(int32_t minAniso, int32_t maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void GLTextureSettings::Reset() { *this = GLTextureSettings(); }

// Anisotropy and mip bias are left as they are; Apply bounds the anisotropy itself.
void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, kFilterPoint, kFilterTrilinear);
    m_WrapU = std::clamp(m_WrapU, 0, kWrapMirrorOnce);
    m_WrapV = std::clamp(m_WrapV, 0, kWrapMirrorOnce);
    m_WrapW = std::clamp(m_WrapW, 0, kWrapMirrorOnce);
}

// The filter is only ever lowered. A later call with a filterable format does not bring the old
// mode back.
void GLTextureSettings::CheckConsistencyForTextureFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsHalfTextureFormat(format) && !caps.hasHalfFloatFiltering)
        m_FilterMode = kFilterPoint;
    if (IsFloatTextureFormat(format) && !caps.hasFloatFiltering)
        m_FilterMode = kFilterPoint;
}

void GLTextureSettings::CheckConsistencyForRTFormat(int32_t renderTextureFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Each group of formats depends on a different capability; formats not listed keep their
    // filter.
    switch (renderTextureFormat)
    {
    case 2:
    case 13:
    case 15:
        if (!caps.hasHalfFloatFiltering)
            m_FilterMode = kFilterPoint;
        break;
    case 1:
        if (!caps.hasDepthTextureFiltering)
            m_FilterMode = kFilterPoint;
        break;
    case 11:
    case 12:
    case 14:
        if (!caps.hasFloatFiltering)
            m_FilterMode = kFilterPoint;
        break;
    default: break;
    }
}

void GLTextureSettings::Apply(TextureID texture, int32_t dimension, bool hasMips, int32_t colorSpace,
                              int32_t shadowSamplingMode, bool notPowerOfTwo) const
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Without a device nothing is sent or kept for later, so the caller has to apply again once
    // there is one.
    if (device == nullptr)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Clamped here as well, because the fields are public and CheckConsistency may not have run.
    int32_t wraps[3] = {std::clamp(m_WrapU, 0, kWrapMirrorOnce), std::clamp(m_WrapV, 0, kWrapMirrorOnce),
                        std::clamp(m_WrapW, 0, kWrapMirrorOnce)};
    // Comes before the mirror-once step: wraps forced to clamp no longer hold that mode, so no
    // warning is logged for them.
    if (notPowerOfTwo && caps.npotTextureSupport < kNPOTFull && dimension == kDimension2D)
        std::fill(std::begin(wraps), std::end(wraps), kWrapClamp);
    if (!caps.supportsTextureWrapMirrorOnce && std::count(std::begin(wraps), std::end(wraps), kWrapMirrorOnce) > 0)
    {
        WarningString("Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap "
                      "mode instead, check SystemInfo.supportsTextureWrapMirrorOnce before using.\n");
        std::replace(std::begin(wraps), std::end(wraps), kWrapMirrorOnce, kWrapMirror);
    }
    // Trilinear blends between mip levels, so without mips it falls back to bilinear.
    const int32_t filter = (m_FilterMode == kFilterTrilinear && !hasMips) ? kFilterBilinear : m_FilterMode;
    int32_t aniso = m_Aniso;
    // A level of 0 or point filtering gives 1 even when the global minimum is higher. With limits
    // 4 and 6, levels 0, 2, 5 and 9 become 1, 4, 5 and 6.
    if (aniso == 0 || filter == kFilterPoint)
        aniso = 1;
    else if (aniso < gUserMinAniso)
        aniso = gUserMinAniso;
    else if (aniso > gUserMaxAniso)
        aniso = gUserMaxAniso;
    // Filled by position with several neighbouring integers, so a swapped pair would still
    // compile.
    const GfxTextureSamplingParams params{dimension, filter,    wraps[0], wraps[1],   wraps[2],
                                          aniso,     m_MipBias, hasMips,  colorSpace, shadowSamplingMode};
    device->SetTextureParams(texture, params);
}
