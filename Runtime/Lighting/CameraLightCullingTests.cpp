/*
 * Checks how camera lights are classified, culled and grouped into visible-light records.
 * Hand-built light data goes straight into the bake-category and directional functions, or through
 * Gather into ScheduleLightCullingJobs, whose fence must complete before the output is read or
 * passed to BuildVisibleLightGroups. Reference counts are tested too: a record holds its own
 * reference, and ReleaseVisibleLights gives it back. The last test runs ScheduleLightCulling with
 * a callback in a global list, which it must remove again before it ends.
 */
#include "Runtime/Lighting/CameraLightCulling.h"

#include "Runtime/Culling/CullResults.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
LightCullingParameters MakeParameters() { return LightTestSupport::MakeCameraParameters(); }

using LightTestSupport::MakeLightData;

// Adds a gathered spot or point light (the list takes the reference).
void Gather(GatheredLights& lights, SharedLightData* light)
{
    const Vector3f p = light->m_LocalToWorld.GetPosition();
    // A spot's sphere is centred on its apex and must reach the rim of the cone's flat base, which
    // lies further away than the range. Range 5 with a 60 degree angle gives 5 / cos(30) = 5.77.
    const float radius = light->m_Type == kLightSpot
                             ? light->m_Range / std::cos(light->m_SpotAngle * 0.5f * 3.14159265f / 180.0f)
                             : light->m_Range;
    // The three arrays are parallel: entry i of each belongs to the same light, so they must be
    // pushed together.
    lights.lights.push_back(light);
    lights.spheres.push_back(Vector4f(p.x, p.y, p.z, radius));
    lights.shadowBytes.push_back(0);
}

TEST(LightBakeCategory, AreaMixedAndBaked)
{
    SharedLightData light(kMemDefault);
    EXPECT_EQ(GetLightBakeCategory(light), 0);
    light.m_BakingOutput.isBaked = true;
    light.m_BakingOutput.lightmapBakeMode = {kLightmapBakeMixed, 1};
    EXPECT_EQ(GetLightBakeCategory(light), 1);
    light.m_BakingOutput.lightmapBakeMode = {kLightmapBakeMixed, 2};
    EXPECT_EQ(GetLightBakeCategory(light), 0);
    light.m_BakingOutput.lightmapBakeMode = {kLightmapBakeBaked, 0};
    EXPECT_EQ(GetLightBakeCategory(light), 2);
    EXPECT_FALSE(IsLightActiveForCamera(light, ~0u));
    // The bake mode is still kLightmapBakeBaked here, so this shows that the mode has no effect
    // until isBaked is set.
    light.m_BakingOutput.isBaked = false;
    EXPECT_EQ(GetLightBakeCategory(light), 0);
    light.m_Type = kLightArea;
    EXPECT_EQ(GetLightBakeCategory(light), 2);
}

TEST(DirectionalVisibleLights, MainLightAndFlags)
{
    std::vector<SharedLightData*> lights;
    for (int i = 0; i < 3; ++i)
        lights.push_back(MakeLightData(kLightDirectional, Vector3f(0, 0, 0), 1.0f));
    // Equal importance: the first wins; a brighter one of render mode 2 is never the main light.
    lights[2]->m_Intensity = 4.0f;
    lights[2]->m_RenderMode = 2;
    lights[1]->m_Shadows.m_Type = 1;
    lights[1]->m_Intensity = 1.0f / 16.0f;
    lights[0]->m_BakingOutput.lightmapBakeMode = {kLightmapBakeMixed, 2};
    {
        VisibleLights visible;
        AddDirectionalVisibleLights(lights.data(), 3, visible);
        ASSERT_EQ(visible.lights.size(), 3u);
        EXPECT_EQ(visible.mainLightFlag, 1);
        EXPECT_EQ(visible.lights[0].light, lights[0]);
        EXPECT_EQ(visible.lights[1].light, lights[1]);
        EXPECT_EQ(visible.counts[kVisibleDirectionalLights], 3);
        EXPECT_TRUE(visible.directionalShadows);
        EXPECT_TRUE(visible.directionalMixed);
        EXPECT_EQ(visible.lights[0].screenRects[1], Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(visible.lights[0].shadowIndex, -1);
        // One reference belongs to the test and one to the record. ReleaseVisibleLights drops the
        // second, which the loop at the end confirms by expecting 1.
        EXPECT_EQ(lights[0]->GetRefCount(), 2);
        ReleaseVisibleLights(visible);
    }
    {
        VisibleLights visible;
        AddDirectionalVisibleLights(&lights[2], 1, visible);
        EXPECT_EQ(visible.mainLightFlag, 0);
        EXPECT_EQ(visible.lights.size(), 1u);
        ReleaseVisibleLights(visible);
    }
    for (SharedLightData* light : lights)
    {
        EXPECT_EQ(light->GetRefCount(), 1);
        light->Release();
    }
}

// The parameter is the number of worker threads. With 0 the queue stays null and the jobs are
// scheduled without one; the same expectations have to hold either way.
class LightCullingJobsTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Light Culling Test", "LightWorker", GetParam());
    }
    std::unique_ptr<JobQueue> m_Queue;
};

