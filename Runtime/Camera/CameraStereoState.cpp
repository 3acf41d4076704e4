// Whether a camera renders in stereo, its per-eye view and projection matrices (the stereo
// device's, unless a caller set its own) and whether both eyes can be culled at once.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/VRDevice.h"
#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Utilities/InterfaceSlots.h"
#include <cmath>

namespace
{
// A mask with bit 0 for eye 0 and bit 1 for eye 1; it is compared with the camera's target eye and
// with the set of custom projections.
constexpr int32_t kBothEyes = 3;
constexpr float kMatchTolerance = 0.001f;

// Turns an index other than 1 into eye 0, so -1 or 2 cannot reach past the two-element eye arrays.
int32_t ClampEye(int32_t eye) { return eye == 1 ? 1 : 0; }
} // namespace

bool Camera::GetStereoEnabled() const
{
    const VRDevice* device = GetVRDevice();
    // A target eye of 0 keeps the camera out of stereo even while a device is active.
    if (device == nullptr || !device->IsActive() || m_TargetEye == 0)
        return false;
    // A camera with a target texture counts as stereo only when it keeps the current target
    // instead.
    return m_TargetTexture == kInstanceIDNone || m_KeepCurrentTarget;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int32_t eye)
{
    eye = ClampEye(eye);
    const VRDevice* device = GetVRDevice();
    // The device is asked again on each call until a caller sets a matrix; with stereo off the
    // last stored one comes back. The result refers to the camera's own array, so a later call for
    // the same eye can change it under the holder.
    if (m_StereoViewSetByCaller == 0 && device != nullptr && GetStereoEnabled())
        m_StereoViewMatrices[eye] = device->GetEyeViewMatrix(eye);
    return m_StereoViewMatrices[eye];
}

void Camera::SetStereoViewMatrix(int32_t eye, const Matrix4x4f& matrix)
{
    m_StereoViewMatrices[ClampEye(eye)] = matrix;
    // One flag covers both eyes: after a call for eye 0, eye 1 also stops following the device and
    // stays at its stored matrix.
    m_StereoViewSetByCaller = 1;
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int32_t eye)
{
    eye = ClampEye(eye);
    const VRDevice* device = GetVRDevice();
    // Unlike the view matrices, projections are tracked per eye: eye 0 tests bit value 1 and eye 1
    // bit value 2, so one eye can be custom while the other follows the device.
    if ((m_CustomStereoProjections & (1u << eye)) == 0 && device != nullptr && GetStereoEnabled())
        m_StereoProjectionMatrices[eye] = device->GetEyeProjectionMatrix(eye);
    return m_StereoProjectionMatrices[eye];
}

void Camera::SetStereoProjectionMatrix(int32_t eye, const Matrix4x4f& matrix)
{
    m_StereoProjectionMatrices[ClampEye(eye)] = matrix;
    m_CustomStereoProjections = uint8_t(m_CustomStereoProjections | (1u << ClampEye(eye)));
}

const Matrix4x4f& Camera::GetStereoProjectionMatrixForRendering(int32_t eye)
{
    eye = ClampEye(eye);
    // A matrix set for rendering wins over both the caller's ordinary projection and the device's,
    // and leaves those two as they are.
    return m_CustomStereoProjectionSet[eye] ? m_CustomStereoProjectionForRendering[eye]
                                            : GetStereoProjectionMatrix(eye);
}

void Camera::SetCustomStereoProjectionForRendering(int32_t eye, const Matrix4x4f& matrix)
{
    eye = ClampEye(eye);
    m_CustomStereoProjectionForRendering[eye] = matrix;
    m_CustomStereoProjectionSet[eye] = true;
}

void Camera::GetStereoProjectionWithNear(int32_t eye, Matrix4x4f& out, float nearClip)
{
    // Copied first, so that the new near plane changes the caller's matrix and not the stored one.
    out = GetStereoProjectionMatrix(eye);
    out.AdjustDepthRange(nearClip, m_FarClip);
}

void Camera::SetCurrentStereoViewProjection(int32_t eye, const Matrix4x4f& matrix)
{
    m_CurrentStereoViewProjection[ClampEye(eye)] = matrix;
}

const Matrix4x4f& Camera::GetCurrentStereoViewProjection(int32_t eye) const
{
    return m_CurrentStereoViewProjection[ClampEye(eye)];
}

const Matrix4x4f& Camera::GetPreviousStereoViewProjection(int32_t eye) const
{
    return m_PreviousStereoViewProjection[ClampEye(eye)];
}

// Has to run before the next frame's current matrices are stored; after that the previous ones
// would equal the new ones and the motion between frames would be lost.
void Camera::StorePreviousViewProjection()
{
    if (!GetStereoEnabled())
    {
        // Without stereo just the single matrix moves on; the two per-eye ones keep their values.
        m_PreviousViewProjection = m_CurrentViewProjection;
        return;
    }
    m_PreviousStereoViewProjection[0] = m_CurrentStereoViewProjection[0];
    m_PreviousStereoViewProjection[1] = m_CurrentStereoViewProjection[1];
}

bool Camera::StereoMatricesMatchDevice(Camera& camera)
{
    const VRDevice* device = GetVRDevice();
    if (device == nullptr)
        return false;
    const Transform* transform =
        camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryTransform() : nullptr;
    // Without a game object or a transform the offsets below are left unscaled.
    const Vector3f scale = transform != nullptr ? const_cast<Transform*>(transform)->GetLocalScale() : Vector3f::one;
    for (int32_t eye = 0; eye < 2; ++eye)
    {
        const Matrix4x4f& mine = camera.m_StereoViewMatrices[eye];
        const Matrix4x4f theirs = device->GetEyeViewMatrix(eye);
        // Columns 0 to 2 hold the rotation. The translation in column 3 is left out here, because
        // the eye position is compared below with a wider tolerance.
        for (int32_t column = 0; column < 3; ++column)
        {
            for (int32_t row = 0; row < 4; ++row)
            {
                if (std::fabs(mine.Get(row, column) - theirs.Get(row, column)) > kMatchTolerance)
                    return false;
            }
        }
        // The eye position the caller's view puts the camera at, in the transform's units.
        Matrix4x4f eyeToWorld;
        // A view matrix maps world to eye, so the eye's position is the translation of its
        // inverse.
        InvertMatrix4x4General(mine, eyeToWorld);
        const Vector3f position = eyeToWorld.GetPosition();
        const Vector3f devicePosition = device->GetEyePosition(eye);
        const Vector3f offset((position.x - devicePosition.x) / scale.x, (position.y - devicePosition.y) / scale.y,
                              (position.z - devicePosition.z) / scale.z);
        // Half the separation is allowed as an offset: a separation of 0.022 gives a limit of
        // 0.011 + 0.001 = 0.012.
        if (Magnitude(offset) > camera.m_StereoSeparation * 0.5f + kMatchTolerance)
            return false;
    }
    return true;
}

bool Camera::CanCullBothEyesAtOnce(Camera& camera)
{
    const VRDevice* device = GetVRDevice();
    // View matrices set by a caller rule out shared culling, even when they equal the device's.
    if (device == nullptr || !camera.GetStereoEnabled() || camera.m_StereoViewSetByCaller == 1)
        return false;
    const bool eyes = camera.m_TargetEye == kBothEyes || device->SupportsCombinedCulling();
    // Custom projections must cover neither eye or both: with a mask of 1 or 2 one eye would use
    // the device's projection and the other the caller's.
    return eyes && (camera.m_CustomStereoProjections == 0 || camera.m_CustomStereoProjections == kBothEyes);
}
