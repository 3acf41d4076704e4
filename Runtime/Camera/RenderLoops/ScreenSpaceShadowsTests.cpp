/*
 * Checks the cascade values, the choice of collector pass and the collection of the mask, using a
 * recording device and the temporary buffer pool. The fixture adds shaders, command buffers and
 * shadow maps to what ShadowMapTest sets up. Results are read back from the device's parameter
 * block, the keywords of the global pass context, the captured log and the pool's count of taken
 * buffers. The collector keeps state for the whole run, so the tear-down resets it between tests.
 */
#include "Runtime/Camera/RenderLoops/ScreenSpaceShadows.h"

#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/ShadowMapTestFixture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A pass whose "ShadowmapFilter" tag has the value (none when null).
SerializedPass FilterPass(const char* name, const char* filter)
{
    SerializedPass pass = ShaderTest::NormalPass(name, nullptr);
    // A null filter leaves the tag out altogether instead of storing an empty value. Tag name and
    // value both go through ShaderTagNameToID, so the map holds pairs of ids.
    if (filter != nullptr)
        pass.m_State.m_Tags.tags[ShaderTagNameToID("ShadowmapFilter")] = ShaderTagNameToID(filter);
    return pass;
}

class ScreenSpaceShadowsTest : public ShadowMapTest
{
  protected:
    // The current camera is cleared before the base tear-down runs, so the render manager no
    // longer points at the fixture's camera by then. The collector clean-up also re-arms the
    // once-only warning; without it the test that counts the warning would depend on which tests
    // ran earlier.
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : m_Buffers)
            buffer->Release();
        GetRenderManager()->SetCurrentCamera(nullptr);
        CleanupScreenSpaceShadowCollector();
        ShadowMapTest::TearDown();
    }
    Shader& CollectorShader(std::initializer_list<SerializedPass> passes)
    {
        Shader* shader =
            ShaderTest::BuildShader(ShaderTest::ShaderOf("Hidden/Shadows", {ShaderTest::SubShaderOf(passes)}));
        m_Shaders.push_back(shader);
        return *shader;
    }
    // Takes one buffer from the pool, which raises the taken count the tests look at.
    // CollectScreenSpaceShadows is expected to give it back, so the tests don't release it
    // themselves.
    RenderTexture* TakeShadowMap()
    {
        return GetRenderBufferManager().GetTempBufferWithSize(256, 256, 1, 3, 0u, 0, 1, 0);
    }
    std::vector<RenderingCommandBuffer*> m_Buffers;
};

TEST_F(ScreenSpaceShadowsTest, CascadeValuesAndTheSingleCascadeKeyword)
{
    Matrix4x4f matrices[4];
    for (Matrix4x4f& m : matrices)
        m.SetIdentity();
    // A four times larger x scale in cascade 2 alone should give it a cascade scale of 1/4, while
    // the identity cascades stay at 1.
    matrices[2].SetScale(Vector3f(4.0f, 1.0f, 1.0f));
    const float distances[5] = {0.3f, 2.0f, 5.0f, 12.0f, 40.0f};
    // The fourth component is the squared radius already: sphere 1 has 9, and 9 is expected back
    // below, not 81.
    const Vector4f spheres[4] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 9), Vector4f(0, 0, 1, 16),
                                 Vector4f(0, 1, 0, 25)};
    ShaderPassContext& context = GetGlobalShaderPassContext();
    // One cascade comes first, so the later counts also prove that the keyword is switched off
    // again. The values checked after the loop are those of the last call, with four cascades.
    for (int32_t count : {1, 2, 4})
    {
        SCOPED_TRACE(count);
        SetCascadedShadowShaderParams(matrices, count, distances, spheres, context);
        EXPECT_EQ(context.keywords.IsEnabled(kShaderKeywordShadowsSingleCascade), count == 1);
    }
    const BuiltinParamValues& block = m_Device->GetBuiltinParamValues();
    const Vector4f scales = block.vectors[BuiltinVectorIndex("vorun_ShadowCascadeScales")];
    EXPECT_FLOAT_EQ(scales.x, 1.0f);
    EXPECT_NEAR(scales.y, 1.0f, 1e-5f);
    EXPECT_NEAR(scales.z, 0.25f, 1e-5f);
    // Cascade i reaches from distances[i] to distances[i + 1]. The last one therefore starts at 12
    // and ends at 40, and the first ends at 2.
    const Vector4f nearSplits = block.vectors[BuiltinVectorIndex("_LightSplitsNear")];
    const Vector4f farSplits = block.vectors[BuiltinVectorIndex("_LightSplitsFar")];
    EXPECT_EQ(nearSplits.w, 12.0f);
    EXPECT_EQ(farSplits.x, 2.0f);
    EXPECT_EQ(farSplits.w, 40.0f);
    const Vector4f radii = block.vectors[BuiltinVectorIndex("vorun_ShadowSplitSqRadii")];
    EXPECT_EQ(radii.y, 9.0f);
    EXPECT_EQ(block.matrices[BuiltinMatrixIndex("vorun_WorldToShadow2")], matrices[2]);
}

