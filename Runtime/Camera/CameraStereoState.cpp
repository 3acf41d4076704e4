// Whether a camera renders in stereo, and its per-eye view and projection matrices: the stereo
// device's, unless a caller set its own.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/VRDevice.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
int32_t ClampEye(int32_t eye) { return eye == 1 ? 1 : 0; }
} // namespace

bool Camera::GetStereoEnabled() const
{
    const VRDevice* device = GetVRDevice();
    if (device == nullptr || !device->IsActive() || m_TargetEye == 0)
        return false;
    return m_TargetTexture == kInstanceIDNone || m_KeepCurrentTarget;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int32_t eye)
{
    eye = ClampEye(eye);
    const VRDevice* device = GetVRDevice();
    if (m_StereoViewSetByCaller == 0 && device != nullptr && GetStereoEnabled())
        m_StereoViewMatrices[eye] = device->GetEyeViewMatrix(eye);
    return m_StereoViewMatrices[eye];
}

void Camera::SetStereoViewMatrix(int32_t eye, const Matrix4x4f& matrix)
{
    m_StereoViewMatrices[ClampEye(eye)] = matrix;
    m_StereoViewSetByCaller = 1;
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int32_t eye)
{
    eye = ClampEye(eye);
    const VRDevice* device = GetVRDevice();
    if ((m_CustomStereoProjections & (1u << eye)) == 0 && device != nullptr && GetStereoEnabled())
        m_StereoProjectionMatrices[eye] = device->GetEyeProjectionMatrix(eye);
    return m_StereoProjectionMatrices[eye];
}

void Camera::SetStereoProjectionMatrix(int32_t eye, const Matrix4x4f& matrix)
{
    m_StereoProjectionMatrices[ClampEye(eye)] = matrix;
    m_CustomStereoProjections = uint8_t(m_CustomStereoProjections | (1u << ClampEye(eye)));
}
