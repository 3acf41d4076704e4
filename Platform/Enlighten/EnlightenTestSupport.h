#pragma once
// Test helpers: the kit's allocator installed for a test and an output texture over a vector.
#include "Platform/Enlighten/EnlightenGpuTexture.h"
#include "Platform/Enlighten/GeoMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Enlighten::Testing
{
// Installs an allocator for the test and checks that everything was freed.
class ScopedKitAllocator
{
  public:
    ScopedKitAllocator() { Geo::SetMemoryAllocator(&m_Allocator); }
    ~ScopedKitAllocator()
    {
        EXPECT_EQ(m_Allocator.GetLiveAllocationCount(), 0);
        Geo::SetMemoryAllocator(nullptr);
    }
    long Live() const { return m_Allocator.GetLiveAllocationCount(); }

  private:
    Geo::AnsiAllocator m_Allocator;
};

// An output texture whose texels live in a vector, 4 bytes each, rows padded to the pitch.
class VectorTexture : public IGpuTexture, public IGpuTextureUpdater
{
  public:
    VectorTexture(int32_t format, int32_t width, int32_t height, int32_t pitch)
        : m_Format(format), m_Pitch(pitch), m_Width(width), m_Texels(size_t(pitch) * size_t(height), 0xCD)
    {
    }
    void Release() override {}
    IGpuTextureUpdater* GetUpdater() override { return this; }
    void* GetData() override { return m_Texels.data(); }
    int32_t GetRowPitch() const override { return m_Pitch; }
    int32_t GetSlicePitch() const override { return 0; }
    bool IsReady() const override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Lock() override {}
    void Unlock() override {}
    bool IsFormat(int32_t format) const override { return format == m_Format; }

    uint32_t Texel(int32_t x, int32_t y) const
    {
        uint32_t v;
        std::memcpy(&v, m_Texels.data() + size_t(y) * size_t(m_Pitch) + size_t(x) * 4, 4);
        return v;
    }
    const uint8_t* TexelBytes(int32_t x, int32_t y) const
    {
        return m_Texels.data() + size_t(y) * size_t(m_Pitch) + size_t(x) * 4;
    }

    int32_t m_Format;
    int32_t m_Pitch;
    int32_t m_Width;
    std::vector<uint8_t> m_Texels;
};
} // namespace Enlighten::Testing
