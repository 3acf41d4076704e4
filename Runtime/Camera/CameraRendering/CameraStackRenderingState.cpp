/*
 * Decides where the cameras of one stack render and keeps the textures borrowed for it.
 * Initialization copies the stack's flags and key, resolves its cameras and the shared target
 * texture, and derives the target kind from them; the target getters then answer from that kind
 * and the current camera. Built-in textures are borrowed on demand, held by type and returned
 * together. A state is therefore initialized before its targets are asked for, and its temporaries
 * are released before it is reused.
 */
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr int32_t kTargetEyeLeft = 1;
constexpr int32_t kTargetEyeRight = 2;
// Auto-generated mips, sRGB, inverted projection; with the dynamic-scale bit when scaled.
constexpr uint32_t kIntermediateFlags = 134;
// 1158 is 134 + 1024, so the two sets differ in the dynamic-scale bit alone.
constexpr uint32_t kIntermediateDynamicFlags = 1158;
// The pool's request bit for dynamically scaled textures.
constexpr uint32_t kTempBufferDynamicScale = 0x40;

Camera* ResolveStackCamera(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}

// Without a graphics settings object HDR counts as not allowed, the same rule as in
// BuildCameraStacks.
bool TierAllowsHDR()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetCurrentTierSettings().useHDR;
}
} // namespace

void CameraStackRenderingState::Reset()
{
    // Comes first so that the borrowed textures go back to the pool before the rest of the state
    // is forgotten.
    ReleaseTemporaries();
    m_TargetKind = kTargetBackBuffer;
    m_CurrentCamera = m_FirstCamera = m_LastCamera = m_LeftEyeCamera = m_RightEyeCamera = nullptr;
    m_Key = CameraStackKey();
    m_KeyTargetTexture = nullptr;
    m_Eye = 0;
    m_NeedsIntermediate = m_HDR = m_Deferred = m_MSAA = m_DynamicResolution = m_IsFirstStack = m_HasCommandBuffers =
        false;
}

// Leaves the current camera alone: it is set through SetCurrentCamera as the stack's cameras are
// rendered.
void CameraStackRenderingState::InitFromStack(const CameraStack& stack, bool firstStack)
{
    m_NeedsIntermediate = stack.needsIntermediate;
    m_HDR = stack.hdr;
    m_Deferred = stack.deferred;
    m_MSAA = stack.msaa;
    m_DynamicResolution = stack.dynamicResolution;
    m_HasCommandBuffers = stack.hasCommandBuffers;
    m_Key = stack.key;
    m_IsFirstStack = firstStack;
    // The stack stores ids, so an empty stack, or an end camera that no longer exists, leaves a
    // null pointer here.
    m_FirstCamera = stack.cameras.empty() ? nullptr : ResolveStackCamera(stack.cameras.front());
    m_LastCamera = stack.cameras.empty() ? nullptr : ResolveStackCamera(stack.cameras.back());
    // The target texture is part of the key that all cameras of a stack share, so the last camera
    // can stand for them all. It must be known before the target kind is calculated.
    m_KeyTargetTexture = m_LastCamera != nullptr ? CameraTargets::ResolveTargetTexture(*m_LastCamera) : nullptr;
    AssignStereoEyeCameras(stack);
    CalculateCameraStackTargetKind();
}

void CameraStackRenderingState::AssignStereoEyeCameras(const CameraStack& stack)
{
    m_LeftEyeCamera = m_RightEyeCamera = nullptr;
    if (m_LastCamera == nullptr)
        return;
    const int32_t eye = m_LastCamera->GetTargetEye();
    // The two references choose the slots by eye. For a value that is neither left nor right they
    // bind too, but the return below comes before any write.
    Camera*& own = eye == kTargetEyeLeft ? m_LeftEyeCamera : m_RightEyeCamera;
    Camera*& other = eye == kTargetEyeLeft ? m_RightEyeCamera : m_LeftEyeCamera;
    if (eye != kTargetEyeLeft && eye != kTargetEyeRight)
        return;
    own = m_LastCamera;
    // If the last camera targets the left eye (1) and the one before it is a stereo camera, the
    // last goes into the left slot and the previous one into the right. With a single camera the
    // other slot stays null.
    if (stack.cameras.size() >= 2)
    {
        Camera* previous = ResolveStackCamera(stack.cameras[stack.cameras.size() - 2]);
        if (previous != nullptr && previous->GetStereoEnabled())
            other = previous;
    }
}

