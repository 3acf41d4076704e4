#pragma once
// The state of the camera stack being rendered: where its cameras render (the target kind), the
// intermediate texture the first camera sets up when one is needed, and the temporary built-in
// textures the render paths borrow for the stack. The render manager points at the current one;
// CameraStackScope renders one camera outside the render manager's stack loop. Main thread.
#include "Runtime/Camera/CameraRendering/CameraStack.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Graphics/RenderTexture/StereoRenderTexture.h"

#include <cstdint>

class Camera;
class CameraState;
class RenderManager;
class RenderTexture;

class CameraStackRenderingState
{
  public:
    enum TargetKind : int32_t
    {
        // The state's intermediate; the last camera's own target receives the final image.
        kTargetIntermediate = 0,
        // The camera's own target texture or colour surfaces.
        kTargetOwn = 1,
        kTargetBackBuffer = 2,
        // The stereo kinds; no stereo device exists here.
        kTargetStereoIntermediate = 3,
        kTargetStereoEyes = 4,
        kTargetStereoMultisampledIntermediate = 5,
    };
    static constexpr int32_t kBuiltinTextureCount = 20;
    // Built-in type 1 is the render texture that is active right now.
    static constexpr int32_t kBuiltinCurrentActive = 1;

    CameraStackRenderingState() = default;
    ~CameraStackRenderingState() { ReleaseTemporaries(); }
    CameraStackRenderingState(const CameraStackRenderingState&) = delete;
    CameraStackRenderingState& operator=(const CameraStackRenderingState&) = delete;

    // Back to an empty state; held textures must have been released.
    void Reset();
    void InitFromStack(const CameraStack& stack, bool firstStack);
    // A one-camera stack; the camera's current target becomes the stack's target.
    void InitForSingleCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    Camera* GetFirstCamera() const { return m_FirstCamera; }
    Camera* GetLastCamera() const { return m_LastCamera; }
    bool IsLastCamera() const { return m_CurrentCamera == m_LastCamera; }
    int32_t GetTargetKind() const { return m_TargetKind; }
    const CameraStackKey& GetKey() const { return m_Key; }
    bool IsFirstStack() const { return m_IsFirstStack; }
    bool GetNeedsIntermediate() const { return m_NeedsIntermediate; }
    bool GetHDR() const { return m_HDR; }
    bool GetDeferred() const { return m_Deferred; }
    bool GetMSAA() const { return m_MSAA; }
    bool GetDynamicResolution() const { return m_DynamicResolution; }
    bool GetHasCommandBuffers() const { return m_HasCommandBuffers; }

    // The texture the current camera renders into; null is the back buffer.
    RenderTexture* GetCurrentTarget() const { return GetTarget(true); }
    // Where the stack's final image goes.
    RenderTexture* GetFinalTarget() const { return GetTarget(false); }
    RenderTexture* GetFinalTargetTexture() const;
    // Allocated by CameraTargets::GetStackTarget when the kind needs it.
    StereoRenderTexture& GetIntermediate() { return m_Intermediate; }
    RenderTextureDesc GetIntermediateDesc() const;
    bool UsesDynamicResolution() const;
    RenderTexture* GetKeyTargetTexture() const { return m_KeyTargetTexture; }
    void SetKeyTargetTexture(RenderTexture* texture) { m_KeyTargetTexture = texture; }
    void ClearKeyTargetTexture() { m_KeyTargetTexture = nullptr; }

    // Type 1 is the active render texture and never borrows; a type already held is returned
    // again; otherwise one is borrowed (sizes -1 from the current camera) and kept for the stack.
    // A texture the pool cannot give is reported and its slot stays null.
    RenderTexture* GetTemporaryBuiltinRenderTexture(int32_t type, int32_t width, int32_t height, int32_t depthFormat,
                                                    int32_t colorFormat, uint32_t flags, int32_t colorSpace,
                                                    int32_t sampleCount, uint32_t memoryless);
    // The texture held for the built-in type, without borrowing one; null outside 0-19.
    RenderTexture* GetBuiltinRenderTexture(int32_t type) const
    {
        return type >= 0 && type < kBuiltinTextureCount ? m_BuiltinTextures[type] : nullptr;
    }
    // Every held built-in texture and the intermediate go back to the pool.
    void ReleaseTemporaries();
    // Hands the intermediate to the stereo device; nothing without one.
    void EndStack() {}

    // The render manager's loop around one stack: before its cameras, Reset, make this the
    // manager's current state and InitFromStack; after them, EndStack, ReleaseTemporaries and the
    // manager's current state cleared.
    void BeginStackOf(RenderManager& manager, const CameraStack& stack, bool firstStack);
    void FinishStackOf(RenderManager& manager);

  private:
    RenderTexture* GetTarget(bool current) const;
    void CalculateCameraStackTargetKind();
    void AssignStereoEyeCameras(const CameraStack& stack);

    RenderTexture* m_BuiltinTextures[kBuiltinTextureCount] = {};
    StereoRenderTexture m_Intermediate;
    int32_t m_TargetKind = kTargetBackBuffer;
    Camera* m_CurrentCamera = nullptr;
    Camera* m_FirstCamera = nullptr;
    Camera* m_LastCamera = nullptr;
    Camera* m_LeftEyeCamera = nullptr;
    Camera* m_RightEyeCamera = nullptr;
    CameraStackKey m_Key;
    RenderTexture* m_KeyTargetTexture = nullptr;
    int32_t m_Eye = 0;
    bool m_NeedsIntermediate = false;
    bool m_HDR = false;
    bool m_Deferred = false;
    bool m_MSAA = false;
    bool m_DynamicResolution = false;
    bool m_IsFirstStack = false;
    bool m_HasCommandBuffers = false;
};

// Renders one camera outside the render manager's stack loop: makes the camera and an own stack
// state current, and puts the previous ones back when closed.
class CameraStackScope
{
  public:
    explicit CameraStackScope(Camera& camera);
    ~CameraStackScope();
    CameraStackScope(const CameraStackScope&) = delete;
    CameraStackScope& operator=(const CameraStackScope&) = delete;

    CameraStackRenderingState& GetState() { return m_State; }

  private:
    CameraStackRenderingState m_State;
    CameraState* m_PreviousCamera;
    CameraStackRenderingState* m_PreviousState;
};
