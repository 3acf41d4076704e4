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
struct ImageFilter;
class Material;
class RenderTexture;
struct SceneCullingParameters;

// What a library above the cameras keeps for each camera and lets the camera own: the camera
// rendering library's render events and shadow-map cache, the render loops' holder. That library
// makes it on first use; the camera destroys it when it lets go of its rendering resources (in its
// clean-up or its destructor), so nothing below has to know the type.
class CameraAttachment
{
  public:
    // Frees the attachment and what it holds, with the allocator that made it.
    virtual void Destroy() = 0;
    // The render-loop holder keeps the camera's image-filter lists.
    virtual bool HasImageFilters() const { return false; }
    virtual void AddImageFilter(const ImageFilter&) {}
    virtual void RemoveImageFilter(const ImageFilter&) {}

  protected:
    ~CameraAttachment() = default;
};

// One slot per kind of attachment, destroyed in this order.
enum CameraAttachmentSlot : int32_t
{
    kCameraRenderEventsSlot,
    kCameraShadowMapCacheSlot,
    kCameraRenderLoopSlot,
    kCameraAttachmentSlotCount,
};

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

    Camera(MemLabelId label, ObjectCreationMode mode);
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
    // Whether the aspect follows the pixel rectangle.
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    // Puts back an aspect and its implicit flag that a render saved before it overrode them.
    void RestoreAspect(float aspect, bool implicitAspect);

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
    void SetCameraType(int32_t type) { m_CameraType = type; }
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
    // What the libraries above the cameras keep on each camera (see CameraAttachment); null until
    // that library attaches it. Setting one destroys the one it replaces.
    CameraAttachment* GetAttachment(CameraAttachmentSlot slot) const { return m_Attachments[slot]; }
    void SetAttachment(CameraAttachmentSlot slot, CameraAttachment* attachment);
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

    // The target texture, or up to 8 colour surfaces with their owning textures and one depth
    // surface; the current target is what this render writes to. CameraTargets sets them up and
    // makes them active.
    static constexpr int32_t kMaxColorTargets = 8;
    // Stores the target (texture id, current target, surfaces and owning textures; a count of 1..8)
    // and follows it with an implicit aspect.
    void AssignTargetBuffers(InstanceID texture, RenderTexture* current, int32_t colorCount,
                             const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                             RenderTexture* const* colorTextures);
    // No colour or depth surfaces: the camera renders to the back buffer, or its target texture.
    void ResetTargetBuffers();
    // Colour buffers a script set directly, not through a texture.
    void SetExplicitTargetBuffers(bool explicitBuffers) { m_ExplicitTargetBuffers = explicitBuffers; }
    bool GetExplicitTargetBuffers() const { return m_ExplicitTargetBuffers; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    int32_t GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int32_t index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetTargetColorTexture(int32_t index) const { return m_TargetColorTextures[index]; }
    // Whether temporary built-in textures of the type may be memoryless (all are by default); a
    // command buffer that reads a built-in texture clears its type's byte.
    static constexpr int32_t kBuiltinRenderTextureCount = 20;
    bool AllowsMemorylessBuiltin(int32_t type) const { return m_MemorylessBuiltins[type] != 0; }
    uint8_t* GetMemorylessBuiltinFlags() { return m_MemorylessBuiltins; }
    // -1 follows the current graphics tier; a deferred path the device cannot run, or one asked
    // of an orthographic camera or an oblique projection, becomes forward.
    RenderingPath CalculateRenderingPath() const;
    bool IsDeferred() const;
    // The image filters of the script behaviours on the camera's game object, kept by the render
    // loops' holder. Adding a filter to a camera without one makes it with the installed maker;
    // without a maker the filter is dropped.
    bool HasImageFilters() const;
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    using RenderLoopHolderMaker = CameraAttachment* (*)();
    static void SetRenderLoopHolderMaker(RenderLoopHolderMaker maker);
    // Asks every enabled, added script behaviour of the game object to register its filter again;
    // installed by the script image-effect hooks.
    using ImageFilterRestore = void (*)(Camera& camera);
    static void SetImageFilterRestore(ImageFilterRestore restore);

    // Native callbacks of the render events, run by stage before the event's command buffers
    // (CameraRenderEvents).
    using RenderCallback = void (*)(Camera& camera, void* userData);
    struct RenderCallbackEntry
    {
        RenderCallback callback;
        void* userData;
        int32_t stage;
    };
    void AddRenderCallback(RenderCallback callback, void* userData, int32_t stage);
    const dynamic_array<RenderCallbackEntry>& GetRenderCallbacks() const { return m_RenderCallbacks; }
    // The render settings' skybox material (no skybox component exists), or null.
    Material* GetSkyboxMaterial() const;

    // The eye's view: the device's unless a caller set one.
    const Matrix4x4f& GetStereoViewMatrix(int32_t eye);
    void SetStereoViewMatrix(int32_t eye, const Matrix4x4f& matrix);
    void ResetStereoViewMatrices() { m_StereoViewSetByCaller = 0; }
    // 0: the device's views; 1: set by a caller; 2: set by a caller and equal to the device's.
    int32_t GetStereoViewSetByCaller() const { return m_StereoViewSetByCaller; }
    void MarkStereoViewMatchingDevice() { m_StereoViewSetByCaller = 2; }
    // Whether the caller's eye views are the device's (each element within 0.001, the eye
    // positions within half the separation); false without a stereo device.
    static bool StereoMatricesMatchDevice(Camera& camera);
    // Stereo on, eye views from the device, both eyes targeted (or combined culling) and the
    // projections either both the device's or both custom.
    static bool CanCullBothEyesAtOnce(Camera& camera);
    const Matrix4x4f& GetStereoProjectionMatrix(int32_t eye);
    void SetStereoProjectionMatrix(int32_t eye, const Matrix4x4f& matrix);
    bool IsStandaloneRendering() const { return m_IsStandaloneRendering; }
    bool GetKeepCurrentTarget() const { return m_KeepCurrentTarget; }
    void SetKeepCurrentTarget(bool keep) { m_KeepCurrentTarget = keep; }
    void SetStandaloneRendering(bool standalone) { m_IsStandaloneRendering = standalone; }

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
    // The frame's temporary depth and depth-normals textures (CameraDepthTextures renders them).
    void SetDepthTexture(RenderTexture* texture) { m_DepthTexture = texture; }
    void SetDepthNormalsTexture(RenderTexture* texture) { m_DepthNormalsTexture = texture; }
    // The world positions of a stereo cube-map eye render, and the shader that draws them, looked
    // up on first use.
    RenderTexture* GetWorldPositionTexture() const { return m_WorldPositionTexture; }
    void SetWorldPositionTexture(RenderTexture* texture) { m_WorldPositionTexture = texture; }
    InstanceID GetWorldPositionShader() const { return m_WorldPositionShader; }
    void SetWorldPositionShader(InstanceID shader) { m_WorldPositionShader = shader; }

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
    // The eye's custom projection for rendering while one is set, else its stereo projection.
    const Matrix4x4f& GetStereoProjectionMatrixForRendering(int32_t eye);
    void SetCustomStereoProjectionForRendering(int32_t eye, const Matrix4x4f& matrix);
    void GetStereoProjectionWithNear(int32_t eye, Matrix4x4f& out, float nearClip);
    // The motion vectors' view-projection history, mono and per eye.
    void SetCurrentViewProjection(const Matrix4x4f& matrix) { m_CurrentViewProjection = matrix; }
    const Matrix4x4f& GetCurrentViewProjection() const { return m_CurrentViewProjection; }
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    void SetCurrentStereoViewProjection(int32_t eye, const Matrix4x4f& matrix);
    const Matrix4x4f& GetCurrentStereoViewProjection(int32_t eye) const;
    const Matrix4x4f& GetPreviousStereoViewProjection(int32_t eye) const;
    // Both eyes' current become their previous when the camera renders in stereo, else the mono pair.
    void StorePreviousViewProjection();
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
    // The culling stages once the parameters are set: scene culling, the renderer-callback
    // collection, light and reflection-probe culling, the after-culling callbacks,
    // "OnWillRenderObject" and the renderer types' transform update.
    static void FinishCulling(CullResults& results);
    // Built with shadows and the device and quality level draw them (a shadow distance above 0).
    static bool AreShadowsEnabled();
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
    // The attachments and the target's references; also from the destructor.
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
    Matrix4x4f m_CurrentStereoViewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_PreviousStereoViewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_CustomStereoProjectionForRendering[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    bool m_CustomStereoProjectionSet[2] = {false, false};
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
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxColorTargets];
    RenderTexture* m_TargetColorTextures[kMaxColorTargets] = {};
    RenderSurfaceHandle m_TargetDepthBuffer;
    int32_t m_TargetColorBufferCount = 1;
    uint8_t m_MemorylessBuiltins[kBuiltinRenderTextureCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                                1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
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
    RenderTexture* m_WorldPositionTexture = nullptr;
    InstanceID m_WorldPositionShader = kInstanceIDNone;
    CameraAttachment* m_Attachments[kCameraAttachmentSlotCount] = {};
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

// The screen's size in pixels, as the screen manager knows it. The screen manager sits above the
// cameras (it reaches them through the platform events), so its owner installs the query; without
// one the screen is 0 x 0.
using CameraScreenSizeQuery = void (*)(int32_t& width, int32_t& height);
void SetCameraScreenSizeQuery(CameraScreenSizeQuery query);
CameraScreenSizeQuery GetCameraScreenSizeQuery();

// Every constructed camera, in construction order until one is cleaned up (the last one then
// takes its place). Null outside run-time initialisation and clean-up.
dynamic_array<Camera*>* GetAllCameras();

// The projection in the device's form (GL clip-space conventions from the capabilities, the Y
// flip their negation; unchanged without a device) times the view matrix.
Matrix4x4f CalculateDeviceViewProjection(Matrix4x4f projection, const Matrix4x4f& view);

// x' = floor(x + 0.5); width' = u(x + width + 0.5) - x', u truncating to unsigned (a negative
// edge becomes 0); y and height likewise.
RectInt RectfToRectInt(const Rectf& rect);
