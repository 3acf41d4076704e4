#pragma once
// The stereo path of a camera: culling once for both eyes or once per eye, rendering both eyes in
// one single pass or each eye in turn, and the single-pass set-up around each render. Everything
// here needs a stereo device, which the player never has; tests install one. Main thread.
#include <cstdint>

class Camera;
struct CullResults;
struct ShaderPassContext;

class CameraStereo
{
  public:
    // The eye function renders one eye (or both in a single pass) from the culling results with
    // the render flags.
    class PerformEyeRenderFunction
    {
      public:
        virtual void operator()(Camera& camera, CullResults& results, uint32_t flags) = 0;
        virtual ~PerformEyeRenderFunction() = default;
    };
    class DefaultPerformEyeRenderFunction;
    static PerformEyeRenderFunction& GetDefaultPerformEyeRenderFunction();
    // The frame's path of a stereo-enabled camera: culls once for both eyes or per eye, then
    // renders in one single pass or per eye. Nothing without a stereo device.
    static void RenderStereo(Camera& camera, uint32_t flags, int32_t cullFlags, PerformEyeRenderFunction& function);
    static bool StereoMatricesMatchDevice(Camera& camera);
    static bool CanCullBothEyesAtOnce(Camera& camera);
    // 0 none, 1 side by side, 2 instancing, 3 multiview.
    static int32_t GetSinglePassStereoMode(Camera& camera);
    // Single-pass stereo on for the render flags' mode (bit 1 side by side, bit 8 instancing,
    // bit 9 multiview) with its keyword, and each targeted eye's matrices and viewport loaded into
    // the device; EndStereo switches the mode and keyword off. Nothing without the flags.
    static void SetupStereo(Camera& camera, ShaderPassContext& passContext, uint32_t flags, bool scaledViewports);
    static void EndStereo(Camera& camera, ShaderPassContext& passContext, uint32_t flags);
};
