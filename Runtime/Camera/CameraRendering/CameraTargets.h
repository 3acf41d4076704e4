#pragma once
// A camera's targets: its target texture or target buffers and making them active for a render,
// the render rectangle and the clear inside it, the texture a camera stack renders into, the checks
// that run when a render texture a camera uses is released, and the colour format and multisample
// count of camera targets. Main thread.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

class Camera;
class CameraStackRenderingState;
class RenderTexture;

class CameraTargets
{
  public:
    // The camera's target texture, null for none or for an id that is no render texture.
    static RenderTexture* ResolveTargetTexture(const Camera& camera);
    // Refuses a colour count outside 1..8 with an error, the target unchanged. A camera that now
    // renders to the screen, or off it, moves to the render manager's matching list.
    static bool SetTargetBuffers(Camera& camera, RenderTexture* texture, int32_t colorCount,
                                 const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 RenderTexture* const* colorTextures);
    // The texture's surfaces (created when missing), or the back buffer's for none.
    static void SetTargetTexture(Camera& camera, RenderTexture* texture);
    // Whether the first active colour surface afterwards is a back buffer.
    static bool SetRenderTargetsActive(Camera& camera);
    // Dynamic resolution for the camera's textures: its current target's flag (with the device's
    // support), else its explicit target buffers' flag, else its own setting with the device's
    // support.
    static bool GetUsesDynamicResolution(const Camera& camera);
    // The full size of an intermediate the camera renders into, else the pixel rectangle.
    static RectInt GetRenderRectangle(const Camera& camera);
    // Clears the current target by the clear flags inside the render rectangle.
    static void Clear(Camera& camera, bool colorOnly = false);
    // The texture the state's cameras render into: the key target (kind 1), none (2), else the
    // state's intermediate, allocated on first request.
    static RenderTexture* GetStackTarget(CameraStackRenderingState& state);

    // The release checks the render textures call before a surface goes and when one is cleaned up.
    static void OnRenderSurfaceReleased(const RenderSurfaceBase* surface, RenderTexture& texture);
    static void OnRenderTextureReleased(RenderTexture& texture);
    // Every camera showing on the display, or rendering into the buffer, goes back to the default
    // target.
    static void ResetTargetsOfDisplay(int32_t displayIndex, const RenderSurfaceBase* targetBuffer);
    // The render textures and the display code sit below this library and call up into the three
    // checks above; the player installs them at start-up.
    static void InstallReleaseChecks();
};

// The render-texture format of camera targets: HDR (2 or 22 by the tier's HDR mode) when the tier,
// the camera and the device allow it, else 10-bit (8) when allowed and supported, else 7.
int32_t GetCameraTargetColorFormat(bool hdr, bool deferred, bool no10Bit);
// The current quality level's anti-aliasing, 1..8; 1 when render textures cannot multisample.
int32_t GetQualityAntiAliasingSampleCount();
// The quality level's anti-aliasing value; the quality settings sit above the cameras, so their
// owner installs it. Without one the value is 1.
using CameraAntiAliasingQuery = int32_t (*)();
void SetCameraAntiAliasingQuery(CameraAntiAliasingQuery query);
