/*
 * Renders shadow maps for small hand-built scenes on a recording device and checks the logged
 * device calls, the resulting bias state and the prepared header. A test builds a light and its
 * casters, passes the light to Prepare, hands the header to Render, then filters the log with
 * CallsNamed. The expected strings pin order as well as arguments, so reordering device calls
 * breaks them even when the picture would be the same. Headers, textures and command buffers
 * gathered on the way stay in the fixture until TearDown, which gives them back before the base
 * fixture shuts down.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"

#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/Camera/RenderLoops/ShadowMapTestFixture.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ShadowMapRenderingTests
{

namespace
{
using Call = RecordingGfxDevice::Call;

// The camera at (0, 1, 10) looks along +z.
const MinMaxAABB kReceivers(Vector3f(-20.0f, -1.0f, 10.0f), Vector3f(20.0f, 1.0f, 60.0f));
const AABB kCasterBox(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));

class ShadowMapRenderingTest : public ShadowMapTest
{
  protected:
    // Gives back what the test collected while the device and the buffer manager of the base
    // fixture are still up, so the base call has to stay last.
    void TearDown() override
    {
        for (RenderTexture* texture : m_Textures)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        for (ShadowMapJobHeader* header : m_Headers)
            header->Release();
        for (RenderingCommandBuffer* buffer : m_Buffers)
            buffer->Release();
        // One test leaves reversed depth switched on in these global capabilities. Without the
        // reset it would carry over into the next test and flip its bias and matrices.
        GetGraphicsCaps().usesReverseZ = false;
        ShadowMapTest::TearDown();
    }

    // The header is remembered so that its reference is released in TearDown; a test must not
    // release it itself.
    ShadowMapJobHeader& Prepare(const VisibleLight& light)
    {
        ShadowMapJobHeader* header = PrepareShadowMap(Results(), light, kReceivers);
        EXPECT_NE(header, nullptr);
        m_Headers.push_back(header);
        return *header;
    }
    RenderTexture* Render(ShadowMapJobHeader& header)
    {
        // Drops what preparation or an earlier render logged, so the expectations cover this
        // render alone.
        m_Device->ClearCalls();
        RenderTexture* texture = RenderShadowMap(header, GetGlobalShaderPassContext(), 0);
        // A null result means that nothing was taken from the pool, so only real textures are
        // queued for return.
        if (texture != nullptr)
            m_Textures.push_back(texture);
        return texture;
    }

    // A directional light with `casters` casters in a row.
    VisibleLight DirectionalWithCasters(int32_t casters)
    {
        const VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
        light.light->m_Shadows.m_Resolution = 3;
        Shader& shader = CasterShader();
        // Fills rows of 20 along x, and the integer division moves to the next row in z. Caster 0
        // stands at x -10, z 20; caster 299 stands at x 9, z 34.
        for (int32_t i = 0; i < casters; ++i)
            AddCaster(light,
                      AABB(Vector3f(float(i % 20) - 10.0f, 0.5f, 20.0f + float(i / 20)), Vector3f(0.4f, 0.5f, 0.4f)),
                      {Slot(shader)});
        return light;
    }

    // A command buffer on the light's event that clears colour only, to (event, 0, 0, 0) with
    // depth `mask`, so the log shows which event ran with which mask.
    void AttachEventMarker(const VisibleLight& light, int32_t event, uint32_t mask)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
        const float color[4] = {float(event), 0.0f, 0.0f, 0.0f};
        // The values come back in the log as Clear(1,(event 0 0 0),mask,0). The leading 1 stands
        // for colour only, whereas the map's own clear logs 7. Event 4 with mask 64 therefore
        // reads Clear(1,(4 0 0 0),64,0).
        buffer->RecordClearRenderTarget(false, true, color, float(mask));
        light.light->m_CommandBuffers.Add(event, buffer, mask);
        m_Buffers.push_back(buffer);
    }

    // The logged calls among `names`, as "Name(arguments)".
    std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const
    {
        // Keeps the order of the log across the different names, which lets one comparison check
        // how clears, viewports and draws interleave.
        std::vector<std::string> out;
        for (const Call& call : m_Device->GetCalls())
        {
            for (const char* name : names)
            {
                if (call.name == name)
                    out.push_back(call.name + "(" + call.arguments + ")");
            }
        }
        return out;
    }

    // These three lists hold what TearDown has to give back.
    std::vector<ShadowMapJobHeader*> m_Headers;
    std::vector<RenderTexture*> m_Textures;
    std::vector<RenderingCommandBuffer*> m_Buffers;
};

// Two cascades share a 1024 by 512 map as two 512 tiles side by side. The test checks which event
// markers run around which tile, and that the second tile alone draws the caster.
TEST_F(ShadowMapRenderingTest, TwoCascadesDrawTwoTilesBetweenTheLightEvents)
{
    Level().shadowCascades = 2;
    const VisibleLight light = DirectionalWithCasters(1);
    AttachEventMarker(light, kLightEventBeforeShadowMap, kShadowMapPassDirectionalAll);
    AttachEventMarker(light, kLightEventBeforeShadowMapPass, 64);
    AttachEventMarker(light, kLightEventAfterShadowMapPass, 128);
    AttachEventMarker(light, kLightEventAfterShadowMap, kShadowMapPassDirectionalAll);
    // This marker belongs to a later stage, so its event must not show up in the expected log.
    AttachEventMarker(light, kLightEventBeforeScreenspaceMask, kShadowMapPassDirectionalAll);
    ShadowMapJobHeader& header = Prepare(light);
    RenderTexture* texture = Render(header);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Shadowmap");
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetHeight(), 512);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
    // Mask 960 is 64 + 128 + 256 + 512, so those markers frame the whole map. Mask 64 runs before
    // the first tile only and mask 128 after the second only. The first tile still submits a batch
    // but draws nothing, because the caster's split mask is 2, the bit of the second cascade. No
    // scissor call may appear with two cascades.
    EXPECT_EQ(CallsNamed({"Clear", "SetViewport", "SetScissorRect", "ExecuteAsync", "Draw"}),
              (std::vector<std::string>{
                  "SetViewport((0 0 1024 512))",
                  "Clear(7,(1 1 1 1),1,0)",
                  "Clear(1,(0 0 0 0),960,0)",
                  "SetViewport((0 0 512 512))",
                  "Clear(1,(4 0 0 0),64,0)",
                  "ExecuteAsync(1)",
                  "SetViewport((512 0 512 512))",
                  "ExecuteAsync(1)",
                  "Draw(0,0)",
                  "Clear(1,(5 0 0 0),128,0)",
                  "Clear(1,(1 0 0 0),960,0)",
              }));
    // Starting from -1 shows that the zeros below come from the device, whose depth bias must be
    // back at zero after the map.
    float bias = -1.0f;
    float slope = -1.0f;
    m_Device->GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(slope, 0.0f);
    // The caster lies beyond the first cascade.
    EXPECT_EQ(header.casterGroups[0].splitMask, 2);
    EXPECT_EQ(m_Device->GetFrameStats().draw.shadowCasters, 1u);
}

// With one cascade the tile is the whole map, so the same viewport is set twice: once for the
// clear and once for the tile. The scissor starts at 1 and spans 1024 - 2 = 1022 texels, and it
// must be switched off again afterwards.
TEST_F(ShadowMapRenderingTest, OneCascadeKeepsAOneTexelBorderOutOfTheScissor)
{
    Level().shadowCascades = 1;
    ShadowMapJobHeader& header = Prepare(DirectionalWithCasters(1));
    ASSERT_NE(Render(header), nullptr);
    EXPECT_EQ(CallsNamed({"SetViewport", "SetScissorRect", "DisableScissor"}),
              (std::vector<std::string>{"SetViewport((0 0 1024 1024))", "SetViewport((0 0 1024 1024))",
                                        "SetScissorRect((1 1 1022 1022))", "DisableScissor()"}));
}

// The caster's shader has only a forward pass, so the set-up job finds no sub-shader for it and
// leaves the group list empty. The faces must be cleared all the same, or they would keep old
// depth.
TEST_F(ShadowMapRenderingTest, PointLightWithoutCastersStillClearsSixFacesAndRunsItsEvents)
{
    const VisibleLight light = MakeLight(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), Quaternionf::identity);
    AddCaster(light, kCasterBox, {Slot(MakePassShader({"FORWARDBASE"}))});
    for (int32_t face = 0; face < kShadowCubeFaceCount; ++face)
    {
        // Face f answers to bit f, so the masks run from 1 to 32 and each marker runs on one face
        // only.
        AttachEventMarker(light, kLightEventBeforeShadowMapPass, 1u << face);
        AttachEventMarker(light, kLightEventAfterShadowMapPass, 1u << face);
    }
    ShadowMapJobHeader& header = Prepare(light);
    ASSERT_NE(Render(header), nullptr);
    EXPECT_TRUE(header.casterGroups.empty());
    std::vector<std::string> expected;
    for (int32_t face = 0; face < kShadowCubeFaceCount; ++face)
    {
        const std::string mask = std::to_string(1 << face);
        expected.push_back("Clear(7,(1 1 1 1),1,0)");
        expected.push_back("Clear(1,(4 0 0 0)," + mask + ",0)");
        expected.push_back("Clear(1,(5 0 0 0)," + mask + ",0)");
    }
    EXPECT_EQ(CallsNamed({"Clear", "ExecuteAsync"}), expected);
    // The backface switch wraps the six faces as a whole and is not repeated per face.
    EXPECT_EQ(CallsNamed({"SetUserBackfaceMode"}),
              (std::vector<std::string>{"SetUserBackfaceMode(true)", "SetUserBackfaceMode(false)"}));
}

TEST_F(ShadowMapRenderingTest, TwoSidedCastersDrawLastWithCullingOffThenBackToNone)
{
    const VisibleLight light = MakeLight(kLightSpot, Vector3f(0.0f, 6.0f, 0.0f), kPointingDown);
    Shader& shader = CasterShader();
    // Two-sided (mode 2 in bits 6-7) sorts after the one-sided caster.
    AddCaster(light, AABB(Vector3f(0.5f, 0.0f, 0.0f), Vector3f(0.4f, 0.4f, 0.4f)), {Slot(shader)}).m_TypeWord = 2u << 6;
    AddCaster(light, AABB(Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(0.4f, 0.4f, 0.4f)), {Slot(shader)});
    ShadowMapJobHeader& header = Prepare(light);
    ASSERT_NE(Render(header), nullptr);
    // The first number in Draw is the caster's index in the order of adding. Caster 1 is drawn
    // first although it was added second. Forced culling goes to 0 just before caster 0 and back
    // to -1 after it, so the state does not leak into later drawing.
    EXPECT_EQ(CallsNamed({"SetForceCullMode", "Draw"}),
              (std::vector<std::string>{"Draw(1,0)", "SetForceCullMode(0)", "Draw(0,0)", "SetForceCullMode(-1)"}));
}

TEST_F(ShadowMapRenderingTest, SpotBiasIsNegatedWithReversedDepthAndDirectionalFollowsTheProjection)
{
    const int32_t biasIndex = BuiltinVectorIndex("vorun_LightShadowBias");
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        GetGraphicsCaps().usesReverseZ = reversed;
        const VisibleLight spot = MakeLight(kLightSpot, Vector3f(0.0f, 6.0f, 0.0f), kPointingDown);
        spot.light->m_Shadows.m_Bias = 0.25f;
        AddCaster(spot, kCasterBox, {Slot(CasterShader())});
        ASSERT_NE(Render(Prepare(spot)), nullptr);
        EXPECT_EQ(m_Device->GetBuiltinParamValues().vectors[biasIndex].x, reversed ? -0.25f : 0.25f);

        Level().shadowCascades = 1;
        const VisibleLight directional = DirectionalWithCasters(1);
        directional.light->m_Shadows.m_Bias = 0.25f;
        ShadowMapJobHeader& header = Prepare(directional);
        ASSERT_NE(Render(header), nullptr);
        // The split keeps its projection as it was before the depth flip, so one formula holds for
        // both rounds, unlike the spot light, whose sign changes.
        const float depthScale = header.splits[0].projection.Get(2, 2);
        EXPECT_FLOAT_EQ(m_Device->GetBuiltinParamValues().vectors[biasIndex].x, -0.25f * depthScale);
        ResetResults();
    }
}

TEST_F(ShadowMapRenderingTest, CasterGroupsAreBatchedByHundredTwentyEightUpToTheDeviceJobCount)
{
    struct Case
    {
        int32_t deviceJobs;
        int32_t expectedBatches;
    };
    // A single cascade means a single tile, hence one ExecuteAsync entry whose argument is the
    // batch count.
    Level().shadowCascades = 1;
    // 300 casters at 128 per batch round up to 3 batches, and the device's job count caps that: 1
    // gives 1, 2 gives 2, and 8 still gives 3. The 300 draws must be there in each case.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{8, 3}})
    {
        SCOPED_TRACE(c.deviceJobs);
        m_Device->SetRenderJobSplit(c.deviceJobs, 1);
        ShadowMapJobHeader& header = Prepare(DirectionalWithCasters(300));
        ASSERT_EQ(header.casterGroups.size(), 300u);
        ASSERT_NE(Render(header), nullptr);
        EXPECT_EQ(CallsNamed({"ExecuteAsync"}),
                  (std::vector<std::string>{"ExecuteAsync(" + std::to_string(c.expectedBatches) + ")"}));
        EXPECT_EQ(m_Device->CountCalls("Draw"), 300u);
        ResetResults();
    }
}

TEST_F(ShadowMapRenderingTest, CastersOfOneMaterialAreDrawnTogether)
{
    const VisibleLight light = MakeLight(kLightSpot, Vector3f(0.0f, 6.0f, 0.0f), kPointingDown);
    Shader& shader = CasterShader();
    // Even casters get material 7 and odd ones 3, so adding order alternates between the
    // materials. The expected order puts 1, 3, 5 before 0, 2, 4: grouped by material, and in
    // adding order inside a group.
    for (int32_t i = 0; i < 6; ++i)
        AddCaster(light, AABB(Vector3f(float(i) * 0.2f - 0.5f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f)),
                  {Slot(shader, i % 2 == 0 ? 7u : 3u)});
    ShadowMapJobHeader& header = Prepare(light);
    ASSERT_NE(Render(header), nullptr);
    EXPECT_EQ(CallsNamed({"Draw"}),
              (std::vector<std::string>{"Draw(1,0)", "Draw(3,0)", "Draw(5,0)", "Draw(0,0)", "Draw(2,0)", "Draw(4,0)"}));
}

TEST_F(ShadowMapRenderingTest, AMapThatCannotBeCreatedGoesBackToThePool)
{
    const VisibleLight light = MakeLight(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), Quaternionf::identity);
    AddCaster(light, kCasterBox, {Slot(CasterShader())});
    ShadowMapJobHeader& header = Prepare(light);
    // Switched off only after preparation, so the header is complete and the failure arises when
    // the render texture is created. The render must then return null, leave no temporary buffer
    // taken and issue no clear.
    GetGraphicsCaps().hasRenderToDepthCubemap = false;
    LogCapture log;
    EXPECT_EQ(Render(header), nullptr);
    EXPECT_GE(log.CountMessage("RenderTexture.Create failed: cubemap not supported."), 1u);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    EXPECT_EQ(m_Device->CountCalls("Clear"), 0u);
}
} // namespace

} // namespace ShadowMapRenderingTests
