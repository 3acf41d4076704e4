#pragma once
// The app's plane queries: the world transform of the first hit at a viewport point, in the
// session's order, through the session's hit test; nothing when nothing is hit. Main thread.
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"

#include <cstdint>
#include <optional>

namespace Managed::Demo
{
// Hits on a plane already detected, within its estimated extent.
inline constexpr int64_t kExistingPlaneWithinExtent = 16;

std::optional<VorunEngine::Matrix4x4> FirstHitAt(float x, float y, int64_t resultTypes);
} // namespace Managed::Demo
