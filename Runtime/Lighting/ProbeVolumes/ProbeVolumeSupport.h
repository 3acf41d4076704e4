#pragma once
// What the device and the scene allow of light-probe proxy volumes. Main thread.

// The device type is one that samples volume textures for probes (of the devices made here only
// Metal), it has 3D textures and it can sample graphics format 87, or failing that 52.
bool IsProbeVolumeSupported();
// Whether the device samples graphics format 87, which decides how texels are packed.
bool CanSampleProbeVolumeFormat87();
// Realtime GI is enabled in the lightmap settings and the LOD-group registry holds more than one
// entry.
bool IsRealtimeProbeVolumeActive();
