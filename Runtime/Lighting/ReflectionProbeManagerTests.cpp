/*
 * Checks how reflection probes are refreshed, culled and blended into the sample data of a
 * renderer. The fixture makes a manager per test, replaces the camera work of a refresh with
 * callbacks that write to a shared log, and owns the probes the manager points to. Refresh tests
 * queue requests, step the manager's update and compare the log with the expected order. Culling
 * and blending tests pass in boxes, planes and candidate lists and compare indices, weights and
 * boxes. Culling runs as jobs, so a fence has to be completed before its results are read.
 */
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GI/Enlighten/GIRuntimeTestScene.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/Lighting/ReflectionProbeCulling.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The camera work a refresh asks for, in order: "faces <mask>", "convolve <mask>", "finish convolve
// <mask>", "copy".
std::vector<std::string>& RenderLog()
{
    // A function-local static outlives the single test, so entries would carry over from one test
    // to the next if SetUp did not clear the log.
    static std::vector<std::string> log;
    return log;
}

// Holds what a probe test shares: permissive device caps, one quality level, a fresh manager and
// render callbacks that only log. Tests reach the manager through Manager() and make probes with
// MakeProbe, which keeps them in m_Probes for TearDown to remove.
class ReflectionProbeTest : public LightTest
{
  protected:
    void SetUp() override
    {
        // The device renders every format the probes use.
        GraphicsCaps& caps = GetGraphicsCaps();
        // Above the largest probe cubemap a test expects (2048), so the clamping seen in the
        // resolution test is not simply this device limit.
        caps.maxRenderTextureSize = 4096;
        for (uint32_t& word : caps.formatCaps)
            word |= kGraphicsFormatCapRender | kGraphicsFormatCapSample;
        // The quality getters read this one level, so a test changes the current quality by
        // writing to level 0, as the test that turns realtime probes off does.
        m_Quality.GetLevelsForWrite().push_back(QualitySetting());
        m_Quality.GetLevelsForWrite()[0].realtimeReflectionProbes = true;
        // A distance that differs from the probes' own, so that a test can tell the override
        // during a render (7) from the restored value (40).
        m_Quality.GetLevelsForWrite()[0].shadowDistance = 40.0f;
        SetManagerPtrInContext(kQualitySettings, &m_Quality);
        ReflectionProbeManager::Create();
        RenderLog().clear();
        ReflectionProbeRenderCalls calls;
        // The render lambdas capture nothing and reach test state only through statics: the log
        // and s_OnRender. One call logs two entries, the face mask first and then the shadow
        // distance in force, so the log's first entry after a render is the "faces" one.
        calls.renderToCubemap = [](Camera& camera, RenderTexture&, int32_t faceMask)
        {
            // The mask has one bit per cubemap face: 1, 2, 4, 8, 16 and 32 name single faces, and
            // 63 is all six together.
            RenderLog().push_back("faces " + std::to_string(faceMask));
            // The probe's shadow distance holds while its faces render.
            RenderLog().push_back("shadow " + std::to_string(int(GetQualitySettings()->GetShadowDistance())));
            // Runs in the middle of a probe render, which lets a test inspect the camera as set up
            // for the probe or call back into the manager at that point.
            if (s_OnRender)
                s_OnRender(camera);
        };
        calls.convolveCubemap = [](RenderTexture&, RenderTexture&, int32_t faceMask, bool finish)
        { RenderLog().push_back((finish ? "finish convolve " : "convolve ") + std::to_string(faceMask)); };
        calls.copyTexture = [](RenderTexture&, RenderTexture&) { RenderLog().push_back("copy"); };
        ReflectionProbeManager::SetRenderCalls(calls);
    }
    void TearDown() override
    {
        // The hook is static and may hold references to locals of the finished test, so it must
        // not survive into the next one.
        s_OnRender = nullptr;
        ReflectionProbeManager::SetRenderCalls({});
        for (ReflectionProbeComponent& probe : m_Probes)
        {
            // Runs for each probe in the deque, also for those a test never enabled or has already
            // removed, so RemoveProbe has to accept a probe that is not registered. Removal comes
            // before the texture is destroyed and before the manager goes, because the manager
            // holds pointers to the probes.
            Manager().RemoveProbe(probe);
            if (probe.realtimeTexture != nullptr)
                DestroySingleObject(probe.realtimeTexture);
        }
        // Comes after the loop, which still needs the manager. The quality settings are unhooked
        // afterwards, so they stay reachable while the manager shuts down.
        ReflectionProbeManager::Destroy();
        SetManagerPtrInContext(kQualitySettings, nullptr);
        LightTest::TearDown();
    }

    static ReflectionProbeManager& Manager() { return *GetReflectionProbeManagerPtr(); }

    // An enabled cube probe of the size at the position.
    ReflectionProbeComponent& MakeProbe(const Vector3f& position, const Vector3f& size, int32_t importance = 1,
                                        bool enable = true)
    {
        // The probe is built in place in the deque, so the returned reference stays valid while
        // later probes are appended.
        ReflectionProbeComponent& probe = m_Probes.emplace_back();
        // The size is read after the append, so the first probe gets 7002, the second 7004 and so
        // on; no two probes made here share an ID.
        probe.instanceID = InstanceID(7000 + 2 * int32_t(m_Probes.size()));
        probe.probeToWorld.SetTranslate(position);
        probe.boxSize = size;
        probe.importance = importance;
        probe.mode = ReflectionProbeComponent::kModeRealtime;
        // Passing enable = false leaves the probe out of the manager, so that a test can first set
        // fields such as gameObject, which have to be in place when the probe is added, and then
        // call AddProbe itself.
        if (enable)
            Manager().AddProbe(probe);
        return probe;
    }
    // One update after another until a probe finishes; the number of updates it took.
    int32_t UpdatesUntilFinished(int32_t limit = 20)
    {
        // Counts from 1, so a refresh that finishes in the first update gives 1. The limit keeps a
        // refresh that never finishes from hanging the test; the result is then -1, which matches
        // no expected count.
        for (int32_t update = 1; update <= limit; ++update)
        {
            if (Manager().Update())
                return update;
        }
        return -1;
    }

