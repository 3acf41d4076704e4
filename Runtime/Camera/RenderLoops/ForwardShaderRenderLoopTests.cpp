// The forward loop on the recording device: which passes each object gets, what is drawn, and
// where queue-callback nodes are called.
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/LightProbes/LightProbesTestSupport.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeProxyVolume.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <limits>
#include <string>
#include <vector>

namespace
{
// What the nodes' draw functions were called for, in order: node index and sub-mesh.
std::vector<std::pair<uint32_t, int32_t>>& Drawn()
{
    // One list for all tests, as a draw callback is a plain function without a place for test
    // state. SetUp() clears it, and a test that draws twice clears it in between.
    static std::vector<std::pair<uint32_t, int32_t>> s_Drawn;
    return s_Drawn;
}

void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t subMesh)
{
    Drawn().emplace_back(nodeIndex, subMesh);
}

// Builds a small scene, prepares a render context from it and runs one forward loop over its
// opaque or transparent list. The order matters: nodes and lights first, then LightEveryNode() if
// there are lights, then Prepare(), and last PassesOf() for the unsorted pass entries or Run() to
// draw. Data() gives the culling results in m_Results, where the nodes, lights and per-node light
// slices live.
class ForwardShaderRenderLoopTest : public RenderLoopTest
{
  protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // The context is made only when there is none, and m_OwnsContext remembers that, so
        // TearDown() destroys just what this test made.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
        Drawn().clear();
        // Cameras follow the tier's path unless told otherwise.
        Tier().renderingPath = 1;
    }
    void TearDown() override
    {
        // Each visible light holds a reference taken in AddLight(), which must be given back while
        // the culling results still exist. m_Results is null when a test never asked for scene
        // data.
        if (m_Results != nullptr)
        {
            for (VisibleLight& light : Data().visibleLights.lights)
            {
                if (light.light != nullptr)
                    light.light->Release();
                light.light = nullptr;
            }
        }
        RenderLoopTest::TearDown();
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }

    Shader& MakePassShader(std::vector<std::vector<const char*>> subShaders, int32_t queue = 2000)
    {
        // Each inner list is one sub-shader and each string the light mode of one pass; nullptr
        // makes a pass without a light mode.
        return MakeLightModeShader(subShaders, queue, "Test/Forward");
    }

    RenderNode& AddDrawnNode(SharedMaterialData& material, const Vector3f& position = Vector3f(0.0f, 0.0f, -5.0f))
    {
        RenderNode& node = AddNode(position, {RenderNodeMaterial{&material, -1}});
        node.drawCallback = &RecordDraw;
        // 0xFFFF in both indices stands for no lightmap. The vertex-lit lightmap test sets index 0
        // to get the lightmapped pass.
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        return node;
    }

    // The level's light probes are one unit cell; the caller clears the lightmap settings again.
    LightProbes& UseUnitCellProbes()
    {
        // The probes must be in place before the culling data is made, since culling copies them,
        // so tests call this before they add nodes.
        LightProbes& probes = Produce<LightProbes>();
        LightProbesTestSupport::FillUnitCell(probes);
        LightmapSettings& lightmaps = Produce<LightmapSettings>();
        lightmaps.SetLightProbesID(probes.GetInstanceID());
        SetManagerPtrInContext(kLightmapSettings, &lightmaps);
        return probes;
    }

    // A drawn node that blends the probes around `anchor`.
    RenderNode& AddProbeLitNode(SharedMaterialData& material, const Vector3f& anchor, const Vector3f& position)
    {
        RenderNode& node = AddDrawnNode(material, position);
        node.rendererFlags = uint32_t(kLightProbeUsageBlendProbes) << kRendererLightProbeShift;
        // The probes are blended at the centre of these bounds, not at the node's position, so a
        // test can pick the anchor freely.
        node.probes.probeBounds = AABB(anchor, Vector3f(0.05f, 0.05f, 0.05f));
        node.probes.tetrahedronIndex = 0;
        return node;
    }

    // Every node's light slice is empty unless lights were added for it.
    void FinishNodeLighting()
    {
        // Node n's lights are the entries from lightOffsets[n] up to lightOffsets[n + 1], so the
        // array needs one offset more than there are nodes. Missing offsets get the current end of
        // the entries, which makes empty slices: two nodes without lights give 0, 0, 0. After
        // LightEveryNode() the array is already full and nothing is added.
        PerNodeLighting& lighting = Data().perNodeLighting;
        while (lighting.lightOffsets.size() < Data().queue.GetNodeCount() + 1)
            lighting.lightOffsets.push_back(uint32_t(lighting.lightEntries.size()));
    }

    // A visible light of the type; every node is lit by every light added, in order.
    void AddLight(int32_t type, const Vector3f& position)
    {
        VisibleLight& visible = Data().visibleLights.lights.emplace_back();
        visible.light = LightTestSupport::MakeLightData(type, position, 20.0f);
        visible.type = type;
        visible.cullingMask = ~0u;
        // Only a directional light added first is flagged as the main light, so tests add it
        // before the point lights.
        if (type == kLightDirectional && Data().visibleLights.lights.size() == 1)
            Data().visibleLights.mainLightFlag = 1;
    }
    // Rebuilds all slices, so it has to run after the last node and the last light were added.
    // Importance falls with the light's index: 1, 1/2, 1/3. Three lights on one node give three
    // entries and the offsets 0 and 3.
    void LightEveryNode()
    {
        PerNodeLighting& lighting = Data().perNodeLighting;
        lighting.lightEntries.clear();
        lighting.lightOffsets.clear();
        for (uint32_t n = 0; n < Data().queue.GetNodeCount(); ++n)
        {
            lighting.lightOffsets.push_back(uint32_t(lighting.lightEntries.size()));
            for (size_t l = 0; l < Data().visibleLights.lights.size(); ++l)
                lighting.lightEntries.push_back(LightImportance{int32_t(l), 1.0f / float(l + 1)});
        }
        lighting.lightOffsets.push_back(uint32_t(lighting.lightEntries.size()));
    }

    RenderLoopContext& Prepare(Camera& camera)
    {
        // The slices are completed before anything is built from the scene, so a test without
        // lights needs no lighting step of its own.
        FinishNodeLighting();
        RenderLoopContext& context = MakeContext(camera);
        context.SetupSortParameters(0, false);
        BuildRenderObjectLists(context);
        return context;
    }

    // The loop's pass entries as (object, pass index, pass type).
    std::vector<std::tuple<int32_t, int32_t, int32_t>> PassesOf(RenderLoopContext& context, bool opaque)
    {
        // Prepares a loop without drawing it. The entries come in the order the preparation made
        // them, before sorting, so expected lists follow object and pass index.
        ForwardShaderRenderLoop* loop =
            PrepareForwardShaderRenderLoop(context, opaque ? context.opaqueObjects : context.transparentObjects);
        std::vector<std::tuple<int32_t, int32_t, int32_t>> passes;
        for (const ForwardPassEntry& entry : loop->passes)
            passes.emplace_back(entry.objectIndex, entry.GetPassIndex(), entry.GetPassType());
        m_SubShaders.clear();
        for (const RenderObjectData& object : loop->objects)
            m_SubShaders.push_back(object.subShaderIndex);
        // The loop comes with one reference and its arrays go with it, so everything needed is
        // copied out before this release.
        GetGfxDevice().ReleaseAsyncCommandArg(loop);
        return passes;
    }

    void Run(RenderLoopContext& context, bool opaque)
    {
        DoForwardShaderRenderLoop(context, opaque ? context.opaqueObjects : context.transparentObjects, Results(),
                                  opaque, false, false, 0);
    }
    CullResults& Results()
    {
        Data();
        return *m_Results;
    }

    bool m_OwnsContext = false;
    std::vector<int32_t> m_SubShaders;
};

