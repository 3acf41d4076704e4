#pragma once
// One camera's LOD masks and fades, one entry per group record, kept while the camera is culled
// and recomputed at most once per millisecond. Owned by the LOD group manager. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

struct CameraLODState
{
    // Both arrays hold exactly `recordCount` entries of the initial values.
    CameraLODState(InstanceID cameraInstanceID, size_t recordCount, uint8_t initialMask, MemLabelId label,
                   float initialFade);

    // Hands out the arrays and their length in every case; true, taking the current time since
    // start-up as the last update, only when more than 0.001 s have passed since the last one.
    bool BeginUpdate(uint8_t*& masks, float*& fades, size_t& count);
    // Records added after the state was made get entries of 0; the arrays never shrink.
    void GrowTo(size_t recordCount);

    InstanceID camera;
    // Seconds since start-up of the last recomputation; 0 at creation.
    double lastUpdate;
    dynamic_array<uint8_t> lodMasks;
    dynamic_array<float> fades;
};