    // Static because the render callbacks have no fixture instance to go through.
    static inline std::function<void(Camera&)> s_OnRender;
    // As a member it exists before SetUp and until after TearDown, so the textures made and
    // destroyed in between have a device.
    ScopedMainRecordingDevice m_Device;
    QualitySettings m_Quality{kMemBaseObject, kCreateObjectDefault};
    // Stable addresses: the manager keeps pointers.
    std::deque<ReflectionProbeComponent> m_Probes;
};

// A default slot is recognised by its box: infinite extents around the origin with box projection
// off. A slot filled from a probe has that probe's finite box instead, so this check tells the two
// apart.
void ExpectDefaultRecord(const ProbeRecord& record)
{
    EXPECT_TRUE(std::isinf(record.boxExtents.x) && std::isinf(record.boxExtents.y) && std::isinf(record.boxExtents.z));
    EXPECT_EQ(record.boxCenter, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(record.boxProjection, 0.0f);
}

// Builds a renderer's node with the probe usage packed into its flags at the shift the manager
// reads it from. The bounds decide how much the renderer overlaps the probes.
RenderNode NodeWithUsage(uint32_t usage, const AABB& bounds)
{
    RenderNode node{};
    node.rendererFlags = usage << kRendererReflectionProbeShift;
    node.worldBounds = bounds;
    // The node starts zeroed, and 0 would name the probe with culling index 0 as the anchor's. -1
    // says that there is no anchor probe, so the candidates are blended.
    node.probes.probeSearchIndex[0] = -1;
    node.probes.probeSearchIndex[1] = -1;
    return node;
}

TEST_F(ReflectionProbeTest, WithoutProbesEveryRendererGetsTwoDefaultRecords)
{
    const ProbeSampleData& defaults = Manager().GetDefaultSampleData();
    ExpectDefaultRecord(defaults.probes[0]);
    ExpectDefaultRecord(defaults.probes[1]);
    EXPECT_EQ(defaults.blendWeight, 0.0f);
    // Two offsets bound the candidates of node 0. Here the range runs from 0 to 0 and is empty,
    // which is why the probe and candidate arrays may be null.
    const int32_t offsets[] = {0, 0};
    // All four usage values must give the same result when there is nothing to blend, also the
    // usage that blends with the skybox.
    for (uint32_t usage : {0u, 1u, 2u, 3u})
    {
        ProbeSampleData out{};
        ReflectionProbeManager::GetRendererSampleData(defaults, nullptr, nullptr, offsets,
                                                      NodeWithUsage(usage, AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1))),
                                                      0, out);
        ExpectDefaultRecord(out.probes[0]);
        ExpectDefaultRecord(out.probes[1]);
        EXPECT_EQ(out.blendWeight, 0.0f) << usage;
    }
    EXPECT_TRUE(Manager().GetCullingData().empty());
}

TEST_F(ReflectionProbeTest, TheRenderSettingsHandOverTheDefaultReflection)
{
    LightTestCookie& cube = MakeCookie(64, 64, 4);
    cube.usageMode = 2;
    // The intensity goes into the decode values of the default records, so 2.0 here and 1.0 below
    // must give different values for the same cubemap.
    Manager().SetDefaultReflection(cube.GetInstanceID(), 2.0f);
    // Taken by value on purpose: a reference would follow the next SetDefaultReflection, and the
    // comparison with the old decode values would then compare the new ones with themselves.
    const ProbeRecord record = Manager().GetDefaultSampleData().probes[0];
    EXPECT_EQ(record.textureID, cube.GetTextureID());
    EXPECT_EQ(record.hdrDecode, Manager().GetDefaultDecodeValues());
    Manager().SetDefaultReflection(cube.GetInstanceID(), 1.0f);
    EXPECT_NE(Manager().GetDefaultSampleData().probes[1].hdrDecode, record.hdrDecode) << "the intensity counts";

    RenderSettings& settings = Produce<RenderSettings>();
    // Reset brings the settings to their defaults, so that ApplySettings takes the mode 0 path and
    // replaces the cubemap set above by none, along with the intensity.
    settings.Reset();
    settings.SetReflectionIntensity(0.25f);
    settings.ApplySettings();
    // Mode 0 reflects the generated skybox cubemap, which is none here.
    EXPECT_EQ(Manager().GetDefaultReflectionTexture(), kInstanceIDNone);
    EXPECT_EQ(Manager().GetDefaultReflectionIntensity(), 0.25f);
}