using Entry = std::tuple<int32_t, int32_t, int32_t>;

TEST_F(ForwardShaderRenderLoopTest, AShaderWithNeitherAForwardNorAVertexLitSubShaderIsNotDrawn)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& casterOnly = MakeMaterial(MakePassShader({{"SHADOWCASTER"}}));
    SharedMaterialData& lit = MakeMaterial(MakePassShader({{"FORWARDBASE"}}), 2);
    AddDrawnNode(casterOnly);
    AddDrawnNode(lit);
    RenderLoopContext& context = Prepare(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 2u);
    // The caster-only object stays in the list as object 0 but gets no entry, so the one entry
    // names object 1.
    EXPECT_EQ(PassesOf(context, true), (std::vector<Entry>{{1, 0, kForwardPassForwardBase}}));
    Run(context, true);
    EXPECT_EQ(Drawn(), (std::vector<std::pair<uint32_t, int32_t>>{{1u, 0}}));
}

TEST_F(ForwardShaderRenderLoopTest, VertexLitCamerasDrawTheVertexLitSubShaderWithoutPixelLights)
{
    Camera& camera = MakeCamera();
    // Sub-shader 0 serves the forward path, sub-shader 1 the vertex-lit one.
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE", "FORWARDADD"}, {"VERTEX", nullptr}}));
    AddDrawnNode(material);
    AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -4.0f));
    AddLight(kLightPoint, Vector3f(0.0f, 1.0f, -4.0f));
    LightEveryNode();

    // Path 0 selects vertex lighting and path 1 the forward path. The three lights add no entries
    // here: two passes give two draws.
    camera.SetRenderingPath(0);
    RenderLoopContext& vertexLit = Prepare(camera);
    EXPECT_EQ(PassesOf(vertexLit, true), (std::vector<Entry>{{0, 0, kForwardPassVertex}, {0, 1, kForwardPassAlways}}));
    EXPECT_EQ(m_SubShaders, (std::vector<int32_t>{1}));
    Run(vertexLit, true);
    EXPECT_EQ(Drawn().size(), 2u);

    camera.SetRenderingPath(1);
    Drawn().clear();
    // Back on the forward path the same object takes sub-shader 0, and its additive pass appears
    // once although there are two point lights.
    RenderLoopContext& forward = Prepare(camera);
    EXPECT_EQ(PassesOf(forward, true),
              (std::vector<Entry>{{0, 0, kForwardPassForwardBase}, {0, 1, kForwardPassForwardAdd}}));
    EXPECT_EQ(m_SubShaders, (std::vector<int32_t>{0}));
}

