#pragma once
// The output-texture interfaces the engine implements: the solver writes a system's irradiance
// through an updater straight into the texel memory the updater names. The solver's worker
// threads call GetData, GetRowPitch and IsFormat; everything else is the owner's.
#include "Platform/Enlighten/GeoGuid.h"

#include <cstdint>

namespace Enlighten
{
// The kit's output formats: the creation property and the updaters' format code.
enum OutputTextureFormat : int32_t
{
    kOutputRgb9e5 = 5,
    kOutputRgbm = 6,
};

class IGpuTextureUpdater
{
  public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    virtual void* GetData() = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetSlicePitch() const = 0;
    virtual bool IsReady() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsFormat(int32_t format) const = 0;
};

class IGpuTexture
{
  public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};
} // namespace Enlighten
