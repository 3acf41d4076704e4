/*
 * Carries the wind of the wind zones to the trees. WindUpdate gives the game time to the process's
 * manager, whose Update steers the flagged entries and advances them, while the others only get
 * the time. Directional zones form one global wind, cached by time; a local wind adds the
 * spherical zones for its own bounds. A registered pair of functions creates and destroys the
 * manager and the local-wind pool together.
 */
#include "Runtime/Misc/Wind/TreeWindManager.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/Wind/WindZoneList.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cmath>
#include <limits>
#include <new>

// A record that outgrows its pool block stops the build here.
static_assert(sizeof(SpeedTreeLocalWind) <= TreeWindManager::kLocalWindBlockSize);

namespace
{
constexpr float kCalmWindLength = 1e-6f;
constexpr uint32_t kLocalWindPoolBubbleSize = 32 * 1024;

TreeWindManager* g_TreeWindManager = nullptr;
MemoryPool* g_SpeedTreeLocalWindPool = nullptr;

// A calm wind keeps the current direction.
void SteerTowards(TreeWind& wind, const Vector3f& force)
{
    const float length = Magnitude(force);
    // A force of (0, 3, 4) gives direction (0, 0.6, 0.8) and strength 5. Near length zero the
    // division would yield no usable direction.
    if (std::fabs(length) <= kCalmWindLength)
        wind.SetWindTarget(wind.GetCurrentDirection(), 0.0f);
    else
        wind.SetWindTarget(force / length, length);
}

void CreateTreeWindManager(void*)
{
    g_SpeedTreeLocalWindPool = VORUN_NEW(MemoryPool, kMemTerrain)(
        kMemTerrain, false, "SpeedTreeLocalWind", TreeWindManager::kLocalWindBlockSize, kLocalWindPoolBubbleSize, 16);
    g_TreeWindManager = VORUN_NEW(TreeWindManager, kMemTerrain)();
}

void DestroyTreeWindManager(void*)
{
    VORUN_DELETE(g_TreeWindManager, kMemTerrain);
    VORUN_DELETE(g_SpeedTreeLocalWindPool, kMemTerrain);
}

RegisterRuntimeInitializeAndCleanup g_TreeWindManagerRegistration(&CreateTreeWindManager, &DestroyTreeWindManager, 1);
} // namespace

TreeWindManager::TreeWindManager()
    : m_Trees(MemLabelId(kMemTerrain)), m_LocalWinds(MemLabelId(kMemTerrain)),
      m_GlobalWindTime(std::numeric_limits<float>::quiet_NaN())
{
}

const Vector3f& TreeWindManager::GetGlobalWind()
{
    // NaN differs from every value, so the first call computes. Within Update, m_LastTime is still
    // the previous time: updates at 1, 2 and 2 compute for 0, 1 and 2.
    if (m_LastTime != m_GlobalWindTime)
    {
        // The box does not matter to directional zones.
        m_GlobalWind = ComputeWindForce(GetWindZones(), AABB(Vector3f::zero, Vector3f::zero), WindZone::kDirectional);
        m_GlobalWindTime = m_LastTime;
    }
    return m_GlobalWind;
}

void TreeWindManager::Update(float time)
{
    const Vector3f global = GetGlobalWind();
    for (TreeWindEntry& tree : m_Trees)
    {
        if (!tree.dirty)
        {
            tree.wind.SetTime(time);
            continue;
        }
        SteerTowards(tree.wind, global);
        tree.wind.Advance(true, time);
        // The tree must be flagged again for each update that is to steer it.
        tree.dirty = false;
    }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (!local->dirty)
        {
            local->wind.SetTime(time);
            continue;
        }
        // The winds are added as vectors before steering, so opposing ones can cancel out to calm.
        SteerTowards(local->wind, global + ComputeWindForce(GetWindZones(), local->bounds, WindZone::kSpherical));
        local->wind.Advance(true, time);
        local->dirty = false;
    }
    // Set last, because GetGlobalWind above relies on the previous time.
    m_LastTime = time;
}

TreeWindManager& GetTreeWindManager()
{
    VORUN_ASSERT(g_TreeWindManager != nullptr, "the tree-wind manager exists only while the runtime runs");
    return *g_TreeWindManager;
}

MemoryPool& GetSpeedTreeLocalWindPool()
{
    VORUN_ASSERT(g_SpeedTreeLocalWindPool != nullptr, "the local-wind pool exists only while the runtime runs");
    return *g_SpeedTreeLocalWindPool;
}

void WindUpdate()
{
    if (TimeManager* time = GetTimeManagerIfExists())
        GetTreeWindManager().Update(static_cast<float>(time->GetCurTime()));
}