// Runs BlendProbes over a table of probe layouts. The weight belongs to the first slot; the rest
// goes to the second slot, or to the default reflection when there is no second probe.
TEST_F(ReflectionProbeTest, BlendWeightsFollowImportanceVolumesAndContainment)
{
    struct Case
    {
        const char* name;
        uint32_t usage;
        std::vector<std::pair<AABB, int32_t>> probes;
        float weight;
        // Position in the probe list of the one expected in the first slot, or -1 when no probe is
        // picked and the slot keeps the default record.
        int32_t first;
    };
    // The renderer is the unit box around the origin (volume 8).
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Spans x from -2 to 0 and the renderer spans -1 to 1, so they share 1 * 2 * 2 = 4 of the
    // renderer's 8. Alone with the skybox the weight is 4 / 8 = 0.5.
    const AABB left(Vector3f(-1, 0, 0), Vector3f(1, 1, 1));    // shares 4
    // Spans x from 0.5 to 2.5 and shares 0.5 * 2 * 2 = 2. Against left at equal importance the
    // larger share comes first, with 4 / (4 + 2). With the higher importance this probe comes
    // first in spite of its smaller share and takes 2 / 8 of the volume.
    const AABB right(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1)); // shares 2
    // Contains left completely, so at equal importance the two are not weighed by the sum of their
    // shares. The inner probe keeps its 4 / 8 and the big one gets what remains, 1 - 0.5, although
    // it stands in the first slot.
    const AABB big(Vector3f(0, 0, 0), Vector3f(5, 5, 5));      // shares 8, holds left
    // Touches the renderer nowhere. A candidate without overlap is dropped rather than given a
    // slot with weight 0, so both slots stay default.
    const AABB far(Vector3f(10, 0, 0), Vector3f(1, 1, 1));     // shares nothing
    const Case cases[] = {
        {"one probe, blend probes", 1, {{left, 1}}, 1.0f, 0},
        {"one probe, blend with skybox", 2, {{left, 1}}, 0.5f, 0},
        {"one probe, simple", 3, {{right, 1}}, 1.0f, 0},
        {"equal importance, apart", 1, {{right, 1}, {left, 1}}, 4.0f / 6.0f, 1},
        {"lower importance second", 1, {{left, 1}, {right, 2}}, 2.0f / 8.0f, 1},
        {"first inside second", 1, {{left, 1}, {big, 1}}, 1.0f - 4.0f / 8.0f, 1},
        {"no intersection", 2, {{far, 1}}, 0.0f, -1},
    };
    for (const Case& c : cases)
    {
        dynamic_array<VisibleProbeEntry> visible(kMemTempAlloc);
        std::vector<int32_t> candidates;
        for (const auto& [box, importance] : c.probes)
        {
            VisibleProbeEntry& entry = visible.emplace_back();
            entry = VisibleProbeEntry{};
            entry.box = box;
            entry.data.importance = importance;
            // IDs from 100 upwards name the candidate by its position, which lets the check below
            // see which probe ended up in the first slot.
            entry.data.textureID = 100 + int32_t(candidates.size());
            entry.index = int32_t(candidates.size());
            candidates.push_back(int32_t(candidates.size()));
        }
        ProbeSampleData out{};
        // The two -1 arguments say that no anchor probe applies, so importance and overlap alone
        // decide the order.
        ReflectionProbeManager::BlendProbes(renderer, c.usage, visible.data(), candidates.data(),
                                            int32_t(candidates.size()), -1, -1, Manager().GetDefaultSampleData(), out);
        EXPECT_NEAR(out.blendWeight, c.weight, 1e-6f) << c.name;
        if (c.first >= 0)
        {
            EXPECT_EQ(out.probes[0].textureID, 100 + c.first) << c.name;
        }
        else
        {
            ExpectDefaultRecord(out.probes[0]);
        }
        // A single probe never fills both slots: the second one must fall back to the default
        // reflection.
        if (c.probes.size() < 2)
            ExpectDefaultRecord(out.probes[1]);
    }
}

TEST_F(ReflectionProbeTest, BoxProjectionWidensTheSlotBoxAndAnAnchorProbeIsSampledAlone)
{
    dynamic_array<VisibleProbeEntry> visible(kMemTempAlloc);
    for (int i = 0; i < 2; ++i)
    {
        VisibleProbeEntry& entry = visible.emplace_back();
        entry = VisibleProbeEntry{};
        entry.box = AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1));
        // Only the first probe uses box projection, so the other one shows that a box is left as
        // it is without it.
        entry.data.boxProjection = uint8_t(i == 0);
        entry.data.importance = 1;
        // Culling indices start at 10 and so differ from the positions 0 and 1 in the array. A
        // lookup that mixed up the two would fail below.
        entry.index = 10 + i;
    }
    const int32_t candidates[] = {0, 1};
    // Spans y from 0.5 to 5.5 and sticks out of the first probe's box, which ends at 1. The box is
    // widened to hold both: y from -1 to 5.5 gives centre 2.25 and extent 3.25. x and z already
    // fit and stay at 1.
    const AABB renderer(Vector3f(0, 3, 0), Vector3f(1, 2.5f, 1));
    ProbeSampleData out{};
    ReflectionProbeManager::BlendProbes(renderer, 1, visible.data(), candidates, 2, -1, -1,
                                        Manager().GetDefaultSampleData(), out);
    EXPECT_EQ(out.probes[0].boxProjection, 1.0f);
    EXPECT_EQ(out.probes[0].boxCenter, Vector3f(0.0f, 2.25f, 0.0f));
    EXPECT_EQ(out.probes[0].boxExtents, Vector3f(1.0f, 3.25f, 1.0f));
    EXPECT_EQ(out.probes[1].boxExtents, Vector3f(1.0f, 1.0f, 1.0f));

    // The render node names the second probe (culling index 11) as its anchor's.
    RenderNode node = NodeWithUsage(1, renderer);
    // The anchor is matched by culling index, not by array position: 11 is the entry at position
    // 1. The second value is the anchor probe's importance.
    node.probes.probeSearchIndex[0] = 11;
    node.probes.probeSearchIndex[1] = 5;
    // The node has two candidates to blend, yet the anchor's probe takes the full weight and the
    // second slot goes back to the default.
    const int32_t offsets[] = {0, 2};
    ReflectionProbeManager::GetRendererSampleData(Manager().GetDefaultSampleData(), visible.data(), candidates, offsets,
                                                  node, 0, out);
    EXPECT_EQ(out.blendWeight, 1.0f);
    EXPECT_EQ(out.probes[0].boxCenter, Vector3f(1.0f, 0.0f, 0.0f));
    ExpectDefaultRecord(out.probes[1]);
}

