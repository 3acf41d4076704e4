#pragma once
// The stereo device interface as the cameras use it (GetVRDevice, InterfaceSlots.h): per-eye view
// and projection matrices, the combined culling view of both eyes, the eye viewports and the
// eye rendering brackets; and what analytics reports of the device. No stereo device is
// registered in this system; tests install one. Main thread.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class VRDevice
{
  public:
    virtual ~VRDevice() = default;

    virtual bool IsActive() const = 0;
    // Eye 0 is the left eye, 1 the right.
    virtual Matrix4x4f GetEyeViewMatrix(int32_t eye) const = 0;
    virtual Matrix4x4f GetEyeProjectionMatrix(int32_t eye) const = 0;
    virtual Vector3f GetEyePosition(int32_t eye) const = 0;
    // Whether one frustum can cull for both eyes, and that frustum's view and projection.
    virtual bool SupportsCombinedCulling() const = 0;
    virtual void GetCombinedCullingMatrices(Matrix4x4f& view, Matrix4x4f& projection) const = 0;
    virtual void SetCullingShared(bool shared) = 0;
    virtual bool SupportsSinglePass() const = 0;
    // The aspect of the eye images for the viewport, the targeted eyes and the single-pass mode.
    virtual float GetAspect(const Rectf& viewport, int32_t eyes, int32_t singlePassMode) const = 0;
    // The eye's rectangle in the eye texture (normalised), and the texture's size.
    virtual Rectf GetEyeRect(int32_t eye) const = 0;
    virtual Vector2f GetEyeTextureSize() const = 0;
    virtual void BeginEye(int32_t eye) = 0;
    virtual void EndEye(int32_t eye) = 0;
    // The eye between BeginEye and EndEye; 0 for a device that does not tell.
    virtual int32_t GetRenderingEye() const { return 0; }

    // The device as analytics describes it; empty names, zero sizes and mirror mode 0 for what a
    // device does not tell.
    virtual const char* GetDeviceName() const { return ""; }
    virtual const char* GetDeviceModel() const { return ""; }
    virtual float GetRefreshRate() const { return 0.0f; }
    virtual float GetAspectRatio() const { return 0.0f; }
    virtual float GetFieldOfView() const { return 0.0f; }
    virtual Vector3f GetPlayAreaDimensions() const { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Vector3f GetTrackedAreaDimensions() const { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual std::vector<Vector3f> GetPlayAreaGeometry() const { return {}; }
    virtual std::vector<Vector3f> GetTrackedAreaGeometry() const { return {}; }
    virtual float GetRenderScale() const { return 0.0f; }
    virtual float GetUserIPD() const { return 0.0f; }
    virtual int32_t GetMirrorMode() const { return 0; }
};
