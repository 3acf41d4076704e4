/*
 * Reads the device's current matrices in each constructor and writes them back in the destructor,
 * so a pass may change them freely within a scope. The world clip planes are not saved: they are
 * derived from projection and view, and are recomputed after both are back. Scopes therefore have
 * to nest, and the device must outlive them.
 */
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"

#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/MatrixKernels.h"

namespace
{
// Entry i names the plane that ExtractProjectionPlanes writes at index i, so the order must not
// change.
constexpr const char* kClipPlaneNames[6] = {"vorun_CameraWorldClipPlanes0", "vorun_CameraWorldClipPlanes1",
                                            "vorun_CameraWorldClipPlanes2", "vorun_CameraWorldClipPlanes3",
                                            "vorun_CameraWorldClipPlanes4", "vorun_CameraWorldClipPlanes5"};
} // namespace

void SetBuiltinWorldClipPlanes(GfxDevice& device)
{
    Matrix4x4f viewProjection;
    // Projection times view maps world space to clip space, which is why the extracted planes are
    // in world space.
    MultiplyMatrices4x4(&device.GetProjectionMatrix(), &device.GetViewMatrix(), &viewProjection);
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinParamValues& values = device.GetBuiltinParamValuesForWrite();
    for (int32_t i = 0; i < 6; ++i)
    {
        const Vector3f& normal = planes[i].GetNormal();
        SetBuiltinVector(values, kClipPlaneNames[i], Vector4f(normal.x, normal.y, normal.z, planes[i].m_Distance));
    }
    values.changed = 1;
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Has to come last: any earlier it would derive the planes from the matrices the pass left
    // behind.
    SetBuiltinWorldClipPlanes(m_Device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetBuiltinWorldClipPlanes(m_Device);
}

DeviceStereoMatricesScope::DeviceStereoMatricesScope(GfxDevice& device)
    : m_Device(device), m_Saved(device.IsSinglePassStereoEnabled())
{
    // The stereo state is tested once, in the constructor, so a restore is paired with a save even
    // if stereo is switched within the scope.
    if (m_Saved)
        m_Device.SaveStereoMatrices();
}

DeviceStereoMatricesScope::~DeviceStereoMatricesScope()
{
    if (m_Saved)
        m_Device.RestoreStereoMatrices();
}
