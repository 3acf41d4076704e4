#pragma once
// What the analytics client reports of this device, the app and the graphics hardware, read from
// the engine when a deviceInfo event is built. Main thread.
#include "Modules/VorunConnect/DeviceInfo/DeviceInfoEvent.h"
#include "Modules/VorunConnect/DeviceInfo/XRDeviceInfoEvent.h"

struct GraphicsCaps;

// The values whose hash tells whether the description changed.
DeviceIdentity CollectDeviceIdentity();
// The rest, gathered only for an event that will be sent.
void CollectDeviceDetails(DeviceDetails& details);
// No VR device runs on this platform: the facts of no device.
void CollectXRDeviceFacts(XRDeviceFacts& facts);
// The capability word of "gfx_flags": one bit per feature, in the order of the source's table.
uint32_t GraphicsFeatureBits(const GraphicsCaps& caps);
