/*
 * Keeps one camera's mask and fade arrays at equal length and limits how often they are
 * recomputed. BeginUpdate hands out pointers into the arrays and tells the caller whether to
 * refill them, so GrowTo, which may move the storage, has to run before it.
 */
#include "Runtime/Graphics/LOD/CameraLODState.h"

#include "Runtime/Utilities/TimeSinceStartup.h"

namespace
{
// The single-precision 0.001, compared in double precision.
constexpr double kMinimumUpdateInterval = double(0.001f);
} // namespace

CameraLODState::CameraLODState(InstanceID cameraInstanceID, size_t recordCount, uint8_t initialMask, MemLabelId label,
                               float initialFade)
    : camera(cameraInstanceID), lastUpdate(0.0), lodMasks(label), fades(label)
{
    lodMasks.reserve(recordCount);
    lodMasks.resize_initialized(recordCount, initialMask);
    fades.reserve(recordCount);
    fades.resize_initialized(recordCount, initialFade);
}

bool CameraLODState::BeginUpdate(uint8_t*& masks, float*& fadeValues, size_t& count)
{
    masks = lodMasks.data();
    fadeValues = fades.data();
    count = lodMasks.size();
    const double now = GetTimeSinceStartup();
    // A call 0.0005 s after the last computation returns false and leaves lastUpdate alone.
    if (!(now - lastUpdate > kMinimumUpdateInterval))
        return false;
    lastUpdate = now;
    return true;
}

void CameraLODState::GrowTo(size_t recordCount)
{
    if (recordCount <= lodMasks.size())
        return;
    lodMasks.resize_initialized(recordCount, uint8_t(0));
    fades.resize_initialized(recordCount, 0.0f);
}
