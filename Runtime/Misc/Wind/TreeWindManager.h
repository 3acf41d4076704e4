#pragma once
// The manager that keeps the trees' wind up to date: once per frame (player-loop system
// "PreUpdate/WindUpdate") it steers every flagged tree-wind state towards the wind of the wind
// zones at the game time and records the time on the others. One per process, created at
// runtime initialisation. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/TreeWind/TreeWind.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class MemoryPool;

struct TreeWindEntry
{
    TreeWind wind;
    // Set by the tree's renderer when the tree needs a wind update this frame.
    bool dirty = false;
};

// The wind of a tree that spherical zones reach: its bounds pick the zones. Allocated from the
// pool "SpeedTreeLocalWind".
struct SpeedTreeLocalWind
{
    AABB bounds;
    TreeWind wind;
    bool dirty = false;
};

class TreeWindManager
{
  public:
    static constexpr uint32_t kLocalWindBlockSize = 1904;

    TreeWindManager();

    // The summed wind of the directional zones, recomputed once for each new time value of
    // Update, so one update late.
    const Vector3f& GetGlobalWind();
    // time: the game time in seconds.
    void Update(float time);

    dynamic_array<TreeWindEntry>& GetTrees() { return m_Trees; }
    dynamic_array<SpeedTreeLocalWind*>& GetLocalWinds() { return m_LocalWinds; }

  private:
    dynamic_array<TreeWindEntry> m_Trees;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds;
    Vector3f m_GlobalWind = Vector3f::zero;
    // Not a number: computed for no time yet, so the first update computes it.
    float m_GlobalWindTime;
    float m_LastTime = 0.0f;
};

// Valid between runtime initialisation and clean-up.
TreeWindManager& GetTreeWindManager();
// The pool that SpeedTreeLocalWind records come from.
MemoryPool& GetSpeedTreeLocalWindPool();

// The update function of "PreUpdate/WindUpdate": the manager's update at the visible game time
// of the time manager, narrowed to float. Does nothing while there is no time manager.
void WindUpdate();