TEST_P(LightCullingJobsTest, FadeBandBehindThePlanes)
{
    LightCullingParameters parameters = MakeParameters();
    // Two planes: x >= -10 and y >= -10.
    parameters.cullingPlanes[0] = Plane(1.0f, 0.0f, 0.0f, 10.0f);
    parameters.cullingPlanes[1] = Plane(0.0f, 1.0f, 0.0f, 10.0f);
    parameters.cullingPlaneCount = 2;
    const float r = 2.0f;
    GatheredLights lights;
    // With r = 2, light 0 sits at x = -13, which is 3 units or 1.5r behind the first plane. That
    // is halfway between r and 2r, where a fade of 0.5 is expected. Light 1, at exactly 2r,
    // appears in neither list.
    Gather(lights, MakeLightData(kLightPoint, Vector3f(-10.0f - 1.5f * r, 0.0f, -20.0f), r));
    Gather(lights, MakeLightData(kLightPoint, Vector3f(-10.0f - 2.0f * r, 0.0f, -20.0f), r));
    // Light 2 is 3r behind the first plane but only 0.5r behind the second, and is expected in the
    // visible list.
    Gather(lights, MakeLightData(kLightPoint, Vector3f(-10.0f - 3.0f * r, -10.0f - 0.5f * r, -20.0f), r));
    Gather(lights, MakeLightData(kLightPoint, Vector3f(0.0f, 0.0f, -20.0f), r));
    // Many more, so that several jobs share the work.
    for (int i = 0; i < 60; ++i)
        Gather(lights, MakeLightData(kLightPoint, Vector3f(float(i), 0.0f, -30.0f), r));

    LightCullingOutput output;
    JobFence fence;
    ScheduleLightCullingJobs(fence, JobFence(), parameters, lights, output, m_Queue.get());
    CompleteFence(fence);
    ASSERT_EQ(output.fading.size(), 1u);
    EXPECT_EQ(output.fading[0], 0);
    EXPECT_FLOAT_EQ(output.fades[0], 0.5f);
    ASSERT_EQ(output.visible.size(), 62u);
    EXPECT_EQ(output.visible[0], 2);
    EXPECT_EQ(output.visible[1], 3);
    // Jobs may finish in a varying order, so strictly rising indices show that their results are
    // joined in gather order and that no light is listed twice.
    for (size_t i = 1; i < output.visible.size(); ++i)
        EXPECT_LT(output.visible[i - 1], output.visible[i]);
    EXPECT_EQ(output.eyeMasks[3], 1);
}

