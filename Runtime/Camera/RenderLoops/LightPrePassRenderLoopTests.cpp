/*
 * Runs the light pre-pass loop on small hand-made scenes against a recording graphics device, then
 * checks which objects were drawn, which were left over and which textures were bound. A typical
 * case builds a camera and nodes, calls Prepare, clears what the device recorded if it needs to,
 * calls Run and then looks at the output, the stack's textures through Held, and the global shader
 * properties. Those properties, the texture pool and the renderer kind outlive a single run, so
 * cases that loop over settings reset them between rounds. The last case checks the shadow type
 * rule alone, without a scene.
 */
#include "Runtime/Camera/RenderLoops/DeferredShadingTestFixture.h"

namespace LightPrePassRenderLoopTests
{
using namespace DeferredShadingTestFixture;

class LightPrePassRenderLoopTest : public DeferredShadingRenderLoopTest
{
  protected:
    // The base set-up runs first and the pre-pass choices are laid over it: the tier's rendering
    // path, the fixture's switch to this loop, and a lighting shader in the legacy deferred
    // setting.
    void SetUp() override
    {
        DeferredShadingRenderLoopTest::SetUp();
        Tier().renderingPath = 2;
        m_PrePass = true;
        using namespace ShaderTest;
        // One pass for LDR and one for HDR; the lighting material is asked for with a pass count
        // of 2, so both must be present.
        Shader* lighting =
            BuildShader(ShaderOf("Hidden/Internal-PrePassLighting",
                                 {SubShaderOf({NormalPass("LDR", nullptr), NormalPass("HDR", nullptr)})}));
        m_Shaders.push_back(lighting);
        m_Settings->m_LegacyDeferred.m_Shader = lighting->GetInstanceID();
    }

    SharedMaterialData& PrePassMaterial()
    {
        // The base and final passes share one sub-shader, which is what makes an object eligible
        // for the pre-pass. The forward pass sits in a second sub-shader of its own.
        return MakeMaterial(MakeLightModeShader({{"PREPASSBASE", "PREPASSFINAL"}, {"FORWARDBASE"}}), 3);
    }

    // The texture id "_LightBuffer" is bound to, 0 when unbound.
    static int32_t BoundLightBuffer()
    {
        const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
        const int32_t offset = globals.GetTextureValueOffset(FastPropertyName("_LightBuffer"));
        // A negative offset means the property was never set, so the sheet is not read with it and
        // 0 is returned.
        return offset >= 0 ? globals.GetTexEnv(offset).textureID : 0;
    }

    std::vector<std::string> ClearArguments() const
    {
        // The recorded argument text includes the clear colour, which is how the tests tell one
        // clear from another.
        std::vector<std::string> clears;
        for (const RecordingGfxDevice::Call& call : m_Device->GetCallsNamed("Clear"))
            clears.push_back(call.arguments);
        return clears;
    }
};

TEST_F(LightPrePassRenderLoopTest, ObjectsWithoutAPrePassSubShaderAreLeftOverAndTheRestDrawBaseAndFinalPasses)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -3.0f);
    AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -4.0f);
    AddDrawnNode(PrePassMaterial(), 0, 0, -6.0f);
    RenderLoopContext& context = Prepare(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 3u);
    // Run returns the list positions of the leftovers. Position 1 is the forward-only node at z =
    // -4, which is also missing from the draws below.
    EXPECT_EQ(Run(context), (std::vector<int32_t>{1}));
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u, 2u, 0u, 2u})) << "base passes, then final passes, near first";
    RenderTexture* normals = Held(7);
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(normals->GetName(), "Deferred NormalsSpec");
    EXPECT_EQ(normals->GetColorFormat(), 0);
    // Without a depth texture of its own, the loop reports the normals texture as the depth
    // texture.
    EXPECT_EQ(m_Output.depthTexture, normals);
    EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture()) << "the loop ends on the camera target";
}

TEST_F(LightPrePassRenderLoopTest, EachFinalDrawOfOneMaterialReadsItsOwnObjectsProbeLighting)
{
    // The two base passes draw first and read no probe lighting.
    ExpectEachDrawReadsItsOwnProbeLighting(PrePassMaterial(), 2);
}

TEST_F(LightPrePassRenderLoopTest, TheFinalDrawOfANodeWithAProxyVolumeReadsItsSample)
{
    ExpectTheVolumesNodeReadsItsSample(PrePassMaterial(), 2);
}

