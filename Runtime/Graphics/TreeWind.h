#pragma once
// The wind state of one tree: the wind it is steered towards and its own time line. The wind
// manager feeds it the wind zones' direction and strength at the frame time. So far the state
// keeps the target and the time; the transitions towards the target, the gusts and the shader
// vectors come with the tree renderers. Main thread.
#include "Runtime/Math/Vector3.h"

class TreeWind
{
  public:
    // A unit direction and a strength from the wind zones.
    void SetWindTarget(const Vector3f& direction, float strength);
    // Advances to the absolute time in seconds. With enabled false the time is still recorded.
    void Advance(bool enabled, double time);
    // Records the time without advancing, so that the next step does not span skipped frames.
    void SetTime(double time) { m_LastTime = time; }

    // Unit or zero.
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    float GetCurrentStrength() const { return m_CurrentStrength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    // -1 before the first update.
    double GetLastTime() const { return m_LastTime; }
    bool IsEnabled() const { return m_Enabled; }

  private:
    float m_CurrentStrength = 0.0f;
    Vector3f m_CurrentDirection = Vector3f::zero;
    double m_LastTime = -1.0;
    float m_TargetStrength = 0.0f;
    Vector3f m_TargetDirection = Vector3f::zero;
    bool m_Enabled = false;
};
