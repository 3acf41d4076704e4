// The default render step of a camera render: the render-loop dispatch.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

// Forwards a camera render to RunCameraRenderLoop with the camera's own holder and shadow-map
// cache, and returns without drawing when the camera, the results, the holder or its context is
// null.
class Camera::DefaultPerformRenderFunction final : public Camera::PerformRenderFunction
{
  public:
    void operator()(Camera* camera, RenderingPath path, CullResults* results) override
    {
        if (camera == nullptr || results == nullptr)
            return;
        RenderLoopHolder* holder = camera->GetRenderLoopHolder();
        if (holder == nullptr || holder->context == nullptr)
            return;
        RunCameraRenderLoop(*holder, path, *results, &camera->GetShadowMapCache(), 0);
    }
};

Camera::PerformRenderFunction& Camera::GetDefaultPerformRenderFunction()
{
    // Built on the first call and shared afterwards, so it must keep no per-camera state.
    static DefaultPerformRenderFunction s_Function;
    return s_Function;
}
