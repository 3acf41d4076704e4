/*
 * Tests the fill and release of the lighting snapshot, once without any settings and once with
 * both settings objects registered. The fixture owns one render data per test and resets the
 * manager pointers afterwards. The main test follows the shared data's reference count through
 * fill, refill and release.
 */
#include "Runtime/Lighting/RenderDataLightingSnapshot.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Lighting/LightTestFixture.h"

#include <new>

namespace
{
class RenderDataLightingSnapshotTest : public LightTest
{
  protected:
    void SetUp() override
    {
        // Constructed in place in labelled memory, with the same label passed to the constructor;
        // teardown ends it through Release instead of delete.
        m_Data =
            new (AllocateWithLabel(sizeof(RenderNodeData), 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__))
                RenderNodeData(MemLabelId(kMemTempJobAlloc));
    }
    void TearDown() override
    {
        // Also correct after a test that has already released, since the pointer is null by then.
        // It runs before the base teardown, while the settings are still registered.
        ReleaseRenderDataLightingSnapshot(*m_Data);
        m_Data->Release();
        // The manager pointers outlive the test, so they are cleared to let the next one start
        // without settings.
        SetManagerPtrInContext(kRenderSettings, nullptr);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        LightTest::TearDown();
    }
    RenderNodeData* m_Data = nullptr;
};

TEST_F(RenderDataLightingSnapshotTest, WithoutSettingsTheDefaults)
{
    FillRenderDataLightingSnapshot(*m_Data);
    EXPECT_EQ(m_Data->sharedLightmapData, nullptr);
    EXPECT_FALSE(m_Data->realtimeGIEnabled);
    EXPECT_EQ(m_Data->lightingEnvironment.fog.mode, 0);
    EXPECT_FALSE(m_Data->lightingEnvironment.useShadowmask);
}

TEST_F(RenderDataLightingSnapshotTest, CopiesTheSettingsAndHoldsTheSharedLightmapData)
{
    RenderSettings& render = Produce<RenderSettings>();
    render.Reset();
    render.SetFogMode(2);
    render.SetFogDensity(0.25f);
    render.SetFogEnabled(true);
    SetManagerPtrInContext(kRenderSettings, &render);
    LightmapSettings& lightmaps = Produce<LightmapSettings>();
    lightmaps.Reset();
    lightmaps.SetLightmapsMode(1);
    SetManagerPtrInContext(kLightmapSettings, &lightmaps);
    // Taken before the fill, so the checks below count only the references that the snapshot adds.
    const int32_t references = lightmaps.GetSharedData().refCount.load();

    FillRenderDataLightingSnapshot(*m_Data);
    // Refers to the render data's own member, so it also shows what a later fill writes.
    const LightingEnvironment& environment = m_Data->lightingEnvironment;
    EXPECT_EQ(environment.fog.mode, render.GetAppliedFogState().mode);
    EXPECT_EQ(environment.fog.density, render.GetAppliedFogState().density);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(environment.ambientProbe.sh[i], render.GetRenderingAmbientProbe().sh[i]) << i;
    EXPECT_EQ(environment.indirectSpecularColor, render.GetIndirectSpecularColor());
    EXPECT_TRUE(environment.directionalLightmaps);
    EXPECT_EQ(m_Data->realtimeGIEnabled, lightmaps.GetGISettings().m_EnableRealtimeLightmaps);
    // The same address proves that the lightmap data is shared and not copied.
    ASSERT_EQ(m_Data->sharedLightmapData, &lightmaps.GetSharedData());
    EXPECT_EQ(lightmaps.GetSharedData().refCount.load(), references + 1);

    // Later changes to the settings do not reach the copy; a second fill keeps one reference.
    render.SetFogEnabled(false);
    EXPECT_EQ(environment.fog.mode, 2);
    FillRenderDataLightingSnapshot(*m_Data);
    // The refill drops its reference and takes one again, so the count ends at one above the
    // start, not two.
    EXPECT_EQ(lightmaps.GetSharedData().refCount.load(), references + 1);
    ReleaseRenderDataLightingSnapshot(*m_Data);
    EXPECT_EQ(m_Data->sharedLightmapData, nullptr);
    EXPECT_EQ(lightmaps.GetSharedData().refCount.load(), references);
}
} // namespace
