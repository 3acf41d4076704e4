#pragma once
// The camera component: a game object's viewpoint. It keeps the serialized camera settings,
// derives and caches the view, projection, culling and world-to-clip matrices, answers the
// questions culling and the render loops ask (pixel rectangle, target size, validity), and
// converts points between world, screen and viewport space. Every constructed camera is in
// AllCameras; while enabled and active it is in the render manager's camera lists, ordered by
// depth. No stereo device exists here, so the stereo queries answer mono.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CameraState.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class CameraStackRenderingState;
struct CameraCullingParameters;

enum RenderingPath : int32_t
{
    kRenderPathUseGraphicsSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
    kRenderPathDeferredShading = 3,
};
struct CullResults;
class GameObject;
class Material;
class Shader;
class ShadowMapCache;
class Texture;
class RenderEventsContext;
class RenderNodeQueue;
class RenderingCommandBuffer;
class RenderTexture;
struct RenderLoopHolder;
struct RenderNodeData;
struct SceneCullingParameters;
struct ShaderPassContext;

class Camera : public Behaviour, public CameraState
{
    DECLARE_OBJECT_CLASS(Camera)
  public:
    static constexpr PersistentTypeID kClassID = 20;

    enum ClearFlags : uint32_t
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };
    // Clear-mask bits.
    enum ClearMaskBits : uint32_t
    {
        kClearColorBit = 1,
        kClearDepthBit = 2,
        kClearStencilBit = 4,
    };
    // OnCreatedOrLoaded's mode bits.
    static constexpr int32_t kCreatedFromCode = 1;

    explicit Camera(MemLabelId label);
    ~Camera() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix() { m_ImplicitWorldToCameraMatrix = true; }
    // Whether the projection follows the field of view and clip planes (no custom matrix set).
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    Matrix4x4f GetCameraToWorldMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetNonJitteredProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    const Matrix4x4f& GetCullingMatrix();
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix() { m_ImplicitCullingMatrix = true; }
    void UpdateImplicitWorldToCameraMatrix(Matrix4x4f& destination);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetProjectionNear();
    float GetProjectionFar();
    void SetAspect(float aspect);
    void ResetAspect();
    void RefreshAspect();
    float GetAspect() const { return m_Aspect; }

    struct SavedMatrices
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f nonJitteredProjection;
        bool implicitWorldToCamera;
        bool implicitProjection;
        bool implicitNonJitteredProjection;
    };
    void SaveMatrices(SavedMatrices& out) const;
    void RestoreMatrices(const SavedMatrices& in);

    // Plain accessors; near, far, orthographic size and the orthographic switch mark both
    // projections dirty.
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearClip);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farClip);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    InstanceID GetTargetTexture() const { return m_TargetTexture; }
    // One display on this platform: always 0; the stored m_TargetDisplay is kept as loaded.
    int32_t GetTargetDisplay() const { return 0; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    bool GetHDR() const { return m_HDR; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    bool GetAllowDynamicResolution() const { return m_AllowDynamicResolution; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    int32_t GetCameraType() const { return m_CameraType; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int32_t mode) { m_TransparencySortMode = mode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    void SetTransparencySortAxis(const Vector3f& axis) { m_TransparencySortAxis = axis; }
    // Whether transparency sorting follows the graphics settings instead of the camera.
    bool GetUseGraphicsSettingsSort() const { return m_UseGraphicsSettingsSort; }
    void SetUseGraphicsSettingsSort(bool use) { m_UseGraphicsSettingsSort = use; }
    // Whether the transparent objects render with the camera's projection rather than the one
    // for rendering.
    bool GetRegularProjectionForTransparents() const { return m_RegularProjectionForTransparents; }
    void SetRegularProjectionForTransparents(bool regular) { m_RegularProjectionForTransparents = regular; }
    // The transform's position, the origin without one.
    Vector3f GetPosition() const;
    // The render loops' holder, made by the camera's first render (null before); freed by the
    // release the render loops install.
    RenderLoopHolder* GetRenderLoopHolder() const { return m_RenderLoopHolder; }
    void SetRenderLoopHolder(RenderLoopHolder* holder) { m_RenderLoopHolder = holder; }
    bool IsProjectionDirty() const { return m_DirtyProjectionMatrix; }
    bool IsNonJitteredProjectionDirty() const { return m_DirtyNonJitteredProjectionMatrix; }

    // Queries.
    bool IsValidToRender() const;
    // A stereo device is active with an eye targeted, and the camera renders to the screen (or
    // keeps its current target). No stereo device is registered in the player, so it is false
    // there.
    bool GetStereoEnabled() const;
    Rectf GetRenderTargetSize(bool useStereo, bool scaled) const;
    Rectf GetScreenViewportRect(bool scaled) const;
    RectInt GetScreenViewportRectInt(bool scaled = false) const;
    // The clear mask of Clear (bit 0 colour, 1 depth, 2 stencil) for the camera's clear flags.
    uint32_t GetClearMask(bool colorOnly, bool hasSkyboxMaterial, bool forceFullClear) const;
    // velocity = (position - last position) / delta time; last position = position.
    void UpdateVelocity(float inverseDeltaTime);
    // 1 / the time manager's delta time, 0 without a time manager or a positive delta.
    static float GetFrameInverseDeltaTime();
    // The three fields of the camera's level-of-detail key.
    void GetCameraLODKey(uint32_t& cullingMask, InstanceID& camera, int32_t& skipFlag) const;

    // What render targets and the temporary pool ask of the camera being rendered.
    int32_t GetPixelWidth() const override { return GetScreenViewportRectInt().width; }
    int32_t GetPixelHeight() const override { return GetScreenViewportRectInt().height; }
    bool IsRendering() const override { return m_IsRendering; }
    Rectf GetScreenViewportRect() const override { return GetScreenViewportRect(false); }
    // Mono: the camera's own viewport for either eye.
    Rectf GetEyeViewportRect(int32_t) const override { return m_NormalizedViewPortRect; }
    void SetRendering(bool rendering) { m_IsRendering = rendering; }

    // Targets (CameraTargets.cpp), render events (CameraRenderEvents.cpp) and stacks belong to
    // the camera rendering library, above the render textures and command buffers.
    // The target texture, or up to 8 colour surfaces with their owning textures and one depth
    // surface; the current target is what this render writes to.
    static constexpr int32_t kMaxColorTargets = 8;
    // Refuses a colour count outside 1..8 with an error, the target unchanged.
    bool SetTargetBuffers(RenderTexture* texture, int32_t colorCount, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* colorTextures);
    // The texture's surfaces (created when missing), or the back buffer's for none.
    void SetTargetTexture(RenderTexture* texture);
    // Colour buffers a script set directly, not through a texture.
    void SetExplicitTargetBuffers(bool explicitBuffers) { m_ExplicitTargetBuffers = explicitBuffers; }
    bool GetExplicitTargetBuffers() const { return m_ExplicitTargetBuffers; }
    // Whether the first active colour surface afterwards is a back buffer.
    bool SetRenderTargetsActive();
    RenderTexture* ResolveTargetTexture() const;
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    int32_t GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int32_t index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetTargetColorTexture(int32_t index) const { return m_TargetColorTextures[index]; }
    // The release checks the render textures call before a surface goes and when one is cleaned up.
    static void OnRenderSurfaceReleased(const RenderSurfaceBase* surface, RenderTexture& texture);
    static void OnRenderTextureReleased(RenderTexture& texture);
    // Every camera showing on the display, or rendering into the buffer, goes back to the default
    // target.
    static void ResetTargetsOfDisplay(int32_t displayIndex, const RenderSurfaceBase* targetBuffer);
    // The texture the state's cameras render into: the key target (kind 1), none (2), else the
    // state's intermediate, allocated on first request.
    static RenderTexture* GetStackTarget(CameraStackRenderingState& state);
    // Whether temporary built-in textures of the type may be memoryless (all are by default).
    bool AllowsMemorylessBuiltin(int32_t type) const { return (m_MemorylessBuiltins >> type & 1u) != 0; }
    // -1 follows the current graphics tier; a deferred path the device cannot run, or one asked
    // of an orthographic camera or an oblique projection, becomes forward.
    RenderingPath CalculateRenderingPath() const;
    bool IsDeferred() const;
    bool HasImageFilters() const { return false; }

    // Command buffers attached to the render events (CameraRenderEvents.cpp).
    static constexpr int32_t kRenderEventCount = 25;
    void AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer, uint32_t queueMask = ~0u);
    void RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t event);
    void RemoveAllCommandBuffers();
    // Null until the first buffer is attached.
    const RenderEventsContext* GetRenderEvents() const { return m_RenderEvents; }
    bool HasCommandBuffers() const;
    // The native callbacks of the event's stage, then the event's buffers in the order added.
    void InvokeRenderEvent(int32_t event, ShaderPassContext& context, RenderNodeQueue& queue);
    using RenderCallback = void (*)(Camera& camera, void* userData);
    void AddRenderCallback(RenderCallback callback, void* userData, int32_t stage);
    // The full size of an intermediate the camera renders into, else the pixel rectangle.
    RectInt GetRenderRectangle() const;
    // Clears the current target by the clear flags inside the render rectangle.
    void Clear(bool colorOnly = false);
    // The render settings' skybox material (no skybox component exists), or null.
    Material* GetSkyboxMaterial() const;
    // For skybox clears with a skybox material: events 14 and 15 around the skybox. Compiled
    // with the render loops (Skybox.cpp), which sit above the lights.
    void RenderSkybox(ShaderPassContext& context, RenderNodeQueue& queue);
    // Returns the temporary targets of the command buffers of the events.
    void ReleaseTemporaryTextures();
    // Frees the camera's event lists (with their references).
    static void ReleaseRenderEvents(Camera& camera);
    // The shadow maps rendered during the current render of this camera, by light, so that each
    // light's map is rendered once; made at first use. The end of every render of the camera
    // clears it (the maps go back to the temporary pool); releasing the camera's rendering
    // resources frees it.
    ShadowMapCache& GetShadowMapCache();
    void ClearShadowMapCache();
    static void ReleaseShadowMapCache(Camera& camera);
    // The installed rendering release: the event lists and the shadow-map cache.
    static void ReleaseRenderingState(Camera& camera);

    // The render sequence (CameraRender*.cpp, compiled with the render loops, which it runs).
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
    void CalculateRenderingParams(RenderingParams& out);
    void SetCameraShaderProps(ShaderPassContext& passContext, const RenderingParams& params);
    void ApplyViewport();
    // The temporary-texture manager's stereo mode for this camera (0 without stereo).
    void SetStereoModeValue() const;
    // Single-pass stereo on for the render flags' mode (bit 1 side by side, bit 8 instancing,
    // bit 9 multiview) with its keyword, and each targeted eye's matrices and viewport loaded into
    // the device; EndStereo switches the mode and keyword off. Nothing without the flags.
    void SetupStereo(ShaderPassContext& passContext, uint32_t flags, bool scaledViewports);
    void EndStereo(ShaderPassContext& passContext, uint32_t flags);

    // Stereo (CameraStereo.cpp, compiled with the render loops). The eye function renders one eye
    // (or both in a single pass) from the culling results with the render flags.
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
    int32_t GetSinglePassStereoMode();
    // The eye's view: the device's unless a caller set one.
    const Matrix4x4f& GetStereoViewMatrix(int32_t eye);
    void SetStereoViewMatrix(int32_t eye, const Matrix4x4f& matrix);
    void ResetStereoViewMatrices() { m_StereoViewSetByCaller = 0; }
    // 0: the device's views; 1: set by a caller; 2: set by a caller and equal to the device's.
    int32_t GetStereoViewSetByCaller() const { return m_StereoViewSetByCaller; }
    const Matrix4x4f& GetStereoProjectionMatrix(int32_t eye);
    void SetStereoProjectionMatrix(int32_t eye, const Matrix4x4f& matrix);
    bool IsStandaloneRendering() const { return m_IsStandaloneRendering; }
    bool GetKeepCurrentTarget() const { return m_KeepCurrentTarget; }
    void SetKeepCurrentTarget(bool keep) { m_KeepCurrentTarget = keep; }

    // Depth textures (CameraDepthTextures.cpp, compiled with the render loops): before the main
    // loop, the depth and depth-normals textures the camera needs, bound as
    // "_CameraDepthTexture" and "_CameraDepthNormalsTexture"; released at the end of the render.
    static void RenderDepthTextures(Camera& camera, CullResults& results, RenderNodeData& data,
                                    ShaderPassContext& passContext, uint32_t flags);
    void RenderDepthTexture(CullResults& results, RenderNodeData& data, ShaderPassContext& passContext, uint32_t flags);
    void RenderDepthNormalsTexture(CullResults& results, RenderNodeData& data, ShaderPassContext& passContext,
                                   uint32_t flags);
    // Sets the camera up, makes the target active and clears it to the colour, renders every node
    // with the replacement shader's "RenderType" sub-shaders and binds the target to both
    // properties between the events.
    void RenderTextureWithReplacement(CullResults& results, RenderNodeData& data, ShaderPassContext& passContext,
                                      uint32_t flags, Shader& shader, RenderTexture* target, const char* property,
                                      const ColorRGBAf& clearColor, const char* lastProperty, int32_t beforeEvent,
                                      int32_t afterEvent);
    void ReleaseDepthTextures();
    // The shader that replaces every material's shader when the camera is culled (none: the
    // materials' own), with the sub-shader tag that picks the replacement sub-shader.
    void SetReplacementShader(InstanceID shader, const char* tag)
    {
        m_ReplacementShader = shader;
        m_ReplacementTag = tag != nullptr ? tag : "";
    }
    void ResetReplacementShader() { SetReplacementShader(kInstanceIDNone, nullptr); }
    InstanceID GetReplacementShader() const { return m_ReplacementShader; }
    const EngineString& GetReplacementTag() const { return m_ReplacementTag; }
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // 1 the active colour target, 2 the current target, 3 the depth texture, 4 the depth-normals
    // texture; null otherwise (no camera stacks keep textures here).
    RenderTexture* GetRenderTexture(int32_t kind) const;
    // Built with shadows, shadow maps supported, quality shadows on with a positive distance.
    static bool AreShadowsEnabled();

    // Conversions between world, screen and viewport space.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* canProject = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& point);
    Vector3f ScreenToWorldPoint(const Vector3f& point);
    Vector3f ViewportToWorldPoint(const Vector3f& point);
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& position);
    Vector3f ViewportToCameraPoint(const Vector3f& point);
    void CalculateFrustumCorners(const Rectf& viewport, float distance, int32_t eye, Vector3f outCorners[4]);
    float CalculateFarPlaneWorldSpaceLength();
    void CalculateProjectionMatrix(Matrix4x4f& out, float nearClip, float farClip, float fov, float aspect) const;
    void GetNonJitteredProjectionWithNear(Matrix4x4f& out, float nearClip);
    const Matrix4x4f& GetProjectionMatrixForRendering();
    void SetCustomProjectionForRendering(const Matrix4x4f& matrix);
    void SetCurrentViewProjection(const Matrix4x4f& matrix) { m_CurrentViewProjection = matrix; }
    const Matrix4x4f& GetCurrentViewProjection() const { return m_CurrentViewProjection; }
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    void StorePreviousViewProjection() { m_PreviousViewProjection = m_CurrentViewProjection; }
    // Physics picking on the culling and event masks, layer 2 excluded; the layer-mask argument
    // is not consulted.
    GameObject* RaycastTry(const Ray& ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(const Ray& ray, float distance, int32_t layerMask);

    // Culling (CameraCulling.cpp): the render manager calls Cull once per camera per frame.
    static void Cull(Camera& camera, CullResults& results, int32_t flags);
    // A standalone render's culling: the camera is culled even when "OnPreCull" disabled it;
    // a replacement shader comes with its tag name.
    static void CullForStandaloneRender(Camera& camera, InstanceID replacementShader, const char* replacementTag,
                                        CullResults& results);
    static void CustomCull(Camera& camera, const CameraCullingParameters& parameters, CullResults& results,
                           bool callbacks);
    // "OnPreCull"; false when the camera may not be culled any more.
    static bool SendPreCull(Camera& camera, const CameraCullingParameters& parameters);
    static void CalculateCullingParameters(Camera& camera, SceneCullingParameters& parameters);
    bool IsCulling() const { return m_IsCulling; }
    // Per-layer far cull distances (0: the far plane), planar unless spherical.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32])
    {
        for (int i = 0; i < 32; ++i)
            m_LayerCullDistances[i] = distances[i];
    }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }

    // Serialized fields, also read by the data writer and the render loops.
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    uint32_t m_CullingMask;
    int32_t m_RenderingPath;
    InstanceID m_TargetTexture;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_AllowDynamicResolution;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;

  private:
    void MarkProjectionsDirty();
    // The events and the target's references; also from the destructor.
    void ReleaseRenderingResources();
    // Also from the destructor, so a camera destroyed without its clean-up leaves no pointer.
    void RemoveFromAllCameras();
    void ApplyImplicitAspect();
    bool UnProject(const Vector3f& screen, const RectInt& rect, Vector3f& out);
    void InitializeViewProjectionHistory();

    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_NonJitteredProjectionMatrix;
    Matrix4x4f m_CullingMatrix;
    Matrix4x4f m_CustomProjectionForRendering;
    Matrix4x4f m_CurrentViewProjection;
    Matrix4x4f m_PreviousViewProjection;
    float m_PreviousFieldOfView = 0.0f;
    uint32_t m_EventMask;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[32];
    float m_Aspect;
    int32_t m_OpaqueSortMode;
    int32_t m_TransparencySortMode;
    Vector3f m_TransparencySortAxis;
    uint32_t m_DepthTextureMode = 0;
    int32_t m_CameraType = 1;
    bool m_UseGraphicsSettingsSort = true;
    bool m_RegularProjectionForTransparents = true;
    bool m_DirtyProjectionMatrix;
    bool m_DirtyNonJitteredProjectionMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitNonJitteredProjectionMatrix = true;
    bool m_ImplicitCullingMatrix = true;
    bool m_ImplicitAspect;
    bool m_LayerCullSpherical = false;
    bool m_CustomProjectionSet = false;

    // Targets and render events.
    struct RenderCallbackEntry
    {
        RenderCallback callback;
        void* userData;
        int32_t stage;
    };
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxColorTargets];
    RenderTexture* m_TargetColorTextures[kMaxColorTargets] = {};
    RenderSurfaceHandle m_TargetDepthBuffer;
    int32_t m_TargetColorBufferCount = 1;
    uint32_t m_MemorylessBuiltins = 0xFFFFFu;
    bool m_ExplicitTargetBuffers = false;
    bool m_IsRendering = false;
    bool m_IsStandaloneRendering = false;
    bool m_KeepCurrentTarget = false;
    int32_t m_StereoViewSetByCaller = 0;
    // Bit i: eye i has a projection of its own (else the device's).
    uint8_t m_CustomStereoProjections = 0;
    Matrix4x4f m_StereoViewMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_StereoProjectionMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    RenderTexture* m_DepthTexture = nullptr;
    InstanceID m_ReplacementShader = kInstanceIDNone;
    EngineString m_ReplacementTag;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    RenderEventsContext* m_RenderEvents = nullptr;
    RenderLoopHolder* m_RenderLoopHolder = nullptr;
    ShadowMapCache* m_ShadowMapCache = nullptr;
    dynamic_array<RenderCallbackEntry> m_RenderCallbacks{MemLabelId(kMemRenderer)};

    // Set while the camera culls, so that culling it again from inside is refused.
    bool m_IsCulling = false;

    // The pixel rectangle of the last point conversion (its origin and half its size) and the
    // target size and viewport it was measured from: a conversion re-measures only when either
    // changed. Main thread.
    struct PixelRectMemo
    {
        Rectf target{0.0f, 0.0f, -1.0f, -1.0f};
        Rectf viewport{0.0f, 0.0f, -1.0f, -1.0f};
        Vector2f origin{0.0f, 0.0f};
        Vector2f halfSize{0.0f, 0.0f};
    };
    PixelRectMemo m_PixelRectMemo;
    const PixelRectMemo& GetConversionPixelRect();
};

