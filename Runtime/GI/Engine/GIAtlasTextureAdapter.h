#pragma once
// The GI runtime's atlas textures as engine textures: the GI system textures (GISystemTextures.h),
// named by instance id, whose CPU pixels the solver writes before they are applied. Main thread.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

class Texture2D;

class GIAtlasTextureAdapter final : public IGIAtlasTextures
{
  public:
    int32_t BuildSystemTexture(int32_t type, int32_t size, int32_t format) override;
    uint8_t* GetPixels(int32_t instanceID) override;
    void DestroyTexture(int32_t instanceID) override;
    void ApplyTexture(int32_t instanceID) override;

  private:
    // Null for an id that names no live texture.
    static Texture2D* FindTexture(int32_t instanceID);
};
