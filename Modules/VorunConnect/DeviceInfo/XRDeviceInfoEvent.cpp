#include "Modules/VorunConnect/DeviceInfo/XRDeviceInfoEvent.h"

#include "Modules/CloudWebServices/EventRecord.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"

namespace
{
// {"x", "y", "z"}.
struct JsonVector3
{
    float x;
    float y;
    float z;
    static const char* GetTypeString() { return "Vector3"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("x", x);
        transfer.Transfer("y", y);
        transfer.Transfer("z", z);
    }
};

JsonVector3 ToJson(const Vector3f& v) { return {v.x, v.y, v.z}; }

void WriteIfNotZero(JsonDocumentWrite& writer, const char* name, float value)
{
    if (value != 0.0f)
        writer.Transfer(name, value);
}

void WriteIfNotZero(JsonDocumentWrite& writer, const char* name, const Vector3f& value)
{
    if (value.x == 0.0f && value.y == 0.0f && value.z == 0.0f)
        return;
    JsonVector3 json = ToJson(value);
    writer.Transfer(name, json);
}

void WriteIfNotEmpty(JsonDocumentWrite& writer, const char* name, const std::vector<Vector3f>& points)
{
    if (points.empty())
        return;
    std::vector<JsonVector3> json;
    for (const Vector3f& point : points)
        json.push_back(ToJson(point));
    writer.Transfer(name, json);
}
} // namespace

XRDeviceInfoEvent::XRDeviceInfoEvent(const XRDeviceFacts& facts)
    : CloudServiceEvent("xrDeviceInfo", kEventWriteNow), m_Facts(facts)
{
}

void XRDeviceInfoEvent::WriteFields(JsonDocumentWrite& writer)
{
    WriteTimeStamp(writer);
    XRDeviceFacts& f = m_Facts;
    if (!f.deviceName.empty())
        writer.Transfer("xr_device_name", f.deviceName);
    if (!f.deviceModel.empty())
        writer.Transfer("xr_device_model", f.deviceModel);
    WriteIfNotZero(writer, "vr_refresh_rate", f.refreshRate);
    WriteIfNotZero(writer, "vr_play_area_dimension", f.playAreaDimension);
    WriteIfNotZero(writer, "vr_tracked_area_dimension", f.trackedAreaDimension);
    WriteIfNotEmpty(writer, "vr_play_area_geometry", f.playAreaGeometry);
    WriteIfNotEmpty(writer, "vr_tracked_area_geometry", f.trackedAreaGeometry);
    WriteIfNotZero(writer, "vr_render_scale", f.renderScale);
    if (f.aspectRatio >= 0.0f)
        writer.Transfer("vr_aspectratio", f.aspectRatio);
    WriteIfNotZero(writer, "vr_field_of_view", f.fieldOfView);
    WriteIfNotZero(writer, "vr_user_device_ipd", f.userDeviceIpd);
    if (f.mirrorMode != -1)
        writer.Transfer("vr_device_mirror_mode", f.mirrorMode);
}
