/*
 * Runs PrepareShadowMap on lights and casters made by the fixture and checks the header that comes
 * back, or that none does. Prepare completes the set-up job and keeps each header, so that
 * TearDown can release them all. The callback test records what it is shown in a global, because
 * the registered functions take no argument for state of their own.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"

#include "Runtime/Camera/RenderLoops/ShadowMapTestFixture.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const MinMaxAABB kReceivers(Vector3f(-5.0f, -1.0f, -5.0f), Vector3f(5.0f, 1.0f, 5.0f));
const AABB kCasterBox(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));

struct SeenCasters
{
    std::vector<int32_t> afterCulling;
    std::vector<const BaseRenderer*> prepared;
    int32_t cameraType = 0;
};
SeenCasters g_SeenCasters;

void RecordAfterCulling(const CullingVisibleLists& lists)
{
    // Only list 0 is recorded, the one in which the test expects its two casters.
    for (uint32_t i = 0; i < lists.counts[0]; ++i)
        g_SeenCasters.afterCulling.push_back(lists.indices[0][i]);
}

void RecordPreparedCasters(BaseRenderer* const* renderers, int32_t count, const CameraRenderData& camera)
{
    // Appends, so that several calls for one light would add up instead of replacing each other.
    g_SeenCasters.prepared.insert(g_SeenCasters.prepared.end(), renderers, renderers + count);
    g_SeenCasters.cameraType = camera.cameraType;
}

class ShadowMapPreparationTest : public ShadowMapTest
{
  protected:
    // The prepared header with its set-up job complete; null when none was made.
    ShadowMapJobHeader* Prepare(const VisibleLight& light, const MinMaxAABB& receivers = kReceivers)
    {
        ShadowMapJobHeader* header = PrepareShadowMap(Results(), light, receivers);
        if (header != nullptr)
        {
            // Tests read the header directly, which is allowed only after the set-up job has
            // stopped writing it.
            CompleteFence(header->setupJobFence);
            m_Headers.push_back(header);
        }
        return header;
    }
    void TearDown() override
    {
        // The headers go before the fixture's own clean-up because each still holds a reference to
        // its light.
        for (ShadowMapJobHeader* header : m_Headers)
            header->Release();
        ShadowMapTest::TearDown();
    }
    std::vector<ShadowMapJobHeader*> m_Headers;
};

// Each block breaks one condition while the others hold, so a null result can be traced to that
// condition.
TEST_F(ShadowMapPreparationTest, GivesNoShadowMapWithoutReceiversCastersRecordOrCubeFormat)
{
    LogCapture log;
    Shader& shader = CasterShader();
    const VisibleLight directional = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
    AddCaster(directional, kCasterBox, {Slot(shader)});
    EXPECT_EQ(Prepare(directional, MinMaxAABB()), nullptr);
    // The minimum is finite here, so only the check of the maximum against -infinity can find this
    // box empty.
    MinMaxAABB emptyMax(Vector3f(0.0f, 0.0f, 0.0f), -Vector3f::infinityVec);
    EXPECT_EQ(Prepare(directional, emptyMax), nullptr);

    const VisibleLight noCasters = MakeLight(kLightSpot, Vector3f(0.0f, 3.0f, 0.0f), kPointingDown);
    EXPECT_EQ(Prepare(noCasters), nullptr);

    VisibleLight noRecord = directional;
    // The light and its caster stay those of the first block; only the record index changes.
    noRecord.shadowIndex = -1;
    EXPECT_EQ(Prepare(noRecord), nullptr);

    const VisibleLight point = MakeLight(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), Quaternionf::identity);
    AddCaster(point, kCasterBox, {Slot(shader)});
    // The same point light is refused without cube rendering and accepted once it is back, so the
    // refusal comes from the format and not from the casters.
    GetGraphicsCaps().hasRenderToCubemap = false;
    EXPECT_EQ(Prepare(point), nullptr);
    GetGraphicsCaps().hasRenderToCubemap = true;
    EXPECT_NE(Prepare(point), nullptr);
    // A light without a shadow map is an ordinary outcome, so none of the refusals may log.
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(ShadowMapPreparationTest, DirectionalMapTakesSizeSplitsAndSettings)
{
    struct Case
    {
        int32_t cascades;
        int32_t height;
        float distances[5];
    };
    const float nearClip = 0.3f;
    const float span = 40.0f - nearClip;
    // The span is 39.7, so four cascades end at 0.3 + 3.97 = 4.27, then 10.225, 20.15 and 40.
    // Slots past the last cascade each grow by 1%: with two cascades the last two are 40.4 and
    // 40.804. Two cascades also halve the height.
    const Case cases[] = {
        {4, 1024, {nearClip, nearClip + span * 0.1f, nearClip + span * 0.25f, nearClip + span * 0.5f, 40.0f}},
        {2, 512, {nearClip, nearClip + span * 0.25f, 40.0f, 40.0f * 1.01f, 40.0f * 1.01f * 1.01f}},
        {1, 1024, {nearClip, 40.0f, 40.0f * 1.01f, 40.0f * 1.01f * 1.01f, 40.0f * 1.01f * 1.01f * 1.01f}},
    };
    Shader& shader = CasterShader();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cascades);
        // The quality level is changed before Prepare, which reads the cascade count anew for
        // every header.
        Level().shadowCascades = c.cascades;
        const VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
        // 3 is the finest setting and becomes the resolution level 0 expected below.
        light.light->m_Shadows.m_Resolution = 3;
        AddCaster(light, kCasterBox, {Slot(shader)});
        const ShadowMapJobHeader* header = Prepare(light);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->width, 1024);
        EXPECT_EQ(header->height, c.height);
        EXPECT_EQ(header->cascadeCount, c.cascades);
        EXPECT_FALSE(header->isCube);
        EXPECT_EQ(header->colorFormat, 3);
        EXPECT_EQ(header->depthFormat, 1);
        EXPECT_EQ(header->resolutionLevel, 0);
        EXPECT_EQ(header->nodes.GetNodeCount(), 1u);
        EXPECT_TRUE(header->screenSpaceCascades);
        EXPECT_EQ(header->qualityShadows, 2);
        EXPECT_FLOAT_EQ(header->nearPlaneOffset, 2.0f);
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_NEAR(header->splitDistances[k], c.distances[k], 1e-3f) << k;
        // One reference was there before the call, and the header's constructor took the second.
        EXPECT_EQ(header->light->GetRefCount(), 2);
    }
}

TEST_F(ShadowMapPreparationTest, LocalLightsTakeOneSplitTheirFormatAndTheTierDepthFormat)
{
    // With this preference both local lights would get depth format 2; it is checked on the spot
    // light.
    Tier().prefer32BitShadowMaps = true;
    Shader& shader = CasterShader();
    const VisibleLight spot = MakeLight(kLightSpot, Vector3f(0.0f, 3.0f, 0.0f), kPointingDown);
    // A custom size need not be a power of two: 1000 is expected to become 1024.
    spot.light->m_Shadows.m_CustomResolution = 1000;
    AddCaster(spot, kCasterBox, {Slot(shader)});
    const ShadowMapJobHeader* spotHeader = Prepare(spot);
    ASSERT_NE(spotHeader, nullptr);
    EXPECT_EQ(spotHeader->width, 1024);
    EXPECT_EQ(spotHeader->height, 1024);
    EXPECT_EQ(spotHeader->cascadeCount, 1);
    EXPECT_EQ(spotHeader->depthFormat, 2);

    GetGraphicsCaps().hasNativeCubeShadowMap = false;
    const VisibleLight point = MakeLight(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), Quaternionf::identity);
    // A very small custom size is raised: 5 is expected to become 16.
    point.light->m_Shadows.m_CustomResolution = 5;
    AddCaster(point, kCasterBox, {Slot(shader)});
    const ShadowMapJobHeader* pointHeader = Prepare(point);
    ASSERT_NE(pointHeader, nullptr);
    EXPECT_TRUE(pointHeader->isCube);
    EXPECT_EQ(pointHeader->width, 16);
    EXPECT_EQ(pointHeader->colorFormat, 14);
}
TEST_F(ShadowMapPreparationTest, ALightsVisibleCastersCountAsSeenAndGoToTheirKindsPreparation)
{
    Shader& shader = CasterShader();
    const VisibleLight spot = MakeLight(kLightSpot, Vector3f(0.0f, 3.0f, 0.0f), kPointingDown);
    AddCaster(spot, kCasterBox, {Slot(shader)});
    const ShadowTestRenderer& second = AddCaster(spot, kCasterBox, {Slot(shader)});
    // Cleared here because the recorder outlives a single test and the recording functions only
    // append.
    g_SeenCasters = SeenCasters();
    CallbackListStorage& afterCulling = GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling];
    // Renderer types have consecutive callback slots, so the type's number is added to the first
    // slot.
    CallbackListStorage& prepare =
        GlobalCallbacks::Get().numbered[GlobalCallbacks::kRendererTypeBeforeRender + int32_t(kRendererTypeDefault)];
    RegisterCallback<const CullingVisibleLists&>(afterCulling, &RecordAfterCulling);
    RegisterCallback<BaseRenderer* const*, int32_t, const CameraRenderData&>(prepare, &RecordPreparedCasters);
    EXPECT_NE(Prepare(spot), nullptr);
    // The callback lists are global. The recorders are removed before the ASSERT below, which
    // leaves the test when it fails and would keep them registered.
    UnregisterCallback<const CullingVisibleLists&>(afterCulling, &RecordAfterCulling);
    UnregisterCallback<BaseRenderer* const*, int32_t, const CameraRenderData&>(prepare, &RecordPreparedCasters);

    // The casters are seen as list indices, in the order in which they were added.
    EXPECT_EQ(g_SeenCasters.afterCulling, (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(g_SeenCasters.prepared.size(), 2u);
    EXPECT_EQ(g_SeenCasters.prepared[1], &second);
    // The camera values are those of the shadow data, of camera type 1.
    EXPECT_EQ(g_SeenCasters.cameraType, 1);
}
} // namespace