// The anchor cache is made with the manager, with its two transform-system registrations, and
// freed with it, giving them back.
TEST_F(ReflectionProbeTest, TheAnchorCacheLivesAndDiesWithTheManager)
{
    ProbeAnchorCache* cache = GetProbeAnchorCachePtr();
    ASSERT_NE(cache, nullptr);
    const int32_t system = cache->GetChangeSystem();
    EXPECT_GE(system, 0);
    EXPECT_GE(cache->GetHierarchySystem(), 0);
    // The manager is destroyed in the middle of the test, so it has to be made again before the
    // end: TearDown removes probes through it and destroys it once more.
    ReflectionProbeManager::Destroy();
    EXPECT_EQ(GetProbeAnchorCachePtr(), nullptr);
    // The freed change system is the lowest free one again.
    int32_t next = GetTransformChangeDispatch().RegisterSystem(1);
    EXPECT_EQ(next, system);
    // Has to be given back before Create, or the new cache could not get the same number again.
    GetTransformChangeDispatch().UnregisterSystem(next);
    ReflectionProbeManager::Create();
    ASSERT_NE(GetProbeAnchorCachePtr(), nullptr);
    EXPECT_EQ(GetProbeAnchorCachePtr()->GetChangeSystem(), system);
}

// An anchor that carries a probe keeps the renderer's own bounds and names the probe; an anchor
// without one moves the sample centre to its position. The test sees both by removing the probe
// halfway.
TEST_F(ReflectionProbeTest, ARendererAnchoredOnAProbesGameObjectSamplesThatProbe)
{
    Light& holder = MakeLight(Vector3f(4.0f, 0.0f, 0.0f));
    Transform& anchor = *holder.GetGameObject().QueryComponent<Transform>();
    ProbeAnchorCache& anchors = GetProbeAnchorCache();
    anchors.AddRef(anchor.GetInstanceID());
    // Takes index 0, so the anchored probe has index 1 and cannot be confused with the zero that
    // index starts from.
    MakeProbe(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    ReflectionProbeComponent& probe = m_Probes.emplace_back();
    // Set before AddProbe, because adding is the point at which the cache counts a probe as
    // sitting on an anchor.
    probe.gameObject = &holder.GetGameObject();
    probe.importance = 3;
    Manager().AddProbe(probe);
    EXPECT_EQ(anchors.GetAnchorProbeCount(), 1u);

    const AABB bounds(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.5f));
    AABB out;
    int32_t index = 0, importance = 0;
    anchors.GetSampleBounds(&anchor, bounds, out, index, importance);
    EXPECT_EQ(out.m_Center, bounds.m_Center);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(importance, 3);

    // Without the probe the anchor's position is the sample centre again.
    Manager().RemoveProbe(probe);
    EXPECT_EQ(anchors.GetAnchorProbeCount(), 0u);
    anchors.GetSampleBounds(&anchor, bounds, out, index, importance);
    EXPECT_EQ(out.m_Center, Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);
    // Pairs with the AddRef above; the cache counts the users of an anchor.
    anchors.Release(anchor.GetInstanceID());
}

