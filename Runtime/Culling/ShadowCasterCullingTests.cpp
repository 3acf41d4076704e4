/*
 * Checks caster lists, caster bounds and cascade masks against results worked out by brute force
 * or by hand. The fixture builds one scene of nodes with mixed layers, shadow modes and
 * lightmapping; each parameterised test fills m_Lights, schedules the culling, completes the
 * fences and compares. Lights and nodes reach the jobs as raw pointers, so their vectors must keep
 * their size from scheduling until the fences complete. The cascade mask tests schedule no jobs
 * and use a smaller camera set-up of their own.
 */
#include "Runtime/Culling/ShadowCasterCulling.h"

#include "Runtime/Culling/CullingTestFixture.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Culling/ShadowCasterPlanes.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using CullingTest::TestRenderer;

// A perspective camera at the origin looking down -z (fov 60, near 1, far 1000), shadow
// distance 1000, and 9000 small nodes in list 1 around it.
class ShadowCasterCullingTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        // With parameter 0 the queue stays null, and the culling is called without one.
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Caster Test", "CasterWorker", GetParam());
        CameraCullingSnapshot camera;
        camera.cameraToWorld.SetIdentity();
        camera.worldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
        InvertMatrix4x4General(camera.worldToClip, camera.clipToWorld);
        ExtractProjectionPlanes(camera.worldToClip, camera.frustumPlanes);
        // Both plane sets hold the same planes, so a test may compare against either.
        ExtractProjectionPlanes(camera.worldToClip, camera.shadowFrustumPlanes);
        camera.projectionNear = camera.nearClip = 1.0f;
        camera.projectionFar = camera.farClip = 1000.0f;
        FillShadowCullingParameters(camera, uint64_t(1) << 63, kShadowProjectionCloseFit, 1000.0f, m_CullData);
        CullingTest::SetBoxFrustum(m_Parameters);
        // Layer 6 is hidden from the camera, so nodes with i % 8 == 6 cast for no light.
        m_Parameters.cullingMask = ~(1u << 6);

        m_Renderers[1].SetLightmapIndex(0);
        // More than two minimum-sized jobs (2 * 4096 = 8192), so the list is long enough to be
        // split.
        constexpr int kCount = 9000;
        m_Nodes.resize(kCount);
        m_Bounds.resize(kCount);
        for (int i = 0; i < kCount; ++i)
        {
            // The periods 5, 8 and 4 mix the cases: node 10 is lightmapped, in layer 2, with
            // shadow mode 2.
            m_Nodes[i].renderer = &m_Renderers[i % 5 == 0 ? 1 : 0];
            m_Nodes[i].layer = i % 8;
            m_Nodes[i].flags = uint32_t(i % 4) << kSceneNodeShadowCastingShift;
            // A repeatable scatter: x and y fall in [-40, 40], z in [-120, 20], so some nodes lie
            // behind the camera. The products are 64-bit because 8999 * 1299709 is about 1.17e10.
            const float x = float((int64_t(i) * 7919) % 801) * 0.1f - 40.0f;
            const float y = float((int64_t(i) * 104729) % 801) * 0.1f - 40.0f;
            const float z = float((int64_t(i) * 1299709) % 1401) * 0.1f - 120.0f;
            m_Bounds[i] = AABB(Vector3f(x, y, z), Vector3f(0.1f, 0.1f, 0.1f));
        }
        // The list points into both vectors; resizing either one from here on would leave it
        // dangling.
        m_Parameters.renderers[kRendererListDynamic] = {m_Nodes.data(), m_Bounds.data(), kCount};
    }

    void TearDown() override
    {
        // The index arrays may be freed only after the fences complete, so each test completes
        // them before it ends.
        for (ShadowedLightCulling& light : m_Lights)
            ReleaseShadowCasterOutputs(light);
    }

    void Cull()
    {
        // The default fence means there is no renderer culling to wait for. Every light is
        // scheduled before the first one is waited on.
        ScheduleShadowCasterCulling(m_Lights.data(), m_Lights.data() + m_Lights.size(), m_Parameters, m_CullData,
                                    JobFence(), m_Queue.get());
        for (ShadowedLightCulling& light : m_Lights)
            CompleteFence(light.fence);
    }

    // Valid only after the light's fence is complete. Callers compare with indices collected in
    // ascending order, so the order of the casters is checked as well as the set.
    std::vector<int32_t> Casters(const ShadowedLightCulling& light) const
    {
        const IndexList& list = light.casters[kRendererListDynamic];
        return std::vector<int32_t>(list.indices, list.indices + list.size);
    }

    // The caster test every light shares: casts shadows, layer in both masks, lightmapped ones
    // skipped when the light's shadows are baked.
    bool IsCaster(int i, const ShadowedLightCulling& light) const
    {
        const SceneNode& node = m_Nodes[i];
        const uint32_t mask = m_Parameters.cullingMask & light.lightCullingMask;
        // 0xFFFF is the index of a renderer without a lightmap.
        const bool lightmapped = node.renderer->GetLightmapIndex() != 0xFFFF;
        return GetNodeShadowMode(node) != kNodeCastsNoShadows && ((mask >> node.layer) & 1) != 0 &&
               !(lightmapped && light.bakeCategory != 0);
    }

    std::unique_ptr<JobQueue> m_Queue;
    ShadowCullData m_CullData;
    SceneCullingParameters m_Parameters;
    TestRenderer m_Renderers[2];
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<ShadowedLightCulling> m_Lights;
};

