#pragma once
// A texture's sampler settings and how they reach the device: Apply clamps them to what the
// current device supports and calls GfxDevice::SetTextureParams. Main thread.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

// The global anisotropy bounds Apply raises and lowers levels to; initially 1 and 16.
extern int32_t gUserMinAniso;
extern int32_t gUserMaxAniso;
// Stores both; logs an error for a minimum below 1 and for a maximum above 16.
void SetGlobalAnisoLimits(int32_t minAniso, int32_t maxAniso);

struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapU = 0; // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t m_WrapV = 0;
    int32_t m_WrapW = 0;

    void Reset();
    // Filter into 0..2, each wrap into 0..3.
    void CheckConsistency();
    // Point filtering for half and float formats the device cannot filter.
    void CheckConsistencyForTextureFormat(TextureFormat format);
    void CheckConsistencyForRTFormat(int32_t renderTextureFormat);
    // Sends the settings, clamped to the device's limits, for the texture; the stored settings
    // do not change.
    void Apply(TextureID texture, int32_t dimension, bool hasMips, int32_t colorSpace, int32_t shadowSamplingMode,
               bool notPowerOfTwo) const;
};