TEST_P(LightCullingJobsTest, SpotPyramidBehindTheCameraIsOffScreen)
{
    const LightCullingParameters parameters = MakeParameters();
    GatheredLights lights;
    // At z = 2, pointing +z (away from the view): its culling sphere reaches past the near plane.
    SharedLightData* spot = MakeLightData(kLightSpot, Vector3f(0.0f, 0.0f, 2.0f), 5.0f);
    // Range 5 takes the sphere at least to z = -3, so a sphere test alone keeps the spot, while
    // its cone stays at z >= 2, behind the camera.
    Gather(lights, spot);
    SharedLightData* point = MakeLightData(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f), 3.0f);
    Gather(lights, point);

    LightCullingOutput output;
    JobFence fence;
    ScheduleLightCullingJobs(fence, JobFence(), parameters, lights, output, m_Queue.get());
    CompleteFence(fence);
    ASSERT_EQ(output.visible.size(), 2u);
    // The spot stays in the visible list; the zero eye mask and the empty rectangle are what mark
    // it as off screen.
    EXPECT_EQ(output.eyeMasks[0], 0);
    EXPECT_EQ(output.rects[0], Rectf(0.0f, 0.0f, 0.0f, 0.0f));

    VisibleLights visible;
    // Grouping changes the order: the spot was gathered first, but off-screen spots come after
    // on-screen points, so the point light becomes record 0.
    BuildVisibleLightGroups(parameters, lights, output, visible);
    EXPECT_EQ(visible.counts[kVisibleSpotLights], 0);
    EXPECT_EQ(visible.counts[kVisiblePointLights], 1);
    EXPECT_EQ(visible.counts[kOffScreenSpotLights], 1);
    ASSERT_EQ(visible.lights.size(), 2u);
    const VisibleLight& pointRecord = visible.lights[0];
    EXPECT_EQ(pointRecord.inView, 1);
    EXPECT_GT(pointRecord.screenRects[0].width, 0.0f);
    EXPECT_EQ(pointRecord.positionAndRange, Vector4f(0.0f, 0.0f, -10.0f, 3.0f));
    EXPECT_FALSE(pointRecord.crossesNearPlane);
    const VisibleLight& spotRecord = visible.lights[1];
    EXPECT_EQ(spotRecord.offScreen, 1);
    EXPECT_EQ(spotRecord.inView, 0);
    EXPECT_FLOAT_EQ(spotRecord.fade, 1.0f);
    EXPECT_EQ(spotRecord.screenRects[0], Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    ReleaseVisibleLights(visible);
}

INSTANTIATE_TEST_SUITE_P(Workers, LightCullingJobsTest, testing::Values(0, 1, 3));
} // namespace

namespace
{
// Holds what the callback saw and the light it adds. The callback's signature has no user
// argument, so this has to travel through a global.
struct ExtraLightVisit
{
    std::vector<int32_t> kinds;
    SharedLightData* point = nullptr;
};
ExtraLightVisit g_ExtraVisit;

void AddExtraPointLight(int32_t kind, const LightCullingParameters&, CullResults&, dynamic_array<VisibleLight>& records,
                        int32_t& count)
{
    g_ExtraVisit.kinds.push_back(kind);
    if (kind != kLightPoint)
        return;
    // The record needs a reference of its own, because releasing the visible lights drops one per
    // record.
    g_ExtraVisit.point->Retain();
    VisibleLight& record = records.emplace_back();
    record.light = g_ExtraVisit.point;
    record.inView = 1;
    ++count;
}

CallbackListStorage& ExtraLightList()
{
    return GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest];
}

TEST(ExtraLightCallbacks, ListSixtyForcesLightCullingWithoutLightsAndAddsItsRecords)
{
    ASSERT_EQ(GetLightRegistry() == nullptr || GetLightRegistry()->GetLightCount() == 0, true);
    {
        // No lights and an empty list: nothing.
        CullResults results;
        ScheduleLightCulling(results);
        EXPECT_TRUE(results.visibleLights.lights.empty());
        EXPECT_TRUE(results.visibleLightIndices.empty());
    }
    // Starts with an empty kinds list, so a repeated run in the same process sees only its own
    // calls.
    g_ExtraVisit = ExtraLightVisit{};
    g_ExtraVisit.point = MakeLightData(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f), 3.0f);
    ASSERT_TRUE(RegisterCallback(ExtraLightList(), &AddExtraPointLight));
    {
        CullResults results;
        ScheduleLightCulling(results);
        EXPECT_EQ(g_ExtraVisit.kinds, (std::vector<int32_t>{kLightSpot, kLightPoint}));
        ASSERT_EQ(results.visibleLights.lights.size(), 1u);
        EXPECT_EQ(results.visibleLights.lights[0].light, g_ExtraVisit.point);
        EXPECT_EQ(results.visibleLights.counts[kVisiblePointLights], 1);
        EXPECT_EQ(results.visibleLights.counts[kVisibleSpotLights], 0);
        EXPECT_EQ(std::vector<int32_t>(results.visibleLightIndices.begin(), results.visibleLightIndices.end()),
                  std::vector<int32_t>{0});
        // The callback's reference went with its record; the copy holds one.
        EXPECT_EQ(g_ExtraVisit.point->GetRefCount(), 2);
        ReleaseVisibleLights(results.visibleLights);
    }
    // The list outlives this test. Left registered, the callback would run in later culling and
    // retain a light that is already released.
    UnregisterCallback(ExtraLightList(), &AddExtraPointLight);
    EXPECT_EQ(g_ExtraVisit.point->GetRefCount(), 1);
    g_ExtraVisit.point->Release();
}
} // namespace