// With no nodes to test, the light has to pass on the very fence it was given, so that waiting on
// the light still waits for the renderer culling.
TEST_P(ShadowCasterCullingTest, AllListsEmptyTakeTheRendererFence)
{
    m_Parameters.renderers[kRendererListDynamic] = RendererCullingList();
    m_Lights.resize(1);
    JobFence rendererFence;
    ScheduleJob(
        rendererFence, [](void*) {}, nullptr, 0);
    ScheduleShadowCasterCulling(m_Lights.data(), m_Lights.data() + 1, m_Parameters, m_CullData, rendererFence,
                                m_Queue.get());
    EXPECT_EQ(m_Lights[0].fence, rendererFence);
    CompleteFence(rendererFence);
    EXPECT_EQ(m_Lights[0].casters[kRendererListDynamic].size, 0);
}

TEST_P(ShadowCasterCullingTest, PointLightCastersAndBounds)
{
    m_Lights.resize(2);
    m_Lights[0].lightType = kCullingLightPoint;
    m_Lights[0].lightPosition = Vector3f(0.0f, 0.0f, -30.0f);
    m_Lights[0].lightRange = 15.0f;
    m_Lights[0].casterBoundsFlag = 1;
    // Copied before Cull, while neither light has a caster list yet.
    m_Lights[1] = m_Lights[0];
    // Layer 2 holds real casters, since i % 8 == 2 means shadow mode 2, so masking it must shorten
    // the list. The bake category below also drops every fifth node, the lightmapped ones.
    m_Lights[1].lightCullingMask = ~(1u << 2);
    m_Lights[1].bakeCategory = 1;
    m_Lights[1].casterBoundsFlag = 0;
    Cull();

    for (const ShadowedLightCulling& light : m_Lights)
    {
        // Inside the camera's frustum the caster planes are the frustum's own.
        ASSERT_EQ(light.cullingParameters.cullingPlaneCount, 6);
        std::vector<int32_t> expected;
        MinMaxAABB expectedBounds;
        for (int i = 0; i < int(m_Nodes.size()); ++i)
        {
            // The sphere test is strict: a box whose squared distance is exactly 15 * 15 = 225 is
            // out.
            if (IsCaster(i, light) && AABBIntersectsPlanes(m_Bounds[i], m_CullData.camera.shadowFrustumPlanes, 6) &&
                SqrDistanceToAABB(light.lightPosition, m_Bounds[i]) < light.lightRange * light.lightRange)
            {
                expected.push_back(i);
                expectedBounds.m_Min = Min(expectedBounds.m_Min, m_Bounds[i].GetMin());
                expectedBounds.m_Max = Max(expectedBounds.m_Max, m_Bounds[i].GetMax());
            }
        }
        // Keeps the comparison from passing on two empty or nearly empty lists.
        ASSERT_GT(expected.size(), 10u);
        EXPECT_EQ(Casters(light), expected);
        if (light.casterBoundsFlag != 0)
        {
            // Compared exactly: minimum and maximum do not depend on how the nodes were divided
            // among jobs.
            EXPECT_EQ(light.casterBounds.m_Min, expectedBounds.m_Min);
            EXPECT_EQ(light.casterBounds.m_Max, expectedBounds.m_Max);
        }
    }
    EXPECT_LT(Casters(m_Lights[1]).size(), Casters(m_Lights[0]).size());
}