// A mixed light makes the final draws read their probes' occlusion; without one they read none.
TEST_F(LightPrePassRenderLoopTest, WithAMixedLightEachFinalDrawReadsItsOwnObjectsProbeOcclusion)
{
    Camera& camera = MakeCamera();
    std::vector<Vector4f> expected;
    AddProbeLitObjects(PrePassMaterial(), &expected);
    // The same two objects are drawn in both rounds, so only the mixed-light flag can explain a
    // different result. Running the unmixed round second also shows that no occlusion value
    // lingers from the mixed one.
    for (bool mixed : {true, false})
    {
        Data().visibleLights.directionalMixed = mixed;
        RenderLoopContext& context = Prepare(camera);
        // Draws are appended to this list, so it is emptied to keep the indices below at 0 to 3 in
        // both rounds.
        DrawnOcclusion().clear();
        EXPECT_TRUE(Run(context).empty());
        // The two base passes draw first.
        ASSERT_EQ(DrawnOcclusion().size(), 4u);
        for (size_t i = 0; i < 2; ++i)
        {
            // Entries 2 and 3 are the final draws of objects 0 and 1. Without a mixed light they
            // must read plain white occlusion, not the value of their probes.
            const Vector4f want = mixed ? expected[i] : Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
            for (int32_t c = 0; c < 4; ++c)
                EXPECT_NEAR(DrawnOcclusion()[2 + i][c], want[c], 1e-5f) << "mixed " << mixed << " draw " << i;
        }
        EndStack();
    }
}

TEST_F(LightPrePassRenderLoopTest, TheLightBufferIsClearedWhiteForLDRAndBlackForHDRAndReadByTheFinalPass)
{
    for (bool hdr : {false, true})
    {
        // The tier, the target's colour format and the camera's flag are switched together, so all
        // three agree on whether the frame is HDR.
        Tier().useHDR = hdr;
        RenderTexture& target = MakeTexture(64, 32);
        target.SetColorFormat(hdr ? 2 : 0);
        Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f, target.GetInstanceID());
        camera.m_HDR = hdr;
        m_Results.reset();
        AddDrawnNode(PrePassMaterial());
        AddLight(kLightDirectional);
        RenderLoopContext& context = Prepare(camera);
        camera.SetCurrentTargetTexture(&target);
        // Cleared after Prepare, so the clears examined below come from the loop itself.
        m_Device->ClearCalls();
        EXPECT_TRUE(Run(context).empty());
        RenderTexture* buffer = Held(8);
        ASSERT_NE(buffer, nullptr) << hdr;
        EXPECT_STREQ(buffer->GetName(), "Light Buffer");
        EXPECT_EQ(buffer->GetColorFormat(), hdr ? 2 : 0);
        const std::vector<std::string> clears = ClearArguments();
        const std::string expected = hdr ? "1,(0 0 0 0),1,0" : "1,(1 1 1 1),1,0";
        // Searched for instead of compared as a whole list, because the loop clears other surfaces
        // as well.
        EXPECT_NE(std::find(clears.begin(), clears.end(), expected), clears.end()) << hdr;
        EXPECT_EQ(BoundLightBuffer(), int32_t(buffer->GetTextureID())) << hdr;
        EndStack();
        // The stack gives its textures back first, then the pool is emptied, so the HDR round
        // cannot be handed a buffer kept from the LDR round.
        GetRenderBufferManager().Cleanup();
    }
}

