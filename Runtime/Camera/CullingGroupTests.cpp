/*
 * Drives culling groups through the process-wide list and checks each sphere's state byte, the
 * order of the list and the job plan. CullingGroupTest makes its groups with MakeGroup, holds them
 * in m_Groups and destroys what is left there in TearDown, so a test that gives a group away has
 * to take it out of m_Groups first. UpdateStates serves where just the bytes matter,
 * CullAndSendEvents where queued destructions or events count too. The last test goes through a
 * real camera's cull and destroys its own group.
 */
#include "Runtime/Camera/CullingGroup.h"

#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Camera/CullingGroupJobs.h"
#include "Runtime/Camera/CullingGroupList.h"
#include "Runtime/Camera/CullingGroupTestSupport.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
constexpr InstanceID kCamera = 5001;
constexpr InstanceID kOtherCamera = 5002;

class CullingGroupTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(GetCullingGroupList(), nullptr) << "made at start-up";
        // Real workers, so that the jobs run on other threads.
        if (GetJobQueue() == nullptr)
        {
            InitializeJobSystem();
            m_OwnsJobSystem = true;
        }
    }
    void TearDown() override
    {
        for (CullingGroup* group : m_Groups)
            CullingGroup::Destroy(group);
        // The groups are still enabled when they are destroyed, so this also checks that
        // destruction takes a group off the list.
        EXPECT_EQ(GetCullingGroupList()->GetCount(), 0u);
        if (m_OwnsJobSystem)
            ShutdownJobSystem();
    }

    // The spheres stay in m_Spheres for the fixture's lifetime. When the outer vector grows, the
    // inner vectors are moved and their buffers keep their addresses, so data() of earlier groups
    // stays valid. The thresholds end with this call.
    CullingGroup& MakeGroup(const std::vector<Vector4f>& spheres, std::vector<float> thresholds = {},
                            InstanceID camera = kCamera)
    {
        m_Spheres.push_back(spheres);
        CullingGroup* group = CullingGroup::Create();
        group->SetSpheres(m_Spheres.back().data(), uint32_t(spheres.size()));
        group->SetThresholds(thresholds.data(), uint32_t(thresholds.size()));
        group->SetTargetCamera(camera);
        group->SetEnabled(true);
        m_Groups.push_back(group);
        return *group;
    }
    static std::vector<int> States(const CullingGroup& group)
    {
        return std::vector<int>(group.GetCurrentStates(), group.GetCurrentStates() + group.GetSphereCount());
    }

    std::vector<std::vector<Vector4f>> m_Spheres;
    std::vector<CullingGroup*> m_Groups;
    bool m_OwnsJobSystem = false;
};

TEST_F(CullingGroupTest, StateBytesCarryVisibilityInBit7AndTheBandBelow)
{
    // Thresholds on |c - ref|^2 - r^2 of 4 and 25, reference at the origin.
    const std::vector<Vector4f> spheres = {
        {0, 0, 0, 1},    // -1: band 0, visible
        {2, 0, 0, 0},    // exactly 4: not beyond it, band 0
        {3, 0, 0, 1},    // 8: band 1
        {6, 0, 0, 0},    // 36: band 2
        {12, 0, 0, 1},   // 2 behind the x plane with radius 1: hidden, band 2
        {10.5f, 0, 0, 1} // half behind: visible, band 2
    };
    struct Case
    {
        bool keepBeyondLastBand;
        std::vector<int> states;
    };
    // A byte is the visible bit or'ed with the band: 0x82 is visible in band 2, 0x02 is hidden in
    // band 2. The fifth sphere is hidden in both cases, since 2 behind the plane is more than its
    // radius of 1.
    const Case cases[] = {
        {true, {0x80, 0x80, 0x81, 0x82, 0x02, 0x82}},
        // The clamp: band 2 with 2 thresholds is never visible.
        {false, {0x80, 0x80, 0x81, 0x02, 0x02, 0x02}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keepBeyondLastBand);
        CullingGroup& group = MakeGroup(spheres, {4.0f, 25.0f});
        group.SetKeepBeyondLastBand(c.keepBeyondLastBand);
        GetCullingGroupList()->UpdateStates(BoxCullingParameters(), kCamera, JobFence());
        EXPECT_EQ(States(group), c.states);
        // Destroyed inside the loop so that the next case culls one group alone; the pop keeps
        // TearDown from destroying it a second time.
        CullingGroup::Destroy(&group);
        m_Groups.pop_back();
    }
}