// Applies the rules of BuildCameraStacks directly to one camera, including the tier's limit on HDR
// and the loss of MSAA when deferred. Unlike InitFromStack it also sets the current camera.
void CameraStackRenderingState::InitForSingleCamera(Camera& camera)
{
    m_IsFirstStack = true;
    m_NeedsIntermediate = camera.HasImageFilters() || camera.GetForceIntoRT();
    m_HDR = camera.GetHDR() && TierAllowsHDR();
    m_Deferred = camera.IsDeferred();
    m_MSAA = !m_Deferred && camera.GetAllowMSAA() && GetQualityAntiAliasingSampleCount() > 1;
    m_DynamicResolution = camera.GetAllowDynamicResolution() && GetGraphicsCaps().hasDynamicResolution;
    m_HasCommandBuffers = CameraRenderEvents::HasCommandBuffers(camera);
    m_Key = CameraStackKey::Of(camera);
    m_KeyTargetTexture = CameraTargets::ResolveTargetTexture(camera);
    m_CurrentCamera = m_FirstCamera = m_LastCamera = &camera;
    CalculateCameraStackTargetKind();
    // Comes last because the stack's target depends on the kind, the key and the current camera
    // set above.
    camera.SetCurrentTargetTexture(CameraTargets::GetStackTarget(*this));
}

// Chooses between the back buffer, the camera's own target and an intermediate. Stereo is decided
// first, then stacks without a target texture, then those with one.
void CameraStackRenderingState::CalculateCameraStackTargetKind()
{
    if (m_Key.stereo)
    {
        // Without a stereo device the eyes have no textures: the two-eye intermediate.
        m_TargetKind = kTargetStereoIntermediate;
        return;
    }
    if (m_KeyTargetTexture == nullptr)
    {
        // Custom colour surfaces win over image filters and HDR, but not over deferred rendering.
        // A forward stack with customColorCount 1 renders into its own surfaces; a deferred one
        // falls through to the intermediate. A plain forward stack reaches the back buffer only
        // without dynamic resolution.
        if (!m_Deferred && m_Key.customColorCount > 0)
            m_TargetKind = kTargetOwn;
        else if (!m_NeedsIntermediate && !m_HDR && !m_Deferred)
            m_TargetKind = m_DynamicResolution ? kTargetIntermediate : kTargetBackBuffer;
        else
            m_TargetKind = kTargetIntermediate;
        return;
    }
    const int32_t format = m_KeyTargetTexture->GetColorFormat();
    // An HDR stack cannot keep its range in a colour target that is neither a float format nor the
    // default HDR one, so it goes through an intermediate. Otherwise only a deferred stack with a
    // multisampled target needs one: deferred with 4 samples gives the intermediate, deferred with
    // 1 sample or forward with 4 gives the own target.
    if (!IsHalfOrFloatRTFormat(format) && format != kRTFormatDefaultHDR && m_HDR && !IsDepthRTFormat(format))
        m_TargetKind = kTargetIntermediate;
    else
        m_TargetKind = !m_Deferred || m_KeyTargetTexture->GetAntiAliasing() <= 1 ? kTargetOwn : kTargetIntermediate;
}

// The current and the final target differ only for the intermediate kind, and there only at the
// last camera.
RenderTexture* CameraStackRenderingState::GetTarget(bool current) const
{
    switch (m_TargetKind)
    {
    case kTargetBackBuffer: return nullptr;
    case kTargetOwn:
        if (m_KeyTargetTexture != nullptr)
            return m_KeyTargetTexture;
        return m_CurrentCamera != nullptr && !IsLastCamera() ? m_CurrentCamera->GetTargetColorTexture(0) : nullptr;
    case kTargetIntermediate:
        // In a stack of three, the first two cameras get the intermediate for both questions. The
        // third still renders into the intermediate, but its final target is its own target
        // texture.
        if (!current && IsLastCamera() && m_CurrentCamera != nullptr)
            return CameraTargets::ResolveTargetTexture(*m_CurrentCamera);
        return m_Intermediate.GetEyeTexture(m_Eye);
    default:
        ErrorString(FormatString("Unknown camera stack stereo target type: %d.", m_TargetKind).c_str());
        return nullptr;
    }
}

RenderTexture* CameraStackRenderingState::GetFinalTargetTexture() const
{
    // The kind is checked before the camera, so a back buffer stack gives null whichever camera is
    // current.
    if (m_TargetKind == kTargetBackBuffer || m_CurrentCamera == nullptr)
        return nullptr;
    return CameraTargets::ResolveTargetTexture(*m_CurrentCamera);
}

// The real target decides before the cameras' wish does. A key texture without dynamic scale gives
// false even when m_DynamicResolution is set, and that flag counts only when the key has neither a
// texture nor a surface to ask.
bool CameraStackRenderingState::UsesDynamicResolution() const
{
    if (m_KeyTargetTexture != nullptr)
        return m_KeyTargetTexture->GetUseDynamicScale() && GetGraphicsCaps().hasDynamicResolution;
    // Colour surface 0 speaks for the target; the depth surface is asked only when that slot is
    // empty.
    const RenderSurfaceBase* surface = m_Key.colorSurfaces[0] != nullptr ? m_Key.colorSurfaces[0] : m_Key.depthSurface;
    if (surface != nullptr)
        return (surface->flags & kSurfaceDynamicallyScaled) != 0;
    return m_DynamicResolution;
}