TEST_F(LightPrePassRenderLoopTest, WithoutLightsASmallFakeLightBufferIsReadAndWithoutTheMaterialABuiltinTexture)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(PrePassMaterial());
    RenderLoopContext& context = Prepare(camera);
    Run(context);
    RenderTexture* fake = Held(8);
    ASSERT_NE(fake, nullptr);
    EXPECT_STREQ(fake->GetName(), "Fake Light Buffer");
    EXPECT_EQ(fake->GetWidth(), 16);
    EXPECT_EQ(fake->GetHeight(), 16);
    EXPECT_EQ(BoundLightBuffer(), int32_t(fake->GetTextureID()));
    EndStack();

    // Without the lighting material no light buffer is made; the final pass reads white (LDR).
    m_Settings->m_LegacyDeferred.m_Shader = kInstanceIDNone;
    // Clearing the setting is not enough, because a material made by the first run may still be
    // cached; it is destroyed so that the second run finds none.
    if (Material* material = GetBuiltinRenderPathMaterial(kBuiltinShaderLegacyDeferred, 2))
        DestroySingleObject(material);
    // A light is present this time, so the missing buffer is due to the missing material and not
    // to an empty light list.
    AddLight(kLightDirectional);
    RenderLoopContext& again = Prepare(camera);
    EXPECT_TRUE(Run(again).empty());
    EXPECT_EQ(Held(8), nullptr);
    const Texture2D* white = GetBuiltinWhiteTexture();
    // If the built-in white texture does not exist, 0 is expected, the value BoundLightBuffer
    // gives for no texture.
    EXPECT_EQ(BoundLightBuffer(), white != nullptr ? int32_t(white->GetTextureID()) : 0);
}

// A pre-pass texture the pool cannot give is never used: the whole opaque list goes forward.
TEST_F(LightPrePassRenderLoopTest, ANormalsTextureThePoolCannotGiveLeavesTheWholeListToTheForwardLoop)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(PrePassMaterial());
    AddDrawnNode(ForwardMaterial());
    RenderLoopContext& context = Prepare(camera);
    // Taking the current camera away after Prepare is what makes the texture request fail while
    // the prepared context stays intact.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(nullptr));
    m_Device->ClearCalls();
    LogCapture log;
    // Both objects come back, including the one with pre-pass passes, and nothing has been drawn.
    EXPECT_EQ(Run(context), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(m_Output.depthTexture, nullptr);
    EXPECT_FALSE(ClearArguments().empty()) << "the camera target is cleared for the forward loop";
    EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture());
    EXPECT_GE(log.GetCount(), 1u);
    // The camera is put back so that later work finds the render manager as it was.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(&camera));
}

TEST_F(LightPrePassRenderLoopTest, TheDispatchDrawsTheLeftoversForwardAfterThePrePass)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -3.0f);
    AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -6.0f);
    Dispatch(camera, kRenderPathDeferredLighting);
    // Node 1 draws its base and final passes before node 0 draws forward, although node 0 is
    // nearer: the loop order outranks distance.
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{1u, 1u, 0u}));
}

// OpenGL ES 2 draws the base passes once more into a depth texture of their own; others do not.
TEST_F(LightPrePassRenderLoopTest, OnOpenGLES2TheBasePassesDrawTheirOwnDepthTexture)
{
    for (const GfxDeviceRenderer renderer : {kGfxRendererNull, kGfxRendererOpenGLES20})
    {
        m_Device->SetRendererKind(renderer);
        Drawn().clear();
        Camera& camera = MakeCamera();
        // The node list starts over in each round. Otherwise the second round's nodes would be
        // numbered from 3 and the expected indices 0 to 2 would not match.
        m_Results.reset();
        AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -3.0f);
        AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -4.0f);
        AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -6.0f);
        RenderLoopContext& context = Prepare(camera);
        EXPECT_EQ(Run(context), (std::vector<int32_t>{1})) << renderer;
        RenderTexture* depth = Held(6);
        if (renderer != kGfxRendererOpenGLES20)
        {
            EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u, 2u, 0u, 2u}));
            EXPECT_EQ(depth, nullptr);
            EXPECT_EQ(m_Output.depthTexture, Held(7));
            // The reported texture is the normals texture here, so it is not marked as a temporary
            // depth texture.
            EXPECT_FALSE(m_Output.depthTextureIsTemporary);
            EndStack();
            continue;
        }
        // Six draws instead of four: nodes 0 and 2 appear once more in the middle, for the depth
        // texture.
        EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u, 2u, 0u, 2u, 0u, 2u}))
            << "base passes, their depth, then final passes; the leftover in none";
        ASSERT_NE(depth, nullptr);
        EXPECT_STREQ(depth->GetName(), "Deferred BasePassDepth");
        EXPECT_EQ(depth->GetDepthFormat(), 2);
        EXPECT_EQ(depth->GetColorFormat(), 1);
        EXPECT_EQ(m_Output.depthTexture, depth);
        EXPECT_TRUE(m_Output.depthTextureIsTemporary);
        EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture())
            << "the loop ends on the camera target";
        EndStack();
        GetRenderBufferManager().Cleanup();
    }
    // The device's renderer kind is set back to the null renderer, the one the first round used.
    m_Device->SetRendererKind(kGfxRendererNull);
}

