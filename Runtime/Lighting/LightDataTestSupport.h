#pragma once
// Test helper: a light record of a kind placed at a position, with its derived values.
#include "Runtime/Lighting/SharedLightData.h"

namespace LightTestSupport
{
// A new record (count 1) under the default label.
inline SharedLightData* MakeLightData(int32_t type, const Vector3f& position, float range)
{
    SharedLightData* light = SharedLightData::Create(kMemDefault);
    light->m_Type = type;
    light->m_Range = range;
    Matrix4x4f world, inverse;
    world.SetTranslate(position);
    inverse.SetTranslate(-position);
    light->SetTransform(world, inverse);
    light->Precompute();
    return light;
}
} // namespace LightTestSupport