// The two filters act differently: the layer mask removes a probe from the list, while the planes
// keep it and only clear its visible flag.
TEST_F(ReflectionProbeTest, CameraCullingStoresTheCandidatesMarkedByThePlanes)
{
    // Probes 0 and 2 in front of the plane, 1 behind it; 2 on a layer the camera does not see.
    MakeProbe(Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    MakeProbe(Vector3f(-5, 0, 0), Vector3f(2, 2, 2));
    Light& holder = MakeLight(Vector3f(5, 0, 0));
    holder.GetGameObject().SetLayer(3);
    ReflectionProbeComponent& hidden = MakeProbe(Vector3f(5, 0, 0), Vector3f(2, 2, 2), 1, false);
    hidden.gameObject = &holder.GetGameObject();
    Manager().AddProbe(hidden);
    MakeProbe(Vector3f(6, 0, 0), Vector3f(2, 2, 2));

    CullResults results;
    // Clears bit 3 alone, the layer given to the holder of the hidden probe.
    results.sceneCullingParameters.cullingMask = ~(1u << 3);
    results.sceneCullingParameters.cullingPlanes[0] = Plane(Vector3f(1, 0, 0), 0.0f);
    results.sceneCullingParameters.cullingPlaneCount = 1;
    ScheduleReflectionProbeCulling(results);
    CompleteFence(results.reflectionProbeCullingFence);

    ASSERT_EQ(results.visibleReflectionProbes.size(), 3u);
    // These indices point into the list of visible probes, not into the manager's probes: after
    // the masked probe is left out they run without a gap, while the entries themselves keep the
    // manager's indices 0, 1 and 3.
    EXPECT_EQ(std::vector<int32_t>(results.reflectionProbeIndices.begin(), results.reflectionProbeIndices.end()),
              (std::vector<int32_t>{0, 1, 2}));
    const int32_t expectedIndex[] = {0, 1, 3};
    const uint8_t expectedVisible[] = {1, 0, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(results.visibleReflectionProbes[i].index, expectedIndex[i]);
        EXPECT_EQ(results.visibleReflectionProbes[i].visible, expectedVisible[i]);
    }
    // The render data takes its own copy of the visible probes.
    RenderNodeData* data = results.GetRenderNodeData();
    ASSERT_EQ(data->reflectionProbes.size(), 3u);
    EXPECT_EQ(data->reflectionProbes[2].index, 3);
    // Hands back the render data obtained above before the results go out of scope.
    results.ReleaseRenderNodeData();

    // Without enabled probes nothing is scheduled and the list stays empty.
    for (ReflectionProbeComponent& probe : m_Probes)
        Manager().RemoveProbe(probe);
    CullResults none;
    ScheduleReflectionProbeCulling(none);
    EXPECT_TRUE(none.reflectionProbeCullingFence.IsEmpty());
    EXPECT_TRUE(none.visibleReflectionProbes.empty());
}

namespace
{
// The least a renderer needs to enter the scene: no materials and no render node, just a type and
// the anchor that marking looks at.
class AnchoredRenderer : public BaseRenderer
{
  public:
    AnchoredRenderer(uint32_t type, InstanceID anchor) : BaseRenderer(type), m_Anchor(anchor) {}
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
    InstanceID GetProbeAnchor() const override { return m_Anchor; }

  private:
    InstanceID m_Anchor;
};
} // namespace

TEST_F(ReflectionProbeTest, CameraCullingMarksTheProbesThatRenderersAnchorOn)
{
    // Probes 1, 2 and 3 sit on game objects that renderers use as anchors; probe 0 on none.
    MakeProbe(Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    std::vector<InstanceID> anchors;
    for (int i = 0; i < 3; ++i)
    {
        Light& holder = MakeLight(Vector3f(5, 0, 0));
        ReflectionProbeComponent& probe = MakeProbe(Vector3f(5, 0, 0), Vector3f(2, 2, 2), 1, false);
        probe.gameObject = &holder.GetGameObject();
        Manager().AddProbe(probe);
        anchors.push_back(holder.GetGameObject().QueryComponent<Transform>()->GetInstanceID());
    }
    // Probe 1 is marked through a mesh renderer, probe 2 by no one (its renderer is a canvas
    // batch), probe 3 by a default renderer; an anchor naming no object marks nothing.
    AnchoredRenderer mesh(kRendererTypeMesh, anchors[0]);
    AnchoredRenderer canvas(kRendererTypeCanvasBatch, anchors[1]);
    AnchoredRenderer other(kRendererTypeDefault, anchors[2]);
    AnchoredRenderer dangling(kRendererTypeMesh, InstanceID(987654));
    AnchoredRenderer unanchored(kRendererTypeMesh, kInstanceIDNone);
    RendererScene& scene = GetRendererScene();
    AnchoredRenderer* renderers[] = {&mesh, &canvas, &other, &dangling, &unanchored};
    // The handle given by the scene is kept in the renderer, since removal at the end asks for it.
    for (AnchoredRenderer* renderer : renderers)
        renderer->SetSceneHandle(scene.AddRenderer(*renderer));

    // Filled with 7 so that a 0 afterwards proves that unmarked probes are written too, not just
    // the marked ones.
    std::vector<uint8_t> bytes(4, 7);
    MarkAnchorProbes(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 0, 1}));

    // The camera's culling hands the marks to the visible entries.
    CullResults results;
    results.sceneCullingParameters.cullingPlanes[0] = Plane(Vector3f(1, 0, 0), 0.0f);
    results.sceneCullingParameters.cullingPlaneCount = 1;
    ScheduleReflectionProbeCulling(results);
    CompleteFence(results.reflectionProbeCullingFence);
    ASSERT_EQ(results.visibleReflectionProbes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(results.visibleReflectionProbes[i].userByte, bytes[i]) << i;

    // The renderers are locals, so the scene must let go of them before the test returns.
    for (auto it = std::rbegin(renderers); it != std::rend(renderers); ++it)
        scene.RemoveRenderer((*it)->GetSceneHandle());
}

TEST_F(ReflectionProbeTest, CullingKeepsProbesInFrontOfThePlanesInTheirOwnFrame)
{
    // Forty probes (three jobs of at least 16): even ones at x = 5, odd ones at x = -5.
    for (int i = 0; i < 40; ++i)
        MakeProbe(Vector3f(i % 2 == 0 ? 5.0f : -5.0f, 0, 0), Vector3f(2, 2, 2));
    // Probe 1 is turned half round about y with its box offset towards +x: its box lies at -8.
    m_Probes[1].probeToWorld.SetTRS(Vector3f(-5, 0, 0), Quaternionf(0, 1, 0, 0), Vector3f(1, 1, 1));
    // The offset turns with the probe: half a turn about y makes +9 into -9 along x, so the box
    // goes to -5 - 9 = -14 and stays behind the plane. Without the rotation it would land at -5 +
    // 9 = 4 and be kept like that of probe 3.
    m_Probes[1].boxOffset = Vector3f(9, 0, 0);
    // Probe 3 unturned with the same offset: its box lies at +4 and is kept.
    m_Probes[3].boxOffset = Vector3f(9, 0, 0);
    // Boxes and culling data are derived from the probes, so they have to be rebuilt after the
    // edits above and before the culling reads them.
    Manager().UpdateSampleData();
    const Plane keepPositiveX(Vector3f(1, 0, 0), 0.0f);
    std::vector<int32_t> indices(40);
    for (int i = 0; i < 40; ++i)
        indices[size_t(i)] = i;
    // Room for all input indices, since every probe could pass. The -1 fill makes slots that were
    // not written stand out.
    std::vector<int32_t> out(40, -1);
    int32_t count = -1;
    JobFence fence;
    ReflectionProbeManager::CullProbes(fence, &keepPositiveX, 1, Manager().GetProbeBoxes().data(),
                                       Manager().GetCullingData().data(), indices.data(), 40, out.data(), &count);
    CompleteFence(fence);
    std::vector<int32_t> expected;
    // Gives 0, 2, 3, 4, 6 and so on up to 38, which is 21 entries. The order must be ascending
    // even though several jobs write the results.
    for (int i = 0; i < 40; i += 2)
    {
        expected.push_back(i);
        if (i == 2)
            expected.push_back(3);
    }
    ASSERT_EQ(count, int32_t(expected.size()));
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + count), expected);

    // Nothing is scheduled for no probes.
    JobFence none;
    // The count still holds 21 from the run above, so reading 0 shows that the call writes it even
    // when it schedules no job.
    ReflectionProbeManager::CullProbes(none, &keepPositiveX, 1, nullptr, nullptr, nullptr, 0, out.data(), &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(IsFenceComplete(none));

    // The visible entries, in order, marked from the output-bit indices.
    dynamic_array<VisibleProbeEntry> visible(kMemTempAlloc);
    const uint8_t bytes[40] = {9, 8, 7, 6, 5};
    const int32_t visibleIndices[] = {4, 0, 3};
    // Names a probe by its index, not by its place in the list: probe 3 stands at position 2 and
    // is marked there. The user bytes are looked up the same way, so probe 4 gets bytes[4] = 5.
    const int32_t bits[] = {3};
    ReflectionProbeManager::CollectVisibleProbes(visible, Manager().GetProbeBoxes().data(),
                                                 Manager().GetCullingData().data(), bytes, visibleIndices, 3, bits, 1);
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[0].index, 4);
    EXPECT_EQ(visible[0].userByte, 5);
    EXPECT_EQ(visible[2].visible, 1);
    EXPECT_EQ(visible[1].visible, 0);
    EXPECT_EQ(visible[2].data.probeInstanceID, m_Probes[3].instanceID);
}