// Both loops combine depth and normals when the camera asks for them, and only with the shader.
TEST_F(LightPrePassRenderLoopTest, ADepthNormalsRequestCombinesDepthAndNormalsWhenTheShaderIsThere)
{
    // A script mapper of the test's own replaces the current one, so the test decides whether the
    // combine shader can be found by name.
    auto* mapper = static_cast<ScriptMapper*>(
        Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* savedMapper = GetManagerFromContext(kScriptMapper);
    SetManagerPtrInContext(kScriptMapper, mapper);
    using namespace ShaderTest;
    Shader* combine =
        BuildShader(ShaderOf("Hidden/Internal-CombineDepthNormals", {SubShaderOf({NormalPass("Combine", nullptr)})}));
    m_Shaders.push_back(combine);
    const FastPropertyName global("_CameraDepthNormalsTexture");
    // The unregistered rounds must come first, because an entry added to the mapper stays there
    // for the rest of the test.
    for (const bool registered : {false, true})
    {
        if (registered)
        {
            mapper->GetShaders().Add(combine->GetInstanceID(), EngineString("Hidden/Internal-CombineDepthNormals"));
            // The index is rebuilt after the entry is added, so that the lookup by name can find
            // it.
            mapper->GetShaders().RebuildIndex();
        }
        for (const bool prePass : {false, true})
        {
            m_PrePass = prePass;
            Camera& camera = MakeCamera();
            camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
            m_Results.reset();
            AddDrawnNode(prePass ? PrePassMaterial() : DeferredMaterial());
            RenderLoopContext& context = Prepare(camera);
            // A binding left by an earlier round would spoil both checks: it would break the "not
            // set" one and could satisfy the "is set" one.
            GetGlobalShaderPassContext().properties.Clear(false);
            m_Device->ClearCalls();
            EXPECT_TRUE(Run(context).empty());
            const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
            EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture()) << prePass << registered;
            if (!registered)
            {
                EXPECT_EQ(m_Output.depthNormalsTexture, nullptr) << prePass;
                EXPECT_EQ(globals.FindProperty(kShaderPropTexture, global), -1) << prePass;
                continue;
            }
            RenderTexture* combined = m_Output.depthNormalsTexture;
            ASSERT_NE(combined, nullptr) << prePass;
            EXPECT_EQ(combined, Held(4));
            EXPECT_STREQ(combined->GetName(), "Camera DepthNormals");
            const std::vector<std::string> clears = ClearArguments();
            EXPECT_NE(std::find(clears.begin(), clears.end(), "1,(0.5 0.5 1 1),1,0"), clears.end()) << prePass;
            // The combined texture is published under two global names, and both must point to it.
            for (const FastPropertyName& name : {global, FastPropertyName("_LastCameraDepthNormalsTexture")})
            {
                const int32_t offset = globals.GetTextureValueOffset(name);
                ASSERT_GE(offset, 0) << prePass;
                EXPECT_EQ(globals.GetTexEnv(offset).textureID, combined->GetTextureID()) << prePass;
            }
            EndStack();
            GetRenderBufferManager().Cleanup();
        }
    }
    // The material made from the combine shader is destroyed, so it does not stay cached after
    // this test.
    if (Material* material = GetCombineDepthNormalsMaterial())
        DestroySingleObject(material);
    // The saved mapper goes back before the test's own is destroyed, so the context does not point
    // to a freed object.
    SetManagerPtrInContext(kScriptMapper, savedMapper);
    DestroySingleObject(mapper);
}

TEST(LightPrePassRulesTest, HardShadowsOnlyQualityDrawsShadowedLightsHard)
{
    // Each result equals the lesser of the two arguments: 2 with 1 gives 1, and a 0 on either side
    // gives 0, which is no shadow.
    EXPECT_EQ(ChooseDeferredShadowType(2, 2), 2);
    EXPECT_EQ(ChooseDeferredShadowType(2, 1), 1);
    EXPECT_EQ(ChooseDeferredShadowType(1, 2), 1);
    EXPECT_EQ(ChooseDeferredShadowType(2, 0), 0);
    EXPECT_EQ(ChooseDeferredShadowType(0, 2), 0);
}
} // namespace LightPrePassRenderLoopTests
