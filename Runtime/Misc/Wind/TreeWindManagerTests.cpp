/*
 * Updates trees and local winds under chosen wind zones and checks which are steered and which
 * only get the time. The fixture has a manager of its own but takes its local winds from the
 * process's pool, so it must give them back. Several tests update more than once, because the
 * global wind is cached for the time of the previous update. The last test goes through WindUpdate
 * and the process's manager instead.
 */
#include "Runtime/Misc/Wind/TreeWindManager.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/Wind/WindTestZones.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
// Sine and cosine of the half angle, 45 degrees, are both about 0.7071; the turn takes (0, 0, 1)
// to (1, 0, 0).
const Quaternionf kQuarterTurnAboutY(0.0f, 0.70710677f, 0.0f, 0.70710677f);

class TreeWindManagerTest : public testing::Test
{
  protected:
    ~TreeWindManagerTest() override
    {
        m_Manager.GetTrees().clear();
        for (SpeedTreeLocalWind* local : m_Manager.GetLocalWinds())
        {
            // The records were built by placement new, so each is destroyed by hand before its
            // block goes back to the pool.
            local->~SpeedTreeLocalWind();
            GetSpeedTreeLocalWindPool().Deallocate(local);
        }
    }

    // The array may move its entries: use Tree(index) afterwards.
    void AddTree(bool dirty) { m_Manager.GetTrees().push_back(TreeWindEntry{TreeWind(), dirty}); }
    TreeWindEntry& Tree(size_t index) { return m_Manager.GetTrees()[index]; }

    // The returned reference survives growth of the array, which holds only pointers to the
    // records.
    SpeedTreeLocalWind& AddLocalWind(const AABB& bounds, bool dirty)
    {
        SpeedTreeLocalWind* local =
            new (GetSpeedTreeLocalWindPool().Allocate()) SpeedTreeLocalWind{bounds, TreeWind(), dirty};
        m_Manager.GetLocalWinds().push_back(local);
        return *local;
    }

    TreeWindManager m_Manager;
    WindTestZones m_Zones{GetWindZones()};
};
} // namespace

TEST_F(TreeWindManagerTest, WithoutZonesADirtyTreeKeepsItsDirectionWithStrengthZero)
{
    AddTree(true);
    Tree(0).wind.SetWindTarget(Vector3f(0.0f, 1.0f, 0.0f), 5.0f);
    m_Manager.Update(1.0f);
    // The update has just recorded time 1, so this call computes the wind anew instead of
    // returning the value for time 0.
    EXPECT_EQ(m_Manager.GetGlobalWind(), Vector3f::zero);
    EXPECT_EQ(Tree(0).wind.GetTargetDirection(), Tree(0).wind.GetCurrentDirection());
    EXPECT_EQ(Tree(0).wind.GetTargetStrength(), 0.0f);
    EXPECT_EQ(Tree(0).wind.GetLastTime(), 1.0);
    EXPECT_TRUE(Tree(0).wind.IsEnabled());
    EXPECT_FALSE(Tree(0).dirty);
}

