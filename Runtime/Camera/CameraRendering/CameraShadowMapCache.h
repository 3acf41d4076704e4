#pragma once
// The shadow maps rendered during the current render of a camera, by light, so that each light's
// map is rendered once; kept on the camera as an attachment made at first use. The end of every
// render of the camera clears it (the maps go back to the temporary pool); the camera's release of
// its rendering resources frees it. Main thread.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"

class CameraShadowMapCache final : public CameraAttachment
{
  public:
    static ShadowMapCache& GetShadowMapCache(Camera& camera);
    static void ClearShadowMapCache(Camera& camera);

    void Destroy() override;

  private:
    CameraShadowMapCache() = default;

    ShadowMapCache m_Cache;
};
