#pragma once
// Scoped objects that save the graphics device's matrices around a pass and put them back, and
// the device's built-in world-space clip planes they recompute. Main thread (the device's).
#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;

// "vorun_CameraWorldClipPlanes0" to 5: the six frustum planes of the device's projection times
// view, in world space.
void SetBuiltinWorldClipPlanes(GfxDevice& device);

// World, view and projection; restored as projection, view, world, then the clip planes.
class DeviceMVPMatricesState
{
  public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

  private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// View and projection; restored as projection, view, then the clip planes.
class DeviceViewProjMatricesState
{
  public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

  private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The device's stereo matrices, saved and restored only while single-pass stereo is active.
class DeviceStereoMatricesScope
{
  public:
    explicit DeviceStereoMatricesScope(GfxDevice& device);
    ~DeviceStereoMatricesScope();
    DeviceStereoMatricesScope(const DeviceStereoMatricesScope&) = delete;
    DeviceStereoMatricesScope& operator=(const DeviceStereoMatricesScope&) = delete;

  private:
    GfxDevice& m_Device;
    bool m_Saved;
};