TEST_F(ForwardShaderRenderLoopTest, TwoExtraPixelLightsGiveOneBaseAndOneAdditiveEntryDrawnOncePerLight)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE", "FORWARDADD"}}));
    AddDrawnNode(material);
    AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -4.0f));
    AddLight(kLightPoint, Vector3f(0.0f, 1.0f, -4.0f));
    LightEveryNode();
    RenderLoopContext& context = Prepare(camera);
    EXPECT_EQ(PassesOf(context, true),
              (std::vector<Entry>{{0, 0, kForwardPassForwardBase}, {0, 1, kForwardPassForwardAdd}}));
    // No light has a shadow map, so shadow keywords left on by earlier rendering go off.
    GetGlobalShaderPassContext().keywords.Enable(kShaderKeywordShadowsScreen);
    Run(context, true);
    // One base draw for the directional light and two additive draws, one per point light: three
    // draws from two entries.
    EXPECT_EQ(Drawn(), (std::vector<std::pair<uint32_t, int32_t>>{{0u, 0}, {0u, 0}, {0u, 0}}));
    EXPECT_FALSE(GetGlobalShaderPassContext().keywords.IsEnabled(kShaderKeywordShadowsScreen));

    // Without lights beyond the main one the additive pass does not apply.
    Drawn().clear();
    // The two lights are released by hand and cut off the array, because TearDown() releases only
    // those still in it.
    Data().visibleLights.lights[1].light->Release();
    Data().visibleLights.lights[2].light->Release();
    Data().visibleLights.lights.resize_uninitialized(1);
    // The old slices still name lights 1 and 2, which are gone, so they are built again.
    LightEveryNode();
    RenderLoopContext& single = Prepare(camera);
    EXPECT_EQ(PassesOf(single, true), (std::vector<Entry>{{0, 0, kForwardPassForwardBase}}));
}