TEST_F(ScreenSpaceShadowsTest, CollectorPassFollowsTheFilterTagsAndFallsBackToPassZero)
{
    Shader& untagged = CollectorShader({FilterPass("A", nullptr), FilterPass("B", nullptr)});
    Shader& tagged = CollectorShader({FilterPass("Hard", nullptr), FilterPass("Soft", "PCF_SOFT"),
                                      FilterPass("HardInverse", "HardShadow_FORCE_INV_PROJECTION_IN_PS")});
    struct Case
    {
        bool soft;
        bool inverse;
        int32_t untaggedPass;
        int32_t taggedPass;
    };
    // Soft with inverse projection has no pass of its own in the tagged shader, so the plain
    // "PCF_SOFT" pass 1 is expected. Hard without inverse projection matches no tag and ends at
    // pass 0.
    for (const Case& c :
         {Case{false, false, 0, 0}, Case{true, false, 0, 1}, Case{true, true, 0, 1}, Case{false, true, 0, 2}})
    {
        SCOPED_TRACE(std::to_string(c.soft) + " " + std::to_string(c.inverse));
        EXPECT_EQ(ChooseScreenSpaceShadowPass(untagged, c.soft, c.inverse), c.untaggedPass);
        EXPECT_EQ(ChooseScreenSpaceShadowPass(tagged, c.soft, c.inverse), c.taggedPass);
    }
}

TEST_F(ScreenSpaceShadowsTest, DisabledCollectorWarnsOnceAndReturnsTheShadowMap)
{
    m_Settings->m_ScreenSpaceShadows.m_Mode = 0;
    const VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Quaternionf::identity);
    LogCapture log;
    // The second round shows that the warning isn't repeated, while the shadow map still returns
    // to the pool on each call.
    for (int32_t i = 0; i < 2; ++i)
    {
        RenderTexture* shadowMap = TakeShadowMap();
        ASSERT_NE(shadowMap, nullptr);
        EXPECT_EQ(CollectScreenSpaceShadows(*m_Camera, *light.light, shadowMap, 2, 1, GetGlobalShaderPassContext(), 32),
                  nullptr);
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    }
    EXPECT_EQ(log.CountMessage("Screenspace cascaded shadow map support is disabled in graphics settings"), 1u);
}

TEST_F(ScreenSpaceShadowsTest, MaskIsDrawnBetweenItsEventsAndTheLightingSamplesIt)
{
    Shader& shader = CollectorShader({FilterPass("Hard", nullptr)});
    m_Settings->m_ScreenSpaceShadows.m_Shader = shader.GetInstanceID();
    m_Settings->m_ScreenSpaceShadows.m_Mode = 1;
    GetRenderManager()->SetCurrentCamera(m_Camera);
    const VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Quaternionf::identity);
    // Each buffer clears with its event number in the red channel, so the recorded clears tell
    // which event ran and in what order.
    for (int32_t event : {kLightEventBeforeScreenspaceMask, kLightEventAfterScreenspaceMask})
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
        const float color[4] = {float(event), 0.0f, 0.0f, 0.0f};
        buffer->RecordClearRenderTarget(false, true, color, 1.0f);
        light.light->m_CommandBuffers.Add(event, buffer, ~0u);
        m_Buffers.push_back(buffer);
    }
    ShaderPassContext& context = GetGlobalShaderPassContext();
    // Switched on beforehand so that the check below proves the collection turns it off, rather
    // than finding it off by default.
    context.keywords.Enable(kShaderKeywordShadowsCube);
    RenderTexture* shadowMap = TakeShadowMap();
    // Drops the calls recorded during set-up; the list of clears below has to match exactly.
    m_Device->ClearCalls();
    RenderTexture* mask = CollectScreenSpaceShadows(*m_Camera, *light.light, shadowMap, 1, 1, context, 32);
    ASSERT_NE(mask, nullptr);
    EXPECT_STREQ(mask->GetName(), "Screenspace ShadowMap");
    std::vector<std::string> clears;
    for (const RecordingGfxDevice::Call& call : m_Device->GetCallsNamed("Clear"))
        clears.push_back(call.arguments);
    // The first clear, with colour (1 0 1 0), is the collection's own. It comes before the buffer
    // of the earlier event, whose clear would otherwise be overwritten.
    EXPECT_EQ(clears, (std::vector<std::string>{"1,(1 0 1 0),1,0", "1,(2 0 0 0),1,0", "1,(3 0 0 0),1,0"}));
    EXPECT_EQ(m_Device->GetRecordingDynamicVBO().drawnCount, 1u);
    EXPECT_TRUE(context.keywords.IsEnabled(kShaderKeywordShadowsScreen));
    EXPECT_TRUE(context.keywords.IsEnabled(kShaderKeywordShadowsSplitSpheres));
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordShadowsDepth));
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordShadowsCube));
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordShadowsSoft));
    // Shadow map and mask were both taken, so a count of 1 means the shadow map has gone back. The
    // mask is the caller's to release.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1) << "only the mask is still taken";
    GetRenderBufferManager().ReleaseTempBuffer(mask);
}
} // namespace
