#pragma once
// The camera render sequence: what runs between the end of a camera's culling and its final
// pixels (the re-entry guard, the script callbacks in their order, the target and matrix set-up,
// the depth textures, the render step, the lens flares, the events, the GUI layer and the
// clean-up), the standalone render outside the frame's camera loop with the device state around
// it, and the render into the six faces of a cube map. Main thread.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class CameraStackRenderingState;
class CameraState;
class RenderNodeQueue;
class RenderTexture;
class Shader;
class Texture;
struct CullResults;
struct ShaderPassContext;

class CameraRender
{
  public:
    // Render flags handed through the sequence.
    enum RenderFlags : uint32_t
    {
        kRenderEvenIfDisabled = 1u << 0,
        kRenderSinglePassStereo = 1u << 1,
        kRenderApplyViewport = 1u << 2,
        kRenderKeepDeviceState = 1u << 4,
        kRenderNoScriptCallbacks = 1u << 6,
        kRenderStereoInstancing = 1u << 8,
        kRenderStereoMultiview = 1u << 9,
    };
    // What a render loads into the device: view, projection, position, stereo separation.
    struct RenderingParams
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Vector3f position;
        float stereoSeparation;
    };
    // The render step a camera render calls once it is set up; every caller here passes the
    // default one, which runs the render-loop dispatch.
    class PerformRenderFunction
    {
      public:
        virtual void operator()(Camera* camera, RenderingPath path, CullResults* results) = 0;
        virtual ~PerformRenderFunction() = default;
    };
    class DefaultPerformRenderFunction;
    static PerformRenderFunction& GetDefaultPerformRenderFunction();
    using PostEffectsCallback = void (*)(Camera& camera);
    // What a standalone render saves of the device and restores after it.
    struct DeviceStateSnapshot
    {
        RectInt viewport;
        RectInt scissorRect;
        bool scissorEnabled;
        RenderTexture* activeTexture;
        bool sRGBWrite;
        CameraState* currentCamera;
        InstanceID currentCameraID;
        CameraStackRenderingState* stackState;
        Matrix4x4f projection;
        Matrix4x4f view;
        Matrix4x4f world;
        // The global depth textures: present, texture id, dimension.
        bool hasTexture[2];
        int32_t textureID[2];
        int32_t textureDimension[2];
    };

    static void Render(Camera& camera, CullResults& results, ShaderPassContext& passContext, uint32_t flags,
                       PostEffectsCallback postEffects);
    // The camera already holds the eye's view and projection.
    static void RenderWithRenderingParams(Camera& camera, CullResults& results, ShaderPassContext& passContext,
                                          uint32_t flags, const RenderingParams& eye, PostEffectsCallback postEffects);
    static void CustomRender(Camera& camera, CullResults& results, ShaderPassContext& passContext,
                             const RenderingParams* eye, uint32_t flags, PerformRenderFunction& function,
                             PostEffectsCallback postEffects);
    // Culls and renders the camera outside the frame's camera loop; a replacement shader renders
    // without script callbacks.
    static void RenderStandalone(Camera& camera, uint32_t flags, Shader* replacement, const char* tag,
                                 PerformRenderFunction& function);
    static void RenderStandalone(Camera& camera, uint32_t flags, Shader* replacement = nullptr,
                                 const char* tag = nullptr);
    // Hands the camera alone to the managed render pipeline, with the guard and set-up of
    // CustomRender but no script messages, then the GUI layer and event 20.
    static void RenderWithPipeline(Camera& camera, ShaderPassContext& passContext, uint32_t flags);
    // For the first camera of a stack that renders into an intermediate and clears only depth or
    // nothing: what its final target already holds is copied into the intermediate first.
    static void CopyTargetIntoIntermediate(Camera& camera, ShaderPassContext& passContext);
    // Renders the faces of the mask (bit i for face i: +X, -X, +Y, -Y, +Z, -Z) from the camera's
    // position into a cube render texture or a readable cube map, each face a 90-degree square
    // view rendered at `supersample` times the size; eye 0 or 1 renders a stereo eye, 2 mono. The
    // camera is left as it was. False, with an error naming the camera, for an unusable target.
    static bool RenderToCubemap(Camera& camera, Texture* target, int32_t faceMask,
                                void (*callback)(CullResults& results, void* userData), void* callbackData,
                                int32_t supersample, int32_t eye);
    static void SaveDeviceState(DeviceStateSnapshot& out);
    static void RestoreDeviceState(const DeviceStateSnapshot& snapshot, ShaderPassContext& passContext);
    // The target, viewport (flags bit 2), matrices and built-in shader values of the render.
    static void SetupRender(Camera& camera, ShaderPassContext& passContext, const RenderingParams& params,
                            uint32_t flags);
    static void CalculateRenderingParams(Camera& camera, RenderingParams& out);
    static void SetCameraShaderProps(Camera& camera, ShaderPassContext& passContext, const RenderingParams& params);
    static void ApplyViewport(Camera& camera);
    // The temporary-texture manager's stereo mode for this camera (0 without stereo).
    static void SetStereoModeValue(const Camera& camera);
    // For skybox clears with a skybox material: events 14 and 15 around the skybox.
    static void RenderSkybox(Camera& camera, ShaderPassContext& context, RenderNodeQueue& queue);
};

// The view of a cube face from the position: rows u, v and minus the normal of the face table.
Matrix4x4f GetCubemapFaceWorldToCameraMatrix(int32_t face, const Vector3f& position);

// The player's start: the render manager's walks render each culled camera with
// CameraRender::Render, the global pass context and the walk's flags and callback (and a stereo
// camera through CameraStereo::RenderStereo). The walks sit below the render loops.
void InstallCameraRenderCall();