TEST_P(ShadowCasterCullingTest, SpotLightKeepsItsCone)
{
    // At (0, 0, -10), turned to look down -z, a 60 degree cone 40 long.
    m_Lights.resize(1);
    ShadowedLightCulling& light = m_Lights[0];
    light.lightType = kCullingLightSpot;
    light.lightPosition = Vector3f(0.0f, 0.0f, -10.0f);
    light.lightDirection = Vector3f(0.0f, 0.0f, -1.0f);
    light.spotAngle = 60.0f;
    light.lightRange = 40.0f;
    // The quaternion is half a turn about y, which takes the forward axis from +z to -z.
    light.worldToLight.SetTRInverse(light.lightPosition, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    // The cone's half width is depth * tan 30. At z = -30 the depth is 20 and the half width 11.5,
    // so x = 8 is in and x = 25 out; at z = -40 it is 17.3, so y = -14 is in. z = -5 is behind the
    // light and z = -55 is 45 away, past the range of 40. Those two lie inside the camera's
    // frustum, so only the light's own frustum can reject them.
    struct Probe
    {
        Vector3f position;
        bool kept;
    } probes[] = {
        {{0.0f, 0.0f, -30.0f}, true},  {{8.0f, 0.0f, -30.0f}, true},   {{0.0f, 0.0f, -5.0f}, false},
        {{0.0f, 0.0f, -55.0f}, false}, {{25.0f, 0.0f, -30.0f}, false}, {{0.0f, -14.0f, -40.0f}, true},
    };
    const int first = 1;
    std::vector<int32_t> expected;
    // The frustum test also takes each renderer's local box through its world matrix.
    TestRenderer renderers[std::size(probes)];
    for (int p = 0; p < int(std::size(probes)); ++p)
    {
        // The probes take nodes 1, 5, 9, 13, 17 and 21, with non-casters between them.
        const int i = first + p * 4;
        Matrix4x4f world;
        world.SetTranslate(probes[p].position);
        renderers[p].SetWorldMatrix(world);
        renderers[p].SetLocalBounds(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f)));
        // The renderers live in this function, so the jobs must finish before it returns; Cull
        // waits for them.
        m_Nodes[i].renderer = &renderers[p];
        m_Nodes[i].flags = 1u << kSceneNodeShadowCastingShift;
        m_Nodes[i].layer = 0;
        // The list's box moves with the renderer, so both describe the same place; its extent
        // stays 0.1.
        m_Bounds[i].m_Center = probes[p].position;
        if (probes[p].kept)
            expected.push_back(i);
    }
    // Cuts the list to 1 + 6 * 4 = 25 nodes, leaving the scattered ones out.
    m_Parameters.renderers[kRendererListDynamic].count = first + int(std::size(probes)) * 4;
    for (int i = 0; i < m_Parameters.renderers[kRendererListDynamic].count; ++i)
    {
        // Node 0 is caught by the first test already, as (0 - 1) % 4 is -1.
        if ((i - first) % 4 != 0 || i < first)
            m_Nodes[i].flags = 0;
    }
    Cull();
    EXPECT_EQ(Casters(light), expected);
}

TEST_P(ShadowCasterCullingTest, DirectionalLightMatchesItsCasterPlanes)
{
    m_Lights.resize(1);
    ShadowedLightCulling& light = m_Lights[0];
    light.lightType = kCullingLightDirectional;
    light.lightDirection = Normalize(Vector3f(0.3f, -1.0f, 0.2f));
    Cull();
    // The expected list uses the planes stored in the light, so this test checks how the jobs
    // apply them, not how they were calculated.
    const SceneCullingParameters& planes = light.cullingParameters;
    ASSERT_GT(planes.cullingPlaneCount, 0);
    std::vector<int32_t> expected;
    for (int i = 0; i < int(m_Nodes.size()); ++i)
    {
        if (IsCaster(i, light) && AABBIntersectsPlanes(m_Bounds[i], planes.cullingPlanes, planes.cullingPlaneCount))
            expected.push_back(i);
    }
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(Casters(light), expected);
}

// 0 runs without a queue, 1 and 3 with that many workers; the results must be the same.
INSTANTIATE_TEST_SUITE_P(Workers, ShadowCasterCullingTest, testing::Values(0, 1, 3));