TEST_F(CullingGroupTest, AnotherCamerasCullKeepsTheBandsAndClearsTheVisibleBits)
{
    CullingGroup& banded = MakeGroup({{0, 0, 0, 1}, {6, 0, 0, 0}, {1, 1, 1, 0}}, {4.0f}, kOtherCamera);
    CullingGroup& plain = MakeGroup({{0, 0, 0, 1}, {1, 0, 0, 1}}, {}, kOtherCamera);
    GetCullingGroupList()->UpdateStates(BoxCullingParameters(), kOtherCamera, JobFence());
    // The second sphere has 36 against the threshold 4, so it is in band 1, and the clamp for the
    // band past the last threshold keeps it invisible even for its own camera. The third has 3 and
    // stays in band 0.
    EXPECT_EQ(States(banded), (std::vector<int>{0x80, 0x01, 0x80}));
    EXPECT_EQ(States(plain), (std::vector<int>{0x80, 0x80}));

    GetCullingGroupList()->CullAndSendEvents(BoxCullingParameters(), kCamera, JobFence());
    EXPECT_EQ(States(banded), (std::vector<int>{0x00, 0x01, 0x00})) << "bands again, no visibility";
    EXPECT_EQ(States(plain), (std::vector<int>{0x00, 0x00})) << "work 0: the visible bits are cleared";
    EXPECT_EQ(plain.GetPreviousStates()[0], 0x00) << "no events for a group of another camera";
    // The current byte is 0x01 by now, so a previous byte of 0x00 shows that no event pass has
    // taken the new state over.
    EXPECT_EQ(banded.GetPreviousStates()[1], 0x00);
}

TEST_F(CullingGroupTest, SpheresAreCutIntoEqualJobsAcrossGroups)
{
    EXPECT_EQ(ComputeJobCount(300, 256, 4), 2) << "min(ceil(300 / 256), 2 x 4 + 2, 16)";
    std::vector<CullingGroupJobGroup> one(1);
    one[0].sphereCount = 300;
    CullingGroupJobPlan plan;
    PlanCullingGroupJobs(one.data(), 1, 2, plan);
    ASSERT_EQ(plan.jobCount, 2);
    EXPECT_EQ(plan.spheresPerJob, 150u);
    ASSERT_EQ(plan.subRanges.size(), 2u);
    EXPECT_EQ(plan.subRanges[1].first, 150u);
    EXPECT_EQ(plan.subRanges[1].count, 150u);

    // 100, 250 and 50 spheres in 2 jobs of 200: the middle group straddles the cut.
    std::vector<CullingGroupJobGroup> three(3);
    three[0].sphereCount = 100;
    three[1].sphereCount = 250;
    three[2].sphereCount = 50;
    PlanCullingGroupJobs(three.data(), 3, 2, plan);
    ASSERT_EQ(plan.jobCount, 2);
    struct Expected
    {
        uint32_t group, first, count;
    };
    // Job 0 takes all 100 of group 0 and the first 100 of group 1; job 1 takes the other 150 of
    // group 1 and the 50 of group 2.
    const Expected expected[] = {{0, 0, 100}, {1, 0, 100}, {1, 100, 150}, {2, 0, 50}};
    ASSERT_EQ(plan.subRanges.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(plan.subRanges[i].group, expected[i].group) << i;
        EXPECT_EQ(plan.subRanges[i].first, expected[i].first) << i;
        EXPECT_EQ(plan.subRanges[i].count, expected[i].count) << i;
    }
    // Job j owns the sub-ranges from jobStarts[j] up to jobStarts[j + 1], so the entry after the
    // last job is the total, 4.
    EXPECT_EQ(plan.jobStarts[1], 2u);
    EXPECT_EQ(plan.jobStarts[2], 4u);
}