TEST_F(ForwardShaderRenderLoopTest, QueueCallbackNodesAreCalledAtTheirQueueAndOnlyByTheLoopOfThatRange)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& early = MakeMaterial(MakePassShader({{"FORWARDBASE"}}, 2999), 1);
    SharedMaterialData& late = MakeMaterial(MakePassShader({{"FORWARDBASE"}}, 3000), 2);
    // Node 0 is the farther one, so distance alone would draw it first; the queue has to win.
    AddDrawnNode(late, Vector3f(0.0f, 0.0f, -10.0f));
    AddDrawnNode(early, Vector3f(0.0f, 0.0f, -2.0f));
    // Two queue-callback nodes after the ordinary ones: one at 1000 (an opaque queue), one at 3000.
    for (int32_t queue : {1000, 3000})
    {
        // The queue at which such a node is called is taken from nodeUserValue. Its recorded
        // sub-mesh is -1, which tells these calls from ordinary draws.
        RenderNode& callback = Data().queue.AddNode();
        callback.nodeUserValue = queue;
        callback.drawCallback = &RecordDraw;
    }
    // Marks the last two nodes as the extra ones, so it must follow the AddNode() calls. They make
    // no render objects: the list below holds two, not four.
    Data().queue.SetExtraCount(2);
    RenderLoopContext& context = Prepare(camera);
    ASSERT_EQ(context.transparentObjects.size(), 2u);
    Run(context, false);
    // Node 1 (2999), then the callback at 3000, then node 0 (3000); the 1000 one is not this loop's.
    EXPECT_EQ(Drawn(), (std::vector<std::pair<uint32_t, int32_t>>{{1u, 0}, {3u, -1}, {0u, 0}}));

    Drawn().clear();
    // No object is opaque, yet the callback at 1000 must still be called, since it lies below 2501
    // where the transparent queues start.
    Run(context, true);
    EXPECT_EQ(Drawn(), (std::vector<std::pair<uint32_t, int32_t>>{{2u, -1}}));
}

TEST_F(ForwardShaderRenderLoopTest, ListsAreSplitOverTheDevicesJobsEachDrawingWithItsOwnPassContext)
{
    m_Device->SetRenderJobSplit(2, 1);
    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE", "FORWARDADD"}}));
    for (int32_t i = 0; i < 4; ++i)
        AddDrawnNode(material, Vector3f(0.0f, 0.0f, -2.0f - 2.0f * float(i)));
    AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -4.0f));
    LightEveryNode();
    RenderLoopContext& context = Prepare(camera);
    // A copy, to be compared after the run; a reference would follow the very changes it is meant
    // to catch.
    const ShaderKeywordSet before = GetGlobalShaderPassContext().keywords;
    // Drops the calls recorded while setting up, so that only those of the run are counted.
    m_Device->ClearCalls();
    Run(context, true);
    // Eight entries (a base and an additive pass per object) in two jobs of five and three.
    EXPECT_EQ(m_Device->GetCallsNamed("ExecuteAsync"),
              (std::vector<RecordingGfxDevice::Call>{RecordingGfxDevice::Call{"ExecuteAsync", "2"}}));
    EXPECT_EQ(Drawn().size(), 8u);
    // The point light's keywords were set in the jobs' copies only.
    EXPECT_TRUE(GetGlobalShaderPassContext().keywords == before);
}

TEST_F(ForwardShaderRenderLoopTest, WithJobWorkersTheSortAndCursorJobsRunOnThemAndTheListIsDrawnInTheSameOrder)
{
    m_Device->SetRenderJobSplit(2, 1);
    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE", "FORWARDADD"}}));
    for (int32_t i = 0; i < 6; ++i)
        AddDrawnNode(material, Vector3f(0.0f, 0.0f, -2.0f - 2.0f * float(i)));
    AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -4.0f));
    LightEveryNode();
    RenderLoopContext& context = Prepare(camera);
    // The first run, without job workers, is the reference: six objects with one base and one
    // additive draw each make 12.
    Run(context, true);
    const std::vector<std::pair<uint32_t, int32_t>> drawnInline = Drawn();
    ASSERT_EQ(drawnInline.size(), 12u);

    InitializeJobSystem();
    // Without a worker the second run would only repeat the first one and prove nothing.
    ASSERT_GT(GetJobWorkerCount(), 0);
    Drawn().clear();
    m_Device->ClearCalls();
    Run(context, true);
    // Stopped before the comparisons, so the tests that follow run without workers again.
    ShutdownJobSystem();
    EXPECT_EQ(m_Device->GetCallsNamed("ExecuteAsync"),
              (std::vector<RecordingGfxDevice::Call>{RecordingGfxDevice::Call{"ExecuteAsync", "2"}}));
    EXPECT_EQ(Drawn(), drawnInline);
}