class TypeRegistry;
void RegisterCameraClass(TypeRegistry& registry);
// The view of a cube face from the position: rows u, v and minus the normal of the face table.
Matrix4x4f GetCubemapFaceWorldToCameraMatrix(int32_t face, const Vector3f& position);

// The screen's size in pixels, as the screen manager knows it. The screen manager sits above the
// cameras (it reaches them through the platform events), so its owner installs the query; without
// one the screen is 0 x 0.
using CameraScreenSizeQuery = void (*)(int32_t& width, int32_t& height);
void SetCameraScreenSizeQuery(CameraScreenSizeQuery query);
CameraScreenSizeQuery GetCameraScreenSizeQuery();

// Every constructed camera, in construction order until one is cleaned up (the last one then
// takes its place). Null outside run-time initialisation and clean-up.
dynamic_array<Camera*>* GetAllCameras();

// What a camera holds of the rendering library (its command-buffer events and its targets'
// textures) is let go through the release that library installs when it starts.
using CameraRenderingRelease = void (*)(Camera& camera);
void SetCameraRenderingRelease(CameraRenderingRelease release);
// The render loops sit above the cameras; they install how a camera's render-loop holder goes.
using CameraRenderLoopRelease = void (*)(RenderLoopHolder* holder);
void SetCameraRenderLoopRelease(CameraRenderLoopRelease release);
// The camera rendering library's start: the release above and the render textures' release
// checks.
void InstallCameraRenderingHooks();
// The render loops' start: the render manager's walks render each culled camera with
// Camera::Render, the global pass context and the walk's flags and callback.
void InstallCameraRenderCall();

// The render-texture format of camera targets: HDR (2 or 22 by the tier's HDR mode) when the tier,
// the camera and the device allow it, else 10-bit (8) when allowed and supported, else 7.
int32_t GetCameraTargetColorFormat(bool hdr, bool deferred, bool no10Bit);
// The current quality level's anti-aliasing, 1..8; 1 when render textures cannot multisample.
int32_t GetQualityAntiAliasingSampleCount();
// The quality level's anti-aliasing value; the quality settings sit above the cameras, so their
// owner installs it. Without one the value is 1.
using CameraAntiAliasingQuery = int32_t (*)();
void SetCameraAntiAliasingQuery(CameraAntiAliasingQuery query);

// x' = floor(x + 0.5); width' = u(x + width + 0.5) - x', u truncating to unsigned (a negative
// edge becomes 0); y and height likewise.
RectInt RectfToRectInt(const Rectf& rect);
