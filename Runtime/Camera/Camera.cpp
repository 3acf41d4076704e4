/*
 * Keeps a camera's lens, viewport, target and matrices and turns them into the values that
 * rendering and culling read. Lens setters store a value and mark both projections dirty, and the
 * getters rebuild on the next read; the view follows the transform on each read. A custom matrix
 * switches the matching implicit flag off and stops this. The aspect ratio depends on viewport and
 * target size, so assigning either re-applies it while it is implicit. A camera enters the list of
 * all cameras when constructed and the render manager in AddToManager; CleanupOnMainThread needs
 * the instance ID and so must run while that is still valid.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"

#include <algorithm>
#include <cmath>

namespace
{
const ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
constexpr float kMinNearClip = 0.01f;
constexpr float kMinClipRange = 0.01f;

// These hooks are null until set from outside through the setters, so the code here tests each one
// before calling it.
CameraScreenSizeQuery g_ScreenSizeQuery = nullptr;
Camera::ImageFilterRestore g_ImageFilterRestore = nullptr;
Camera::RenderLoopHolderMaker g_RenderLoopHolderMaker = nullptr;

// A plain perspective or orthographic matrix has zeros in the first two columns of its third row;
// anything else there tilts the near plane.
bool MatrixHasObliqueNearPlane(const Matrix4x4f& m) { return m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f; }
} // namespace

void SetCameraScreenSizeQuery(CameraScreenSizeQuery query) { g_ScreenSizeQuery = query; }
CameraScreenSizeQuery GetCameraScreenSizeQuery() { return g_ScreenSizeQuery; }

// Fields that Reset leaves alone, such as the culling mask and the target texture, get their
// starting values here, so resetting a camera later does not change them.
Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CullingMask(~0u), m_TargetTexture(kInstanceIDNone), m_AllowDynamicResolution(false),
      m_OcclusionCulling(true), m_StereoConvergence(10.0f), m_StereoSeparation(0.022f), m_EventMask(~0u),
      m_Velocity(0.0f, 0.0f, 0.0f), m_LastPosition(0.0f, 0.0f, 0.0f)
{
    m_WorldToCameraMatrix = m_ProjectionMatrix = m_WorldToClipMatrix = m_NonJitteredProjectionMatrix =
        Matrix4x4f::identity;
    m_CullingMatrix = m_CustomProjectionForRendering = m_CurrentViewProjection = m_PreviousViewProjection =
        Matrix4x4f::identity;
    std::fill(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances), 0.0f);
    m_ImplicitWorldToCameraMatrix = true;
    m_ImplicitProjectionMatrix = true;
    m_ImplicitAspect = true;
    // Named with its class because a virtual call in a constructor would not reach a derived
    // override anyway.
    Camera::Reset();
    if (dynamic_array<Camera*>* all = GetAllCameras())
        all->push_back(this);
}

Camera::~Camera()
{
    // Harmless after CleanupOnMainThread has run: the slots are null by then and the camera is no
    // longer in the list.
    ReleaseRenderingResources();
    RemoveFromAllCameras();
    // A camera destroyed through the object tables let go of its list in CleanupOnMainThread and
    // may be deleted on the deletion thread, its id already cleared.
    if (GetInstanceID() != kInstanceIDNone)
        DeletePerCameraIntermediateRenderers(GetInstanceID());
}

void Camera::ReleaseRenderingResources()
{
    for (int32_t slot = 0; slot < kCameraAttachmentSlotCount; ++slot)
        SetAttachment(static_cast<CameraAttachmentSlot>(slot), nullptr);
    // The target's surfaces stay with their texture; the camera only lets go of them.
    ResetTargetBuffers();
    m_CurrentTargetTexture = nullptr;
}

// The camera owns what sits in a slot. Passing null empties the slot and destroys its content,
// while passing the attachment already held keeps it alive. The slot is overwritten before Destroy
// runs, so code reached from there no longer finds the old pointer.
void Camera::SetAttachment(CameraAttachmentSlot slot, CameraAttachment* attachment)
{
    CameraAttachment* previous = m_Attachments[slot];
    m_Attachments[slot] = attachment;
    if (previous != nullptr && previous != attachment)
        previous->Destroy();
}

void Camera::AssignTargetBuffers(InstanceID texture, RenderTexture* current, int32_t colorCount,
                                 const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 RenderTexture* const* colorTextures)
{
    VORUN_ASSERT(colorCount >= 1 && colorCount <= kMaxColorTargets, "a target has 1 to 8 colour buffers");
    m_TargetTexture = texture;
    m_CurrentTargetTexture = current;
    for (int32_t i = 0; i < kMaxColorTargets; ++i)
    {
        // Entries past the count are cleared so that nothing from an earlier, larger target
        // survives: with two buffers, entries 0 and 1 are set and the rest are emptied. The
        // texture array is optional and may be null.
        m_TargetColorBuffers[i] = i < colorCount ? colors[i] : RenderSurfaceHandle();
        m_TargetColorTextures[i] = i < colorCount && colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    m_TargetColorBufferCount = colorCount;
    m_TargetDepthBuffer = depth;
    // Has to come last, since the aspect is worked out from the target ID and the first colour
    // buffer stored above.
    ApplyImplicitAspect();
}

// Leaves the target texture ID and the aspect as they are. The count returns to 1, not 0, in
// keeping with the range that AssignTargetBuffers asserts.
void Camera::ResetTargetBuffers()
{
    std::fill(std::begin(m_TargetColorBuffers), std::end(m_TargetColorBuffers), RenderSurfaceHandle());
    std::fill(std::begin(m_TargetColorTextures), std::end(m_TargetColorTextures), nullptr);
    m_TargetDepthBuffer = RenderSurfaceHandle();
    m_TargetColorBufferCount = 1;
}

void Camera::AddRenderCallback(RenderCallback callback, void* userData, int32_t stage)
{
    // Entries stay in the order they were added, with no check for duplicates.
    m_RenderCallbacks.push_back(RenderCallbackEntry{callback, userData, stage});
}

Material* Camera::GetSkyboxMaterial() const
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return nullptr;
    Object* object = ResolvePPtr(settings->GetSkyboxMaterialID());
    // The ID may resolve to nothing or to an object of another type, so the type is tested before
    // the cast; callers must expect null.
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// Fills the gap with the last entry instead of shifting the rest, so the list has no stable order.
// A camera that is not in the list is ignored, which lets both the cleanup and the destructor call
// this.
void Camera::RemoveFromAllCameras()
{
    dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr)
        return;
    auto found = std::find(all->begin(), all->end(), this);
    if (found != all->end())
    {
        *found = all->back();
        all->pop_back();
    }
}

void Camera::Reset()
{
    Behaviour::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultBackgroundColor;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = -1;
    // A starting value only: while the aspect is implicit, the next ApplyImplicitAspect replaces
    // it with the viewport's ratio.
    m_Aspect = 1.0f;
    m_OpaqueSortMode = 0;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    // New cameras copy the project's default transparency sort.
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    m_TransparencySortMode = settings != nullptr ? settings->GetTransparencySortMode() : 0;
    m_TransparencySortAxis = settings != nullptr ? settings->GetTransparencySortAxis() : Vector3f(0.0f, 0.0f, 1.0f);
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kClearSkybox;
    MarkProjectionsDirty();
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

// Brings stored values back into range. The near plane is corrected before the far plane because
// the far limit builds on it: a perspective camera with near 0 and far 0 ends with 0.01 and 0.02.
// An orthographic camera may keep a near plane at or behind its own position.
void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < kMinNearClip)
        m_NearClip = kMinNearClip;
    if (m_FarClip < m_NearClip + kMinClipRange)
        m_FarClip = m_NearClip + kMinClipRange;
    MarkProjectionsDirty();
}

void Camera::OnCreatedOrLoaded(int32_t mode)
{
    Behaviour::OnCreatedOrLoaded(mode);
    RenderManager* manager = GetRenderManager();
    // Only a camera that is already registered is put back in; one that is not yet registered is
    // left to AddToManager.
    if ((mode & kCreatedFromCode) == 0 && IsManagerRegistered() && manager != nullptr)
    {
        // A changed depth or target re-sorts the camera.
        manager->RemoveCamera(*this);
        manager->AddCamera(*this);
    }
    // A camera added after its script behaviours gets their filters.
    if ((mode & kAddedComponentToGameObject) != 0 && g_ImageFilterRestore != nullptr)
        g_ImageFilterRestore(*this);
    MarkProjectionsDirty();
    ApplyImplicitAspect();
}

bool Camera::HasImageFilters() const
{
    const CameraAttachment* holder = m_Attachments[kCameraRenderLoopSlot];
    return holder != nullptr && holder->HasImageFilters();
}

// The holder is made when the first filter arrives. If there is no holder and no maker is
// installed, the filter is not stored.
void Camera::AddImageFilter(const ImageFilter& filter)
{
    CameraAttachment* holder = m_Attachments[kCameraRenderLoopSlot];
    if (holder == nullptr && g_RenderLoopHolderMaker != nullptr)
    {
        holder = g_RenderLoopHolderMaker();
        SetAttachment(kCameraRenderLoopSlot, holder);
    }
    if (holder != nullptr)
        holder->AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    if (CameraAttachment* holder = m_Attachments[kCameraRenderLoopSlot])
        holder->RemoveImageFilter(filter);
}

void Camera::SetImageFilterRestore(ImageFilterRestore restore) { g_ImageFilterRestore = restore; }

void Camera::SetRenderLoopHolderMaker(RenderLoopHolderMaker maker) { g_RenderLoopHolderMaker = maker; }

// Starts the camera's per-frame state afresh. The aspect is settled before the view-projection
// history, because the projection stored there depends on it.
void Camera::AddToManager()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (RenderManager* manager = GetRenderManager())
        manager->AddCamera(*this);
    ApplyImplicitAspect();
    // Taking the current position as the last one keeps the first velocity from being measured
    // from the origin: a camera placed at x = 100 would otherwise seem to have moved 100 units in
    // one frame.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    InitializeViewProjectionHistory();
    m_CustomProjectionSet = false;
    if (GetStereoEnabled())
        m_CustomStereoProjectionSet[0] = m_CustomStereoProjectionSet[1] = false;
}

// The intermediate renderer list is emptied but kept, as the camera may be added again;
// CleanupOnMainThread deletes it.
void Camera::RemoveFromManager()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (RenderManager* manager = GetRenderManager())
        manager->RemoveCamera(*this);
    if (IntermediateRenderers* list = FindPerCameraIntermediateRenderers(GetInstanceID()))
        list->Clear(0);
}

// The LOD data and the intermediate renderers are looked up by instance ID, so they are released
// here, ahead of the base cleanup.
void Camera::CleanupOnMainThread()
{
    ReleaseRenderingResources();
    if (LODGroupManager* lod = GetLODGroupManager())
        lod->RemoveCamera(GetInstanceID());
    RemoveFromAllCameras();
    DeletePerCameraIntermediateRenderers(GetInstanceID());
    Behaviour::CleanupOnMainThread();
}

// The projection is taken by value because the device adjusts it in place; the caller's matrix
// stays as it was. Without a graphics device the result is the plain projection times view.
Matrix4x4f CalculateDeviceViewProjection(Matrix4x4f projection, const Matrix4x4f& view)
{
    if (IsGfxDevice())
    {
        const bool glClip = GetGraphicsCaps().clipDepthMinusOneToOne;
        GetGfxDevice().CalculateDeviceProjectionMatrix(projection, glClip, !glClip);
    }
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&projection, &view, &viewProjection);
    return viewProjection;
}

// Both histories start at the device view-projections, the form the motion-vector loop stores.
void Camera::InitializeViewProjectionHistory()
{
    // With both sides equal, no camera motion can be read from the pair until a new current matrix
    // is stored.
    m_CurrentViewProjection = m_PreviousViewProjection =
        CalculateDeviceViewProjection(GetProjectionMatrix(), GetWorldToCameraMatrix());
    if (!GetStereoEnabled())
        return;
    for (int32_t eye = 0; eye < 2; ++eye)
    {
        m_CurrentStereoViewProjection[eye] = m_PreviousStereoViewProjection[eye] =
            CalculateDeviceViewProjection(GetStereoProjectionMatrix(eye), GetStereoViewMatrix(eye));
    }
}

// Two flags are needed because each getter clears only its own: reading one projection must not
// make the other look up to date.
void Camera::MarkProjectionsDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyNonJitteredProjectionMatrix = true;
}

// Gives the origin when there is no game object or no transform.
Vector3f Camera::GetPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::UpdateImplicitWorldToCameraMatrix(Matrix4x4f& destination)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    Matrix4x4f worldToLocal;
    if (transform != nullptr)
        worldToLocal = transform->GetWorldToLocalMatrixNoScale();
    // Scale(1, 1, -1) times the matrix: its third row negated, so camera space looks down -z.
    // Read from the stored identity and written in one pass, so that the stores are as wide as
    // the reads that follow (single-element stores stall the conversions that read it at once).
    const float* in = transform != nullptr ? worldToLocal.GetPtr() : Matrix4x4f::identity.GetPtr();
    float* out = destination.GetPtr();
    // Storage is column by column, so indices 2, 6, 10 and 14 form the third row. Without a
    // transform the result is the identity with element 10 turned to -1.
    for (int i = 0; i < 16; ++i)
        out[i] = (i & 3) == 2 ? -in[i] : in[i];
}

// There is no dirty flag for the view: while implicit it is rebuilt on each call, so a moved
// transform is picked up at once. The reference points at the member, and a later call can change
// what it shows.
const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_ImplicitWorldToCameraMatrix)
        UpdateImplicitWorldToCameraMatrix(m_WorldToCameraMatrix);
    return m_WorldToCameraMatrix;
}

// From here on the transform no longer drives the view, until the implicit flag is set again.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
}

// Since the view contains the z flip, an implicit camera's result is the transform's unscaled
// local-to-world matrix with its third column negated, not that matrix itself.
Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f inverse;
    InvertMatrix4x4General(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

// The orthographic size is half the view's height: size 5 with aspect 2 spans -10 to 10 across and
// -5 to 5 up. The field of view plays no part in that case.
void Camera::CalculateProjectionMatrix(Matrix4x4f& out, float nearClip, float farClip, float fov, float aspect) const
{
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize, m_OrthographicSize,
                     nearClip, farClip);
    else
        out.SetPerspective(fov, aspect, nearClip, farClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    // Both conditions matter: a custom matrix must survive a lens change that marks the projection
    // dirty.
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        CalculateProjectionMatrix(m_ProjectionMatrix, m_NearClip, m_FarClip, GetFov(), m_Aspect);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    // An oblique matrix is used for rendering but is not copied to the non-jittered projection,
    // which keeps its earlier value and its implicit state.
    if (!MatrixHasObliqueNearPlane(matrix))
    {
        m_NonJitteredProjectionMatrix = matrix;
        m_ImplicitNonJitteredProjectionMatrix = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitNonJitteredProjectionMatrix = true;
    // Without this the getters could go on returning the custom matrices, since their flags may
    // have been cleared by earlier reads.
    MarkProjectionsDirty();
}

const Matrix4x4f& Camera::GetNonJitteredProjectionMatrix()
{
    if (m_ImplicitNonJitteredProjectionMatrix && m_DirtyNonJitteredProjectionMatrix)
    {
        CalculateProjectionMatrix(m_NonJitteredProjectionMatrix, m_NearClip, m_FarClip, GetFov(), m_Aspect);
        m_DirtyNonJitteredProjectionMatrix = false;
    }
    return m_NonJitteredProjectionMatrix;
}

// Computed anew on each call, because the view may have followed the transform since the last one.
const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    const Matrix4x4f& view = GetWorldToCameraMatrix();
    MultiplyMatrices4x4(&GetProjectionMatrix(), &view, &m_WorldToClipMatrix);
    return m_WorldToClipMatrix;
}

// Follows the world-to-clip matrix until SetCullingMatrix supplies one, after which culling no
// longer depends on the view or the projection.
const Matrix4x4f& Camera::GetCullingMatrix()
{
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCullingMatrix = false;
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    MarkProjectionsDirty();
}

namespace
{
// One clip distance from the matrix's third and fourth rows; the stored value where the rows
// give no plane (a zero-length normal would divide by zero).
float ClipFromRows(const Matrix4x4f& m, float sign, float stored)
{
    // A sign of +1 adds the rows for the near plane and -1 subtracts them for the far plane. With
    // third row (0, 0, -2, -3) and fourth row (0, 0, -1, 0), near has a normal of length 3 and
    // gives 3 / 3 = 1, while far has length 1 and gives 3 / 1 = 3.
    const Vector3f normal(m.Get(3, 0) + sign * m.Get(2, 0), m.Get(3, 1) + sign * m.Get(2, 1),
                          m.Get(3, 2) + sign * m.Get(2, 2));
    const float length = Magnitude(normal);
    if (length == 0.0f)
        return stored;
    return sign > 0.0f ? -(m.Get(3, 3) + m.Get(2, 3)) / length : (m.Get(3, 3) - m.Get(2, 3)) / length;
}
} // namespace

float Camera::GetProjectionNear()
{
    // The planes are read from the matrix only when it is custom and has no rotation terms;
    // otherwise the stored distance is the answer. GetProjectionFar follows the same rule.
    if (m_ImplicitProjectionMatrix || MatrixHasRotationTerms(m_ProjectionMatrix))
        return m_NearClip;
    return ClipFromRows(m_ProjectionMatrix, 1.0f, m_NearClip);
}

float Camera::GetProjectionFar()
{
    if (m_ImplicitProjectionMatrix || MatrixHasRotationTerms(m_ProjectionMatrix))
        return m_FarClip;
    return ClipFromRows(m_ProjectionMatrix, -1.0f, m_FarClip);
}

// Fixes the aspect: later viewport or target changes leave it alone until ResetAspect makes it
// implicit again.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionsDirty();
    m_ImplicitAspect = false;
}

// Puts back the value together with its flag, which SetAspect cannot do because it always makes
// the aspect explicit.
void Camera::RestoreAspect(float aspect, bool implicitAspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = implicitAspect;
    MarkProjectionsDirty();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect();
    // A half-width viewport on a 1920 by 1080 target gives 960 / 1080, about 0.89. A height of
    // zero, as when no target size is known, gives 1 instead of a division by zero.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionsDirty();
    m_ImplicitAspect = true;
}

void Camera::RefreshAspect() { ApplyImplicitAspect(); }

// The guard keeps an explicitly set aspect from being overwritten when the viewport or the target
// changes.
void Camera::ApplyImplicitAspect()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    ApplyImplicitAspect();
}

// Copies the members directly and not through the getters, so an implicit matrix may be out of
// date in the copy; the saved flags make up for that. The culling matrix is not included.
void Camera::SaveMatrices(SavedMatrices& out) const
{
    out.worldToCamera = m_WorldToCameraMatrix;
    out.projection = m_ProjectionMatrix;
    out.nonJitteredProjection = m_NonJitteredProjectionMatrix;
    out.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    out.implicitProjection = m_ImplicitProjectionMatrix;
    out.implicitNonJitteredProjection = m_ImplicitNonJitteredProjectionMatrix;
}

void Camera::RestoreMatrices(const SavedMatrices& in)
{
    m_WorldToCameraMatrix = in.worldToCamera;
    m_ProjectionMatrix = in.projection;
    m_NonJitteredProjectionMatrix = in.nonJitteredProjection;
    m_ImplicitWorldToCameraMatrix = in.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = in.implicitProjection;
    m_ImplicitNonJitteredProjectionMatrix = in.implicitNonJitteredProjection;
    // Implicit projections are rebuilt from the lens values in force now, not those at the time of
    // saving. Custom ones ignore the dirty flags and come back exactly as saved.
    MarkProjectionsDirty();
}

void Camera::SetNear(float nearClip)
{
    // Stored without clamping; a perspective camera whose near plane is zero or less is turned
    // down by IsValidToRender.
    m_NearClip = nearClip;
    MarkProjectionsDirty();
}

void Camera::SetFar(float farClip)
{
    m_FarClip = farClip;
    MarkProjectionsDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionsDirty();
}

// Changes which lens value shapes the implicit projection: the size when orthographic, the field
// of view otherwise. Both are kept, so switching back restores the earlier view.
void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionsDirty();
}

void Camera::SetDepth(float depth)
{
    VORUN_ASSERT_MAIN_THREAD();
    m_Depth = depth;
    // The render manager keeps its lists in depth order.
    if (IsManagerRegistered())
    {
        if (RenderManager* manager = GetRenderManager())
        {
            // Changing the depth field alone would leave the camera at its old place in the lists,
            // so it is taken out and inserted again.
            manager->RemoveCamera(*this);
            manager->AddCamera(*this);
        }
    }
}

// Tests the stored viewport and lens values, even when a custom projection is in use.
bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 1e-5f || r.height <= 1e-5f)
        return false;
    // Turns down a viewport wholly outside the target: x = -0.5 with width 0.5 puts the right edge
    // at 0, so nothing would be visible.
    if (r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (!m_Orthographic)
    {
        // A perspective projection needs a near plane in front of the camera and some opening
        // angle; an orthographic one needs only a non-zero size.
        if (m_NearClip <= 0.0f || std::fabs(m_FieldOfView) < 1e-6f)
            return false;
    }
    else if (std::fabs(m_OrthographicSize) < 1e-6f)
    {
        return false;
    }
    return true;
}

// Tries the target texture, then the assigned colour buffer, then the screen size query. An ID
// that does not resolve to a texture falls through to the next source, and with no query installed
// the size is 0 by 0. The two unnamed flags do not affect the result.
Rectf Camera::GetRenderTargetSize(bool, bool) const
{
    if (m_TargetTexture != kInstanceIDNone)
    {
        Object* target = ResolvePPtr(m_TargetTexture);
        if (target != nullptr && target->Is(Texture::GetClassType()))
        {
            const Texture& texture = static_cast<const Texture&>(*target);
            return Rectf(0.0f, 0.0f, static_cast<float>(texture.GetDataWidth()),
                         static_cast<float>(texture.GetDataHeight()));
        }
    }
    // Colour buffers a script set: their size, unless they are the back buffer's.
    const RenderSurfaceBase* color = m_TargetColorBuffers[0].object;
    if (color != nullptr && color->backBuffer == 0)
        return Rectf(0.0f, 0.0f, static_cast<float>(color->width), static_cast<float>(color->height));
    int32_t width = 0;
    int32_t height = 0;
    if (g_ScreenSizeQuery != nullptr)
        g_ScreenSizeQuery(width, height);
    return Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

Rectf Camera::GetScreenViewportRect(bool scaled) const
{
    const Rectf target = GetRenderTargetSize(GetStereoEnabled(), scaled);
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf rect(v.x * target.width, v.y * target.height, v.width * target.width, v.height * target.height);
    // Clipped to the target: the edges move inside, the size never goes negative.
    if (rect.x < target.x)
    {
        rect.width -= target.x - rect.x;
        rect.x = target.x;
    }
    if (rect.y < target.y)
    {
        rect.height -= target.y - rect.y;
        rect.y = target.y;
    }
    // Limits the far edge to what is left of the target: a rectangle at 400 of 800 keeps at most
    // 400. One that starts at 1200 has -400 left, which the outer max turns into 0.
    rect.width = std::max(0.0f, std::min(rect.width, target.x + target.width - rect.x));
    rect.height = std::max(0.0f, std::min(rect.height, target.y + target.height - rect.y));
    return rect;
}

RectInt Camera::GetScreenViewportRectInt(bool scaled) const { return RectfToRectInt(GetScreenViewportRect(scaled)); }

uint32_t Camera::GetClearMask(bool colorOnly, bool hasSkyboxMaterial, bool forceFullClear) const
{
    constexpr uint32_t kDepthStencil = kClearDepthBit | kClearStencilBit;
    constexpr uint32_t kAll = kClearColorBit | kDepthStencil;
    uint32_t mask = 0;
    switch (m_ClearFlags)
    {
    // A skybox that will be drawn covers the colour buffer, so only depth and stencil are cleared;
    // without a material, or when a full clear is forced, colour has to be cleared too.
    case kClearSkybox: mask = hasSkyboxMaterial && !forceFullClear ? kDepthStencil : kAll; break;
    case kClearSolidColor: mask = kAll; break;
    case kClearDepthOnly: mask = kDepthStencil; break;
    default: mask = 0; break;
    }
    // Applied last, so a skybox or depth-only camera can end up with nothing to clear.
    if (colorOnly)
        mask &= ~kDepthStencil;
    return mask;
}

float Camera::GetFrameInverseDeltaTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A step of 0.02 s gives 50. With no time manager or a zero step the result is 0, which makes
    // the velocity zero instead of infinite.
    return delta > 0.0f ? 1.0f / delta : 0.0f;
}

// Moving 2 units in a 0.02 s step gives 2 * 50 = 100 units per second. The last position advances
// even when the inverse is 0, so each call measures only the movement since the previous one.
void Camera::UpdateVelocity(float inverseDeltaTime)
{
    const Vector3f position = GetPosition();
    m_Velocity = (position - m_LastPosition) * inverseDeltaTime;
    m_LastPosition = position;
}

void Camera::GetCameraLODKey(uint32_t& cullingMask, InstanceID& camera, int32_t& skipFlag) const
{
    cullingMask = m_CullingMask;
    camera = GetInstanceID();
    skipFlag = 0;
}

RectInt RectfToRectInt(const Rectf& rect)
{
    auto roundHalfUp = [](float value)
    {
        // floor(value + 0.5) by truncation: a negative sum first moves one step down.
        float sum = value + 0.5f;
        // Truncation goes towards zero, so negative sums need the extra step: -1.2 becomes -0.7,
        // then about -1.7, and is cut to -1.
        if (sum < 0.0f)
            sum += -0.99999994f;
        return SaturatingTruncate(sum);
    };
    // The far edges count from the rounded origin in 32-bit unsigned arithmetic: a rectangle
    // wider than the int range wraps instead of overflowing.
    auto extent = [](float edge, int32_t origin)
    { return static_cast<int32_t>(SaturatingTruncate<uint32_t>(edge) - static_cast<uint32_t>(origin)); };
    const int32_t x = roundHalfUp(rect.x);
    const int32_t y = roundHalfUp(rect.y);
    // The far edge is rounded, not the size, so touching rectangles still touch: x = 0.4 with
    // width 1.2 starts at 0 and ends at 2, giving width 2, and a neighbour starting at 1.6 also
    // begins at 2.
    return RectInt(x, y, extent(rect.x + rect.width + 0.5f, x), extent(rect.y + rect.height + 0.5f, y));
}

// Finds the path that can really be used: the camera's own choice or the project's tier setting,
// with forward as the fallback when the device or the projection rules out a deferred path.
RenderingPath Camera::CalculateRenderingPath() const
{
    int32_t path = m_RenderingPath;
    if (path == kRenderPathUseGraphicsSettings)
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        path = settings != nullptr ? settings->GetCurrentTierSettings().renderingPath : kRenderPathForward;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tested after the project setting has been resolved, so a deferred path chosen there is
    // checked as well.
    if ((path == kRenderPathDeferredLighting && !caps.supportsDeferredLighting) ||
        (path == kRenderPathDeferredShading && !caps.supportsDeferredShading))
        return kRenderPathForward;
    if (path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading)
    {
        // An implicit projection is a plain perspective one, never oblique.
        const bool oblique = !m_ImplicitProjectionMatrix && MatrixHasObliqueNearPlane(m_ProjectionMatrix);
        if (m_Orthographic || oblique)
            return kRenderPathForward;
    }
    return static_cast<RenderingPath>(path);
}

// Asks for the path after the fallbacks and not the stored setting, so the answer can change with
// the projection or the device's capabilities.
bool Camera::IsDeferred() const
{
    const int32_t path = CalculateRenderingPath();
    return path == 2 || path == 3;
}