TEST_F(ReflectionProbeTest, TimeSlicingSpreadsARefreshOverEightThreeOrOneUpdates)
{
    struct Case
    {
        int32_t slicing;
        int32_t updates;
        std::vector<std::string> log;
    };
    // Each table row lists more log entries than updates (nine in eight, four in three), so at
    // least one update does two of the steps.
    const Case cases[] = {
        {ReflectionProbeComponent::kSliceIndividualFaces,
         8,
         {"faces 1", "faces 2", "faces 4", "faces 8", "faces 16", "faces 32", "convolve 63", "finish convolve 63",
          "copy"}},
        {ReflectionProbeComponent::kSliceAllFacesAtOnce, 3, {"faces 63", "convolve 63", "finish convolve 63", "copy"}},
    };
    for (const Case& c : cases)
    {
        ReflectionProbeComponent& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
        probe.shadowDistance = 7.0f;
        RenderLog().clear();
        Manager().RequestRefresh(probe, c.slicing, kInstanceIDNone, false);
        // The flag is up from the request onwards, not just from the first render, and this is
        // what makes the second request a no-op.
        EXPECT_TRUE(probe.refreshInProgress);
        // A second request while one is in progress is not scheduled again.
        Manager().RequestRefresh(probe, c.slicing, kInstanceIDNone, false);
        EXPECT_EQ(UpdatesUntilFinished(), c.updates) << c.slicing;
        std::vector<std::string> work;
        for (const std::string& entry : RenderLog())
        {
            // The shadow entries are checked here and left out of the compared list, so the table
            // only has to list the steps themselves.
            if (entry.rfind("shadow ", 0) == 0)
                EXPECT_EQ(entry, "shadow 7");
            else
                work.push_back(entry);
        }
        EXPECT_EQ(work, c.log) << c.slicing;
        EXPECT_FALSE(probe.refreshInProgress);
        EXPECT_NE(probe.realtimeTexture, nullptr);
        // The probe's distance of 7 was in force just for its renders; the quality settings must
        // be back at their own value.
        EXPECT_EQ(m_Quality.GetShadowDistance(), 40.0f);
        // Takes the finished probe out so that the next case counts only its own updates.
        Manager().RemoveProbe(probe);
    }
    // No time slicing runs every step in the update's immediate part.
    ReflectionProbeComponent& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    RenderLog().clear();
    Manager().RequestRefresh(probe, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, false);
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 1u);
    Manager().Update();
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 0u);
    EXPECT_EQ(RenderLog().back(), "copy");
    EXPECT_GE(probe.lastFinishedFrame, 0);
    EXPECT_EQ(Manager().GetProbeTexture(probe), probe.realtimeTexture);
}