TEST_F(ForwardShaderRenderLoopTest, AListWithAPreparedGrabPassIsDrawnByOneJob)
{
    // The same split gives two jobs in the tests above, so the single job below comes from the
    // grab pass.
    m_Device->SetRenderJobSplit(2, 1);
    Camera& camera = MakeCamera();
    SerializedPass grab;
    grab.m_Type = kSerializedPassGrab;
    SerializedSubShader sub;
    // The grab comes first. It copies the target as it is at its turn, so the draws before and
    // after it must keep their order.
    sub.m_Passes = {grab, ShaderTest::NormalPass("Base", "FORWARDBASE")};
    SerializedShader parsed;
    parsed.m_Name = "Test/Grab";
    parsed.m_SubShaders = {sub};
    Shader* shader = ShaderTest::BuildShader(parsed);
    m_Shaders.push_back(shader);
    shader->GetRuntimeShader()->m_Queue = 3000;
    SharedMaterialData& material = MakeMaterial(*shader);
    for (int32_t i = 0; i < 4; ++i)
        AddDrawnNode(material, Vector3f(0.0f, 0.0f, -2.0f - 2.0f * float(i)));
    RenderLoopContext& context = Prepare(camera);
    camera.SetRendering(true);
    m_Device->ClearCalls();
    Run(context, false);
    camera.SetRendering(false);
    EXPECT_EQ(m_Device->GetCallsNamed("ExecuteAsync"),
              (std::vector<RecordingGfxDevice::Call>{RecordingGfxDevice::Call{"ExecuteAsync", "1"}}));
    // Grab passes draw no mesh, so only the four base passes reach the draw callback.
    EXPECT_EQ(Drawn().size(), 4u);
}

TEST_F(ForwardShaderRenderLoopTest, OpaqueSortModeZeroGoesFrontToBackOnlyWithoutHiddenSurfaceRemoval)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Only mode 0 depends on this flag; mode 1 goes front to back with either value.
    caps.hasHiddenSurfaceRemoval = false;
    EXPECT_TRUE(IsForwardOpaqueFrontToBack(0));
    EXPECT_TRUE(IsForwardOpaqueFrontToBack(1));
    EXPECT_FALSE(IsForwardOpaqueFrontToBack(2));
    caps.hasHiddenSurfaceRemoval = true;
    EXPECT_FALSE(IsForwardOpaqueFrontToBack(0));
    EXPECT_TRUE(IsForwardOpaqueFrontToBack(1));
    caps.hasHiddenSurfaceRemoval = false;
}
} // namespace

namespace
{
// "vorun_ProbeVolumeParams" and "vorun_ProbeVolumeMin" as the bound program reads them at each
// draw, with the node drawn.
struct VolumeDraw
{
    uint32_t node;
    Vector4f params;
    Vector4f min;
};

std::vector<VolumeDraw>& VolumeDraws()
{
    static std::vector<VolumeDraw> s_Draws;
    return s_Draws;
}

void RecordVolumeDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t)
{
    // The cast relies on the fixture's device being the recording one. The vectors are read during
    // the draw, since the next draw can overwrite them.
    const RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    VolumeDraws().push_back(VolumeDraw{nodeIndex,
                                       device.GetBoundBuiltinVector(BuiltinVectorIndex("vorun_ProbeVolumeParams")),
                                       device.GetBoundBuiltinVector(BuiltinVectorIndex("vorun_ProbeVolumeMin"))});
}

// "vorun_ProbesOcclusion" as the bound program reads it at each draw, by node.
std::vector<std::pair<uint32_t, Vector4f>>& OcclusionDraws()
{
    static std::vector<std::pair<uint32_t, Vector4f>> s_Draws;
    return s_Draws;
}

void RecordOcclusionDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t)
{
    const RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    OcclusionDraws().emplace_back(nodeIndex, device.GetBoundBuiltinVector(BuiltinVectorIndex("vorun_ProbesOcclusion")));
}

