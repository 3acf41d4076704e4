#pragma once
// The xrDeviceInfo event, sent after deviceInfo when the build enables VR devices: what the
// active VR device reports, each member written only when it carries information. Main thread.
#include "Modules/CloudWebServices/CloudServiceEvent.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct XRDeviceFacts
{
    EngineString deviceName;
    EngineString deviceModel;
    float refreshRate = 0.0f;
    Vector3f playAreaDimension{0.0f, 0.0f, 0.0f};
    Vector3f trackedAreaDimension{0.0f, 0.0f, 0.0f};
    std::vector<Vector3f> playAreaGeometry;
    std::vector<Vector3f> trackedAreaGeometry;
    float renderScale = 0.0f;
    // -1 without a device.
    float aspectRatio = -1.0f;
    float fieldOfView = 0.0f;
    float userDeviceIpd = 0.0f;
    // -1 without a device.
    int32_t mirrorMode = -1;
};

class XRDeviceInfoEvent : public CloudServiceEvent
{
  public:
    explicit XRDeviceInfoEvent(const XRDeviceFacts& facts);
    void WriteFields(JsonDocumentWrite& writer) override;

  private:
    XRDeviceFacts m_Facts;
};