TEST_F(TreeWindManagerTest, ADirtyTreeIsSteeredByTheDirectionalZonesAndTheOthersOnlyRecordTheTime)
{
    m_Zones.Add(WindZone::kDirectional, Vector3f::zero, kQuarterTurnAboutY, 2.0f);
    // The global wind follows the previous update's time: it is seen from the second update on.
    m_Manager.Update(0.5f);
    AddTree(true);
    AddTree(false);
    // A target set by hand shows whether the update leaves it alone.
    Tree(1).wind.SetWindTarget(Vector3f(0.0f, 0.0f, 1.0f), 7.0f);
    m_Manager.Update(1.0f);
    EXPECT_TRUE(CompareApproximately(Tree(0).wind.GetTargetDirection(), Vector3f(1.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(Tree(0).wind.GetTargetStrength(), 2.0f);
    EXPECT_FALSE(Tree(0).dirty);
    EXPECT_EQ(Tree(1).wind.GetTargetStrength(), 7.0f) << "not steered";
    EXPECT_EQ(Tree(1).wind.GetLastTime(), 1.0);
    // IsEnabled tells the two paths apart: Advance with true turns it on, SetTime does not.
    EXPECT_FALSE(Tree(1).wind.IsEnabled()) << "only the time is recorded";
}

TEST_F(TreeWindManagerTest, LocalWindsAddTheSphericalZonesThatReachTheirBounds)
{
    m_Zones.Add(WindZone::kDirectional, Vector3f::zero, Quaternionf::identity, 1.0f);
    m_Zones.Add(WindZone::kSpherical, Vector3f(0.0f, -3.0f, 0.0f), Quaternionf::identity, 3.0f, 10.0f);
    // Both zones must exist by now: this update computes the global wind for time 0, and the
    // update at 2 still finds 0 as the last time and uses the cached value.
    m_Manager.Update(0.0f);
    SpeedTreeLocalWind& near = AddLocalWind(AABB(Vector3f::zero, Vector3f(1.0f, 2.0f, 1.0f)), true);
    SpeedTreeLocalWind& far = AddLocalWind(AABB(Vector3f(0.0f, 0.0f, 100.0f), Vector3f::one), true);
    SpeedTreeLocalWind& idle = AddLocalWind(AABB(Vector3f::zero, Vector3f::one), false);
    m_Manager.Update(2.0f);
    // (0, 0, 1) x 1 plus (0, 1, 0) x 3 towards the raised centre.
    EXPECT_TRUE(CompareApproximately(near.wind.GetTargetDirection() * near.wind.GetTargetStrength(),
                                     Vector3f(0.0f, 3.0f, 1.0f)));
    // The bounds lie 100 units away, out of the spherical zone's reach, so only the directional
    // wind is left.
    EXPECT_TRUE(CompareApproximately(far.wind.GetTargetDirection(), Vector3f(0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(far.wind.GetTargetStrength(), 1.0f);
    EXPECT_FALSE(near.dirty);
    EXPECT_EQ(idle.wind.GetTargetStrength(), 0.0f);
    EXPECT_EQ(idle.wind.GetLastTime(), 2.0);
    EXPECT_FALSE(idle.wind.IsEnabled()) << "only the time is recorded";
}

TEST_F(TreeWindManagerTest, TheGlobalWindIsRecomputedOnceForEachNewTime)
{
    AddTree(true);
    // The first update computes for the initial time 0, the second for time 1.
    m_Manager.Update(1.0f);
    m_Manager.Update(1.0f);
    // Computed for time 1 by now: a zone added later is not seen while the time stays.
    m_Zones.Add(WindZone::kDirectional, Vector3f::zero, Quaternionf::identity, 2.0f);
    struct Step
    {
        float time;
        float strength;
    };
    // The cache follows the previous update's time, so the new time is seen one update late.
    for (const Step& step : {Step{1.0f, 0.0f}, Step{2.0f, 0.0f}, Step{2.0f, 2.0f}})
    {
        // Each update clears the flag, so it is set again for every step. The last recorded time
        // is 1, 1 and 2 at the start of the three steps, so only the third recomputes and sees the
        // zone.
        Tree(0).dirty = true;
        m_Manager.Update(step.time);
        EXPECT_FLOAT_EQ(Tree(0).wind.GetTargetStrength(), step.strength) << step.time;
    }
}

TEST_F(TreeWindManagerTest, WindUpdateRunsAtTheVisibleGameTime)
{
    GetTreeWindManager().GetTrees().push_back(TreeWindEntry{TreeWind(), false});
    WindUpdate();
    // A new TreeWind reports -1 until it is given a time.
    EXPECT_EQ(GetTreeWindManager().GetTrees()[0].wind.GetLastTime(), -1.0) << "no time manager, no update";
    TimeManager& time =
        *static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassType(), TimeManager::GetClassType(),
                                                   kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, &time);
    time.Update();
    time.Update();
    WindUpdate();
    // WindUpdate narrows the time to float, so the expected value takes the same way; a double
    // such as 0.1 would differ from its float.
    EXPECT_EQ(GetTreeWindManager().GetTrees()[0].wind.GetLastTime(),
              static_cast<double>(static_cast<float>(time.GetCurTime())));
    // Taken out of the context before it is destroyed, so that no later lookup returns a dangling
    // pointer.
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(&time);
    // This manager outlives the test, so the entry must not stay behind for others.
    GetTreeWindManager().GetTrees().clear();
}