// Base draws of one material read their own object's blended probe occlusion while a mixed light
// is visible, and none without one.
TEST_F(ForwardShaderRenderLoopTest, BaseDrawsReadTheirObjectsProbeOcclusionWhileAMixedLightIsVisible)
{
    UseUnitCellProbes();
    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE"}}));
    // The anchors differ, so a draw that reused the first object's occlusion would show the wrong
    // value for the second.
    const Vector3f anchors[2] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.3f, 0.2f, 0.1f)};
    for (const Vector3f& anchor : anchors)
        AddProbeLitNode(material, anchor, Vector3f(0.0f, 0.0f, -3.0f - anchor.x * 10.0f)).drawCallback =
            &RecordOcclusionDraw;
    for (bool mixed : {true, false})
    {
        // Only this flag changes between the two rounds, so the same scene must give blended
        // values and then plain ones.
        Data().visibleLights.directionalMixed = mixed;
        OcclusionDraws().clear();
        RenderLoopContext& context = Prepare(camera);
        Run(context, true);
        ASSERT_EQ(OcclusionDraws().size(), 2u);
        for (const auto& [nodeIndex, occlusion] : OcclusionDraws())
        {
            // The anchor is looked up by node, not by draw order. Without a mixed light the
            // channel stays at 1, which means unoccluded.
            const float channel1 = mixed ? LightProbesTestSupport::RedAt(anchors[nodeIndex]) / 8.0f : 1.0f;
            EXPECT_NEAR(occlusion.y, channel1, 1e-5f) << "mixed " << mixed << " node " << nodeIndex;
            EXPECT_EQ(occlusion.x, 1.0f) << "no probe writes channel 0";
        }
    }
    // The lightmap settings were made for this test, so the manager must not keep pointing to
    // them.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}

// The draws read the light probes as culling copied them into the render data: probes a script
// changes after culling (every occlusion to 0, the cells gone) do not reach this camera's draws.
TEST_F(ForwardShaderRenderLoopTest, DrawsReadTheLightProbesAsCullingCopiedThem)
{
    LightProbes& probes = UseUnitCellProbes();
    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE"}}));
    const Vector3f anchor(0.1f, 0.2f, 0.3f);
    AddProbeLitNode(material, anchor, Vector3f(0.0f, 0.0f, -5.0f)).drawCallback = &RecordOcclusionDraw;
    // Without a mixed light the draw would read 1 and show nothing about the probes.
    Data().visibleLights.directionalMixed = true;

    for (LightProbeOcclusion& occlusion : probes.GetMutableBakedLightOcclusion())
        occlusion.occlusion[0] = 0.0f;
    probes.GetMutableData().m_Tetrahedralization.m_Tetrahedra.clear();
    OcclusionDraws().clear();
    RenderLoopContext& context = Prepare(camera);
    Run(context, true);
    // Cleared before the ASSERT, which leaves the test function when it fails.
    SetManagerPtrInContext(kLightmapSettings, nullptr);

    ASSERT_EQ(OcclusionDraws().size(), 1u);
    EXPECT_NEAR(OcclusionDraws()[0].second.y, LightProbesTestSupport::RedAt(anchor) / 8.0f, 1e-5f);
}