// A camera at the origin looking down -z, near 1, far and shadow distance 100.
ShadowCullData MakeCascadeCullData()
{
    ShadowCullData cullData;
    CameraCullingSnapshot& camera = cullData.camera;
    camera.worldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    InvertMatrix4x4General(camera.worldToClip, camera.clipToWorld);
    ExtractProjectionPlanes(camera.worldToClip, camera.frustumPlanes);
    ExtractProjectionPlanes(camera.worldToClip, camera.shadowFrustumPlanes);
    camera.projectionNear = camera.nearClip = 1.0f;
    camera.projectionFar = camera.farClip = 100.0f;
    // Fields not set here, such as the range sphere and shadowDistanceOverFar, keep their
    // defaults.
    cullData.shadowDistance = 100.0f;
    return cullData;
}

TEST(CasterCascadeMasks, OneCascade)
{
    const ShadowCullData cullData = MakeCascadeCullData();
    // The light travels down -z; its rotation is half a turn about y.
    const Vector3f direction(0.0f, 0.0f, -1.0f);
    const Vector3f rows[3] = {{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    ShadowCascadeInfo cascade;
    cascade.valid = 1;
    cascade.sphereCenter = Vector3f(0.0f, 0.0f, -50.0f);
    // The sphere spans z from -30 to -70. The caster at z = -80 begins at -79, already past it,
    // and the one at x = 40 comes no nearer than 39 to the axis, outside the radius of 20.
    cascade.sphereRadius = 20.0f;
    const AABB casters[] = {
        AABB(Vector3f(0.0f, 0.0f, -50.0f), Vector3f(1.0f, 1.0f, 1.0f)),
        // Further along the light direction than the sphere reaches.
        AABB(Vector3f(0.0f, 0.0f, -80.0f), Vector3f(1.0f, 1.0f, 1.0f)),
        // Before the sphere: its shadow falls into it.
        AABB(Vector3f(0.0f, 0.0f, -20.0f), Vector3f(1.0f, 1.0f, 1.0f)),
        AABB(Vector3f(40.0f, 0.0f, -50.0f), Vector3f(1.0f, 1.0f, 1.0f)),
    };
    // A start value with many bits set tells the outcomes apart: untouched masks stay 0xABCD,
    // written ones become exactly 0 or 1.
    uint32_t masks[4] = {0xABCD, 0xABCD, 0xABCD, 0xABCD};
    ComputeCasterCascadeMasks(casters, masks, 4, &cascade, 1, rows, direction, cullData, kShadowProjectionCloseFit);
    for (uint32_t mask : masks)
        EXPECT_EQ(mask, 0xABCDu);

    ComputeCasterCascadeMasks(casters, masks, 4, &cascade, 1, rows, direction, cullData, kShadowProjectionStableFit);
    EXPECT_EQ(masks[0], 1u);
    EXPECT_EQ(masks[1], 0u);
    EXPECT_EQ(masks[2], 1u);
    EXPECT_EQ(masks[3], 0u);
}

TEST(CasterCascadeMasks, TwoCascadesSplitByTheirPlanes)
{
    const ShadowCullData cullData = MakeCascadeCullData();
    // Straight down: each cascade is bounded by a vertical plane at its split.
    const Vector3f direction(0.0f, -1.0f, 0.0f);
    const Vector3f rows[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}};
    ShadowCascadeInfo cascades[2];
    // The spheres cover z from 5 to -35 and from -25 to -105, so they overlap around the split at
    // depth 30.
    cascades[0] = {1, Vector3f(0.0f, 0.0f, -15.0f), 20.0f, 1.0f, 30.0f};
    cascades[1] = {1, Vector3f(0.0f, 0.0f, -65.0f), 40.0f, 30.0f, 100.0f};
    const AABB casters[] = {
        AABB(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(0.0f, 0.0f, -60.0f), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(0.0f, 0.0f, -30.0f), Vector3f(1.0f, 1.0f, 1.0f)),
    };
    uint32_t masks[3] = {};
    ComputeCasterCascadeMasks(casters, masks, 3, cascades, 2, rows, direction, cullData, kShadowProjectionCloseFit);
    EXPECT_EQ(masks[0], 1u);
    EXPECT_EQ(masks[1], 2u);
    // This caster runs from z = -29 to -31, across the split, so it needs both bits: 1 | 2 = 3.
    EXPECT_EQ(masks[2], 3u);
}
} // namespace