// A probe refreshed on awake must not capture lighting before the GI outputs are there, so its
// request stays queued. One refreshed through scripting renders at once.
TEST_F(ReflectionProbeTest, OnAwakeProbesWaitForTheRealtimeGIOutputs)
{
    const Hash128 system = GIDataTesting::MakeHash(1);
    GIDataTesting::Runtime gi({{system, 1}});
    gi.manager.SyncSystems({system}, true);
    SetRealtimeGIManager(&gi.manager);
    ReflectionProbeComponent& onAwake = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    ReflectionProbeComponent& viaScript = MakeProbe(Vector3f(9, 0, 0), Vector3f(4, 4, 4));
    viaScript.refreshMode = ReflectionProbeComponent::kRefreshViaScripting;
    for (ReflectionProbeComponent* probe : {&onAwake, &viaScript})
        Manager().RequestRefresh(*probe, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, false);
    Manager().Update();
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 1u) << "the on-awake probe waits";
    EXPECT_LT(onAwake.lastFinishedFrame, 0);
    EXPECT_GE(viaScript.lastFinishedFrame, 0);

    // The outputs written and uploaded.
    GIAtlasRecord& record = *gi.manager.GetAtlasRecords().Find(GIDataTesting::MakeHash(0xA7));
    for (int i = 0; i < 3; ++i)
    {
        // The wait ends only when the outputs count as written and none still waits for its
        // upload.
        record.written[i] = 1;
        record.pendingUpload[i] = 0;
    }
    Manager().Update();
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 0u);
    EXPECT_GE(onAwake.lastFinishedFrame, 0);
    // Unhooks the GI manager before the local that owns it is destroyed.
    SetRealtimeGIManager(nullptr);
    Manager().RemoveProbe(onAwake);
    Manager().RemoveProbe(viaScript);
}

TEST_F(ReflectionProbeTest, TurningRealtimeProbesOffStopsTheWorkAndKeepsTheQueue)
{
    ReflectionProbeComponent& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    Manager().RequestRefresh(probe, ReflectionProbeComponent::kSliceAllFacesAtOnce, kInstanceIDNone, false);
    m_Quality.GetLevelsForWrite()[0].realtimeReflectionProbes = false;
    // More updates than the refresh needs, so work that went on in spite of the setting would have
    // finished by now.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Manager().Update());
    EXPECT_EQ(Manager().GetTimeSlicedRequestCount(), 3u);
    EXPECT_TRUE(RenderLog().empty());
    m_Quality.GetLevelsForWrite()[0].realtimeReflectionProbes = true;
    // Takes the full three updates, so the steps were kept as queued and none was lost while
    // probes were off.
    EXPECT_EQ(UpdatesUntilFinished(), 3);
}

// A request made while a probe renders is refused, not postponed: one message is logged and both
// queues are empty afterwards.
TEST_F(ReflectionProbeTest, SchedulingFromAProbeRenderIsRefusedAsRecursive)
{
    ReflectionProbeComponent& first = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    ReflectionProbeComponent& second = MakeProbe(Vector3f(9, 0, 0), Vector3f(4, 4, 4));
    GameObject& named = Produce<GameObject>();
    named.SetName("Second");
    second.gameObject = &named;
    // The first probe's render triggers the request for the second one, which produces the
    // nesting.
    s_OnRender = [&](Camera&)
    { Manager().RequestRefresh(second, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, false); };
    LogCapture log;
    Manager().RequestRefresh(first, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, false);
    Manager().Update();
    EXPECT_EQ(log.CountMessage("Reflection Probe 'Second' cannot schedule a refresh at this point. Recursive "
                               "rendering has been detected."),
              1u);
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 0u);
    EXPECT_EQ(Manager().GetTimeSlicedRequestCount(), 0u);
}

TEST_F(ReflectionProbeTest, ADisabledProbeIsWarnedAboutAndKeepsItsLastRenderID)
{
    ReflectionProbeComponent& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4), 1, false);
    probe.lastRenderID = 41;
    LogCapture log;
    // Returns the ID of the last render instead of a new one, so the caller gets an ID of work
    // that is not pending.
    EXPECT_EQ(Manager().RequestRefresh(probe, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, true),
              41);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Attempting to update a disabled Reflection Probe. Action will be ignored.");
    EXPECT_EQ(log.GetEntries()[0].instanceID, probe.instanceID);
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 0u);
    EXPECT_FALSE(probe.refreshInProgress);
}

// The first half checks the size limits and the warning that goes with them; the second half
// checks that texture pairs are shared by key only while they are free.
TEST_F(ReflectionProbeTest, ProbeCubemapsClampTheirResolutionAndPairsArePooledByKey)
{
    struct Case
    {
        int32_t resolution;
        int32_t expected;
        const char* warning;
    };
    const Case cases[] = {
        {8, 16,
         "The minimum cubemap resolution is 16. The reflection probe 'Probe' will use this resolution instead when "
         "baking the cubemap."},
        {4096, 2048,
         "The maximum cubemap resolution is 2048. The reflection probe 'Probe' will use this resolution instead when "
         "baking the cubemap."},
        {128, 128, nullptr},
    };
    GameObject& named = Produce<GameObject>();
    named.SetName("Probe");
    for (const Case& c : cases)
    {
        ReflectionProbeComponent& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
        probe.gameObject = &named;
        probe.resolution = c.resolution;
        LogCapture log;
        RenderTexture* texture = Manager().CreateProbeTexture(probe, nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expected);
        EXPECT_EQ(texture->GetHeight(), c.expected);
        EXPECT_EQ(texture->GetDimension(), 4);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_EQ(std::string(texture->GetName()), "Probe");
        EXPECT_EQ(log.GetCount(), c.warning != nullptr ? 1u : 0u);
        EXPECT_TRUE(c.warning == nullptr || log.Contains(c.warning)) << c.resolution;
        DestroySingleObject(texture);
    }

    // These are the probes of the first and the last case, with resolutions 8 and 128, so their
    // keys differ.
    ReflectionProbeComponent& a = m_Probes[0];
    ReflectionProbeComponent& b = m_Probes[2];
    ProbeTexturePair& first = Manager().AcquireTexturePair(b);
    EXPECT_TRUE(first.inUse);
    // The same key while the first is in use gets a pair of its own; a released one is taken again.
    ProbeTexturePair& second = Manager().AcquireTexturePair(b);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.key[0], second.key[0]);
    EXPECT_EQ(first.key[1], second.key[1]);
    // Clearing the flag is all it takes to release a pair: it stays in the pool, and the next
    // request with the same key gets it back.
    first.inUse = false;
    EXPECT_EQ(&Manager().AcquireTexturePair(b), &first);
    // Another resolution is another key.
    LogCapture quiet;
    ProbeTexturePair& other = Manager().AcquireTexturePair(a);
    EXPECT_NE(other.key[0], first.key[0]);
    // Two pairs for the key of b and one for that of a; the reuse of the first pair added none.
    EXPECT_EQ(Manager().GetPoolSize(), 3u);
    first.inUse = false;
    other.inUse = false;
    // A change of the active scene releases the pairs not in use.
    GlobalCallbacks::Get().activeSceneChanged.Invoke(0, 1);
    // Only the second pair is still in use, so it is the one that survives. The reference to it
    // must stay valid while the others are released, as it is written right after.
    EXPECT_EQ(Manager().GetPoolSize(), 1u);
    second.inUse = false;
}

