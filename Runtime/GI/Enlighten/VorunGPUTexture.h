#pragma once
// The engine's output textures for the kit: an updater names a system's rectangle inside an atlas
// texture's CPU pixel data, and the kit's solver writes the system's irradiance there from its
// worker threads. Made and released on the main thread.
#include "Platform/Enlighten/EnlightenGpuTexture.h"

#include <cstdint>

class VorunGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
  public:
    VorunGPUTextureUpdater(int32_t format, int32_t rowPitch, void* data, int32_t width, int32_t height,
                           int32_t colourSpace, int32_t outputIndex)
        : m_Format(format), m_RowPitch(rowPitch), m_Width(width), m_Height(height), m_Data(data),
          m_ColourSpace(colourSpace), m_OutputIndex(outputIndex)
    {
    }
    void Release() override;
    void* GetData() override { return m_Data; }
    int32_t GetRowPitch() const override { return m_RowPitch; }
    int32_t GetSlicePitch() const override { return 0; }
    bool IsReady() const override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Lock() override {}
    void Unlock() override {}
    bool IsFormat(int32_t format) const override { return format == m_Format; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetColourSpace() const { return m_ColourSpace; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

  private:
    int32_t m_Format;
    int32_t m_RowPitch;
    int32_t m_Width;
    int32_t m_Height;
    void* m_Data;
    int32_t m_ColourSpace; // 1 linear, 0 gamma
    int32_t m_OutputIndex;
};

class VorunGPUTexture : public Enlighten::IGpuTexture
{
  public:
    explicit VorunGPUTexture(Enlighten::IGpuTextureUpdater* updater) : m_Updater(updater) {}
    // Releases the updater, then frees the texture.
    void Release() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

  private:
    Enlighten::IGpuTextureUpdater* m_Updater;
};

// Owns the updater; null (allocating nothing) when the updater is null.
VorunGPUTexture* CreateGPUTexture(Enlighten::IGpuTextureUpdater* updater);
VorunGPUTextureUpdater* CreateGPUTextureUpdater(int32_t format, int32_t rowPitch, void* data, int32_t width,
                                                int32_t height, int32_t colourSpace, int32_t outputIndex);
