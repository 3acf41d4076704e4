/*
 * Records the wind target, the enabled flag and the time, leaving the current wind unchanged.
 */
#include "Runtime/Graphics/TreeWind.h"

void TreeWind::SetWindTarget(const Vector3f& direction, float strength)
{
    m_TargetDirection = direction;
    m_TargetStrength = strength;
}

void TreeWind::Advance(bool enabled, double time)
{
    m_Enabled = enabled;
    m_LastTime = time;
}