TEST_F(ReflectionProbeTest, ProbesRenderWithOneHiddenDisabledCamera)
{
    Camera& camera = Manager().GetProbeCamera();
    EXPECT_EQ(std::string(camera.GetGameObject().GetName()), "Reflection Probes Camera");
    EXPECT_EQ(camera.GetGameObject().GetHideFlags(), 61);
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_EQ(&Manager().GetProbeCamera(), &camera);

    ReflectionProbeComponent& probe = MakeProbe(Vector3f(3, 4, 5), Vector3f(4, 4, 4));
    probe.nearClip = 0.5f;
    probe.farClip = 50.0f;
    // The alpha of 0 is there to show that the camera gets an opaque background, 1, whatever the
    // probe holds.
    probe.backgroundColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.0f);
    s_OnRender = [](Camera& rendering)
    {
        EXPECT_EQ(rendering.GetNear(), 0.5f);
        EXPECT_EQ(rendering.GetFar(), 50.0f);
        EXPECT_EQ(rendering.GetBackgroundColor().a, 1.0f);
        EXPECT_EQ(rendering.GetGameObject().QueryComponent<Transform>()->GetPosition(), Vector3f(3, 4, 5));
    };
    Manager().RequestRefresh(probe, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, false);
    Manager().Update();
    // Also proves that a render took place; without one the checks in the hook would not have run
    // and the test would pass without testing them.
    EXPECT_EQ(RenderLog().front(), "faces 63");
}

TEST_F(ReflectionProbeTest, ProbeTexturesFollowTheModeAndUnknownModesAreErrors)
{
    LightTestCookie& baked = MakeCookie(32, 32, 4);
    LightTestCookie& custom = MakeCookie(32, 32, 4);
    ReflectionProbeComponent& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    probe.bakedTexture = baked.GetInstanceID();
    probe.customBakedTexture = custom.GetInstanceID();
    probe.mode = ReflectionProbeComponent::kModeBaked;
    EXPECT_EQ(Manager().GetProbeTexture(probe), &baked);
    probe.mode = ReflectionProbeComponent::kModeCustom;
    EXPECT_EQ(Manager().GetProbeTexture(probe), &custom);
    // A realtime probe not rendered yet shows its baked texture.
    probe.mode = ReflectionProbeComponent::kModeRealtime;
    EXPECT_EQ(Manager().GetProbeTexture(probe), &baked);
    probe.mode = 7;
    LogCapture log;
    EXPECT_EQ(Manager().GetProbeTexture(probe), nullptr);
    EXPECT_TRUE(log.Contains("Unknown probe mode: 7"));
    probe.mode = ReflectionProbeComponent::kModeBaked;
    // The culling data names the texture.
    Manager().UpdateSampleData();
    EXPECT_EQ(Manager().GetCullingData()[0].textureInstanceID, baked.GetInstanceID());
}

TEST_F(ReflectionProbeTest, EveryFrameProbesRefreshEachFrameAndAllProbesOnceGraphicsStart)
{
    ReflectionProbeComponent& everyFrame = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    everyFrame.refreshMode = ReflectionProbeComponent::kRefreshEveryFrame;
    everyFrame.timeSlicingMode = ReflectionProbeComponent::kSliceNoTimeSlicing;
    ReflectionProbeComponent& onAwake = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    // The render manager's off-screen walk runs the per-frame update.
    RenderManager::GetCalls().updateReflectionProbes();
    EXPECT_EQ(RenderLog().front(), "faces 63");
    // The per-frame update refreshes just the every-frame probe; the other one has still never
    // rendered.
    EXPECT_EQ(onAwake.lastFinishedFrame, -1);
    RenderLog().clear();
    GlobalCallbacks::Get().afterEngineGraphicsInitialized.Invoke();
    // The graphics callback queues both probes without rendering them; the update that follows
    // does the work.
    EXPECT_EQ(Manager().GetImmediateRequestCount(), 2u);
    Manager().Update();
    EXPECT_GE(onAwake.lastFinishedFrame, 0);
}
} // namespace