TEST_F(CullingGroupTest, ThreeHundredSpheresOnFourWorkersGetTheirStates)
{
    std::vector<Vector4f> spheres;
    for (int i = 0; i < 300; ++i)
        spheres.push_back(Vector4f(float(i % 30) - 15.0f, 0.0f, 0.0f, 0.25f));
    CullingGroup& group = MakeGroup(spheres, {9.0f});
    GetCullingGroupList()->UpdateStates(BoxCullingParameters(), kCamera, JobFence(), 4);
    for (int i = 0; i < 300; ++i)
    {
        const float x = float(i % 30) - 15.0f;
        const bool visible = x - 10.0f <= 0.25f && x >= -10.25f;
        const int band = x * x - 0.0625f > 9.0f ? 1 : 0;
        // Band 1 lies past the only threshold, so it is never visible. x = 3 gives 8.9375 and
        // 0x80; x = 4 gives 15.9375 and 0x01 although it is inside the box.
        ASSERT_EQ(int(group.GetCurrentStates()[i]), (visible && band == 0 ? 0x80 : 0) | band) << i;
    }
}

TEST_F(CullingGroupTest, EnablingListsAndRemovalMovesTheLastGroupIn)
{
    CullingGroup& a = MakeGroup({});
    CullingGroup& b = MakeGroup({});
    CullingGroup& c = MakeGroup({});
    EXPECT_EQ(c.GetListIndex(), 2);
    // Removing slot 0 of a, b, c moves c from slot 2 into it and leaves b at 1, so the list order
    // is not the order of enabling.
    a.SetEnabled(false);
    EXPECT_EQ(a.GetListIndex(), -1);
    EXPECT_EQ(GetCullingGroupList()->GetGroup(0), &c);
    EXPECT_EQ(c.GetListIndex(), 0);
    EXPECT_EQ(b.GetListIndex(), 1);
    a.SetEnabled(false);
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 2u) << "already off: nothing happens";
    c.SetEnabled(true);
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 2u);
}

TEST_F(CullingGroupTest, AGroupQueuedFromAnotherThreadIsDestroyedOnTheMainThreadBeforeTheNextCull)
{
    CullingGroup& group = MakeGroup({{0, 0, 0, 1}});
    // The queue owns the group from here on; left in m_Groups, it would be destroyed again by
    // TearDown.
    m_Groups.clear();
    std::thread finaliser([&group] { CullingGroup::QueueDestruction(&group); });
    // The join makes sure the group is queued before the main thread looks at the list and culls.
    finaliser.join();
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 1u) << "the finaliser's thread leaves the list alone";
    GetCullingGroupList()->CullAndSendEvents(BoxCullingParameters(), kCamera, JobFence());
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 0u);
}

using CullingGroupCameraTest = CameraSceneTest;

TEST_F(CullingGroupCameraTest, ACameraCullUpdatesTheGroupsThatTargetIt)
{
    Camera& camera = MakeCamera();
    const Vector4f spheres[] = {{0, 0, 10, 1}, {0, 0, -10, 1}};
    CullingGroup* group = CullingGroup::Create();
    group->SetSpheres(spheres, 2);
    group->SetTargetCamera(camera.GetInstanceID());
    group->SetEnabled(true);
    CullResults results;
    Camera::Cull(camera, results, 0);
    EXPECT_EQ(group->GetCurrentStates()[0], 0x80) << "in front of the camera";
    EXPECT_EQ(group->GetCurrentStates()[1], 0x00) << "behind it";
    // The previous byte matches the current one after the event pass, so the camera's cull ran the
    // events as well as the state jobs.
    EXPECT_EQ(group->GetPreviousStates()[0], 0x80) << "reported";
    CullingGroup::Destroy(group);
}
} // namespace