RenderTextureDesc CameraStackRenderingState::GetIntermediateDesc() const
{
    RenderTextureDesc desc;
    // -1: the current camera's pixel size.
    desc.width = -1;
    desc.height = -1;
    // m_MSAA is set only when the quality sample count is above 1, so the count used here is a
    // real multisample count.
    desc.antiAliasing = m_MSAA ? GetQualityAntiAliasingSampleCount() : 1;
    desc.volumeDepth = 1;
    desc.colorFormat = GetCameraTargetColorFormat(m_HDR, m_Deferred, true);
    desc.depthFormat = kDepthFormat24;
    desc.dimension = 2;
    desc.flags = UsesDynamicResolution() ? kIntermediateDynamicFlags : kIntermediateFlags;
    return desc;
}

RenderTexture* CameraStackRenderingState::GetTemporaryBuiltinRenderTexture(int32_t type, int32_t width, int32_t height,
                                                                           int32_t depthFormat, int32_t colorFormat,
                                                                           uint32_t flags, int32_t colorSpace,
                                                                           int32_t sampleCount, uint32_t memoryless)
{
    // Answered before the slots are looked at, so slot 1 is not filled by this method.
    if (type == kBuiltinCurrentActive)
        return RenderTexture::GetActive(0);
    if (type < 0 || type >= kBuiltinTextureCount)
        return nullptr;
    // The type alone is the key. Asking for one type at 256x256 and later at 512x512 returns the
    // first texture again, so callers have to agree on size and format within a stack.
    if (m_BuiltinTextures[type] != nullptr)
        return m_BuiltinTextures[type];
    if (UsesDynamicResolution())
        flags |= kTempBufferDynamicScale;
    // The memoryless request is passed on only if the current camera allows it for this type; with
    // no current camera it becomes 0.
    const bool memorylessAllowed = m_CurrentCamera != nullptr && m_CurrentCamera->AllowsMemorylessBuiltin(type);
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferWithSize(
        width, height, depthFormat, colorFormat, flags, colorSpace, sampleCount, memorylessAllowed ? memoryless : 0);
    if (texture == nullptr)
        WarningString(FormatString("Failed to create temporary builtin render texture (type %i size %ix%i color format "
                                   "%i depth format %i)",
                                   type, width, height, colorFormat, depthFormat)
                          .c_str());
    // After a failure the slot holds null, so the next request for the type tries the pool again.
    m_BuiltinTextures[type] = texture;
    return texture;
}

// Can be called repeatedly: emptied slots are skipped and the intermediate is released only while
// allocated. FinishStackOf, Reset and the destructor can thus follow one another.
void CameraStackRenderingState::ReleaseTemporaries()
{
    // The pointer form is used because the pool may already be gone when a state is destroyed; the
    // slots are then just cleared.
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture*& texture : m_BuiltinTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    if (m_Intermediate.IsAllocated())
        m_Intermediate.Release();
}

void CameraStackRenderingState::BeginStackOf(RenderManager& manager, const CameraStack& stack, bool firstStack)
{
    // Must come before InitFromStack: it returns what the previous stack borrowed and would
    // otherwise wipe the values just set.
    Reset();
    manager.SetCurrentStackState(this);
    InitFromStack(stack, firstStack);
}

void CameraStackRenderingState::FinishStackOf(RenderManager& manager)
{
    EndStack();
    ReleaseTemporaries();
    // Clears the manager's pointer only if it still refers to this state, so a state made current
    // in the meantime stays in place.
    if (manager.GetCurrentStackState() == this)
        manager.SetCurrentStackState(nullptr);
}

CameraStackScope::CameraStackScope(Camera& camera)
{
    RenderManager* manager = GetRenderManager();
    // The previous values are saved before they are overwritten, which lets scopes nest: an inner
    // scope puts back the camera and state of the outer one. Without a render manager the camera's
    // state is still initialized.
    m_PreviousCamera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    m_PreviousState = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    if (manager != nullptr)
    {
        manager->SetCurrentCamera(&camera);
        manager->SetCurrentStackState(&m_State);
    }
    m_State.InitForSingleCamera(camera);
}

CameraStackScope::~CameraStackScope()
{
    // The destructor of m_State would release these too, but only after this body; here they go
    // back before the previous state becomes current again.
    m_State.ReleaseTemporaries();
    if (RenderManager* manager = GetRenderManager())
    {
        manager->SetCurrentCamera(m_PreviousCamera);
        // The manager was pointing into this object, so the pointer has to be replaced before
        // m_State is destroyed.
        manager->SetCurrentStackState(m_PreviousState);
    }
}
