#pragma once
// A pair of temporary render textures for the two eyes (VR usage 1), or one texture both eyes
// share, taken from and given back to the temporary pool. Cameras use it for their stereo
// intermediate targets. Main thread.
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"

class RenderTexture;

class StereoRenderTexture
{
  public:
    StereoRenderTexture() = default;
    // Gives the textures back when still allocated.
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    void Allocate(const RenderTextureDesc& desc);
    void Release();
    // Eye 0 the first texture, eye 1 the second; the first for both when there is no second.
    RenderTexture* GetEyeTexture(int32_t eye) const;
    bool IsNull() const { return m_First == nullptr; }
    bool IsAllocated() const { return m_Allocated; }

  private:
    RenderTexture* m_First = nullptr;
    RenderTexture* m_Second = nullptr;
    bool m_Allocated = false;
};