// A node whose proxy volume the manager sampled this frame draws with that volume's sample on the
// Metal device; a node without one, drawn after it with the same material, with the default.
TEST_F(ForwardShaderRenderLoopTest, ANodeWithAProxyVolumeDrawsWithItsVolumesSample)
{
    LightProbes& probes = Produce<LightProbes>();
    probes.GetMutableData().m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    LightmapSettings& lightmaps = Produce<LightmapSettings>();
    lightmaps.SetLightProbesID(probes.GetInstanceID());
    SetManagerPtrInContext(kLightmapSettings, &lightmaps);

    Camera& camera = MakeCamera();
    ProbeProxyVolume volume(camera.GetGameObject());
    volume.SetBoundsMode(ProbeProxyVolume::kBoundsAutomaticWorld);
    UseProbeVolume(volume);

    SharedMaterialData& material = MakeMaterial(MakePassShader({{"FORWARDBASE"}}));
    for (int32_t i = 0; i < 2; ++i)
    {
        // The two nodes share a material and differ only in depth and volume, so the second draw
        // shows whether the first one's volume values are replaced.
        RenderNode& node = AddDrawnNode(material, Vector3f(0.0f, 0.0f, -3.0f - 3.0f * float(i)));
        node.drawCallback = &RecordVolumeDraw;
        if (i == 0)
            node.proxyVolumeIndex = uint16_t(volume.GetIndex());
    }
    // The draws read the samples culling copied: a later frame that turns the volumes off does not
    // reach them.
    for (const bool offAfterCulling : {false, true})
    {
        if (offAfterCulling)
        {
            // Drops the culling data and its nodes, so both nodes have to be added again. That
            // makes a new copy of the volume samples while volumes are still on.
            m_Results.reset();
            for (int32_t i = 0; i < 2; ++i)
            {
                RenderNode& node = AddDrawnNode(material, Vector3f(0.0f, 0.0f, -3.0f - 3.0f * float(i)));
                node.drawCallback = &RecordVolumeDraw;
                if (i == 0)
                    node.proxyVolumeIndex = uint16_t(volume.GetIndex());
            }
            // The tier setting takes effect when the scene is prepared for the next frame, after
            // the copy was made; the check below makes sure the volumes really are off.
            Tier().enableLPPV = false;
            PrepareSceneForRendering();
            ASSERT_FALSE(GetProbeVolumeManager()->IsEnabledThisFrame());
        }
        VolumeDraws().clear();
        RenderLoopContext& context = Prepare(camera);
        Run(context, true);

        ASSERT_EQ(VolumeDraws().size(), 2u) << offAfterCulling;
        const float infinity = std::numeric_limits<float>::infinity();
        // A world-space unit box around the camera, one probe: texel size 1 / 4.
        EXPECT_EQ(VolumeDraws()[0].node, 0u);
        EXPECT_EQ(VolumeDraws()[0].params, Vector4f(1.0f, 0.0f, 0.25f, 0.0f)) << offAfterCulling;
        EXPECT_EQ(VolumeDraws()[0].min, Vector4f(-0.5f, -0.5f, -0.5f, 0.0f));
        EXPECT_EQ(VolumeDraws()[1].params, Vector4f(0.0f, 1.0f, 1.0f, 0.0f));
        EXPECT_EQ(VolumeDraws()[1].min, Vector4f(-infinity, -infinity, -infinity, 0.0f));
    }
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}
// The instanced batches the nodes' batch draw function was given, as node lists: each instance is
// its item and then its seven probe vectors, two cells each.
std::vector<std::vector<uint32_t>>& DrawnBatches()
{
    static std::vector<std::vector<uint32_t>> s_Batches;
    return s_Batches;
}

void RecordBatch(RenderNodeQueue&, const RenderNodeBatch& batch, uint32_t)
{
    std::vector<uint32_t>& nodes = DrawnBatches().emplace_back();
    // Each instance takes 1 + 2 * 7 = 15 cells, so two instances fill 30 and their nodes are read
    // from cells 0 and 15. The cells between hold probe vectors, where nodeIndex has no meaning.
    constexpr uint32_t kCellsPerInstance = 1 + 2 * kProbeVectorCount;
    for (uint32_t i = 0; i < batch.itemCount; i += kCellsPerInstance)
        nodes.push_back(batch.items[i].nodeIndex);
}

// Two probe-lit objects of an instanced material whose variant reads the spherical harmonics per
// instance: the second object's harmonics go into the device block for its instance, so both draw
// in one instanced batch (a flush before them would draw each alone).
TEST_F(ForwardShaderRenderLoopTest, InstancedObjectsWithTheirOwnProbeLightingDrawInOneBatch)
{
    UseUnitCellProbes();
    Camera& camera = MakeCamera();
    // The test turns instancing on at every level: this device bit, the material's flag, the
    // pass's variant and the nodes' mode bits.
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    Shader& shader = MakePassShader({{"FORWARDBASE"}});
    SharedMaterialData& material = MakeMaterial(shader, 1, true);
    Qarn::Pass& pass = *shader.GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    pass.m_HasInstancingVariant = true;
    {
        // A context of its own, gone at the end of the block, so the instancing keyword is not
        // left on in the global one.
        ShaderPassContext context;
        context.keywords.Enable(kShaderKeywordInstancingOn);
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        // Applied once by hand to get hold of the vertex variant the keyword selects. Its
        // parameters are filled in before the run, so that the loop finds the per-instance matrix
        // and probe arrays there.
        ASSERT_NE(ApplyPassWithMaterialKeywords(material, context, &shader, pass, 0, variants), -1);
        ASSERT_NE(variants[kShaderVertex], nullptr);
        AddMatrixAndProbeArrays(variants[kShaderVertex]->GetParameters(), 8, 176);
    }
    const Vector3f anchors[2] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.3f, 0.2f, 0.1f)};
    for (int32_t i = 0; i < 2; ++i)
    {
        RenderNode& node = AddProbeLitNode(material, anchors[i], Vector3f(0.0f, 0.0f, -3.0f - 3.0f * float(i)));
        node.batchDrawCallback = &RecordBatch;
        node.nodeModeWord = kRenderNodeAllowsDynamicBatching | kRenderNodeAllowsInstancing;
    }
    DrawnBatches().clear();
    RenderLoopContext& context = Prepare(camera);
    Run(context, true);
    SetManagerPtrInContext(kLightmapSettings, nullptr);

    // One inner list means one batch. Two lists of one node each would mean a flush between the
    // objects.
    EXPECT_EQ(DrawnBatches(), (std::vector<std::vector<uint32_t>>{{0u, 1u}}));
    // The single-draw callback is still RecordDraw, so an object drawn outside a batch would show
    // up here.
    EXPECT_TRUE(Drawn().empty());
}
// "vorun_LightmapMatrix" in the device's built-in block at each draw, by node.
std::vector<std::pair<uint32_t, Matrix4x4f>>& LightmapMatrixDraws()
{
    static std::vector<std::pair<uint32_t, Matrix4x4f>> s_Draws;
    return s_Draws;
}

void RecordLightmapMatrixDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t)
{
    LightmapMatrixDraws().emplace_back(
        nodeIndex, GetGfxDevice().GetBuiltinParamValues().matrices[BuiltinMatrixIndex("vorun_LightmapMatrix")]);
}

// A vertex-lit camera's lightmapped pass reads the node's lightmap scale and offset as a matrix:
// the scale on the diagonal, the offset as translation; a statically batched node gets the
// identity (its vertices carry their lightmap coordinates already).
TEST_F(ForwardShaderRenderLoopTest, VertexLitLightmappedPassesGetTheNodesLightmapScaleOffsetAsAMatrix)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(0);
    SharedMaterialData& material = MakeMaterial(MakePassShader({{"VERTEX", "VERTEXLM"}}));
    for (int32_t i = 0; i < 2; ++i)
    {
        RenderNode& node = AddDrawnNode(material, Vector3f(0.0f, 0.0f, -3.0f - 3.0f * float(i)));
        node.drawCallback = &RecordLightmapMatrixDraw;
        // With a lightmap the object uses its VERTEXLM pass, index 1, in place of VERTEX.
        node.lightmapIndex = 0;
        node.lightmapScaleOffset = Vector4f(2.0f, 3.0f, 0.25f, 0.5f);
        // Node 0 gets 0, not statically batched, and node 1 gets 1, so one scene covers both
        // cases.
        node.staticBatchSubMeshCount = uint16_t(i);
    }
    const int32_t index = BuiltinMatrixIndex("vorun_LightmapMatrix");
    ASSERT_GE(index, 0);
    Matrix4x4f stale;
    // A leftover scale of 7 equals neither expected matrix, so a draw that does not write the
    // matrix fails the test.
    stale.SetScale(Vector3f(7.0f, 7.0f, 7.0f));
    GetGfxDevice().GetBuiltinParamValuesForWrite().matrices[index] = stale;
    LightmapMatrixDraws().clear();
    RenderLoopContext& context = Prepare(camera);
    EXPECT_EQ(PassesOf(context, true),
              (std::vector<Entry>{{0, 1, kForwardPassVertexLM}, {1, 1, kForwardPassVertexLM}}));
    Run(context, true);

    ASSERT_EQ(LightmapMatrixDraws().size(), 2u);
    Matrix4x4f expected = Matrix4x4f::identity;
    // Scale 2 and 3 go on the diagonal, offset 0.25 and 0.5 into the last column: a coordinate (1,
    // 1) becomes (2.25, 3.5).
    expected.Get(0, 0) = 2.0f;
    expected.Get(1, 1) = 3.0f;
    expected.Get(0, 3) = 0.25f;
    expected.Get(1, 3) = 0.5f;
    EXPECT_EQ(LightmapMatrixDraws()[0].first, 0u);
    EXPECT_EQ(LightmapMatrixDraws()[0].second, expected);
    EXPECT_EQ(LightmapMatrixDraws()[1].first, 1u);
    EXPECT_EQ(LightmapMatrixDraws()[1].second, Matrix4x4f::identity);
}
} // namespace
