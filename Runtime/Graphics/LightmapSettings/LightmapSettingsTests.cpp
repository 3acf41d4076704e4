/*
 * Drives the scene-load and scene-unload hooks directly, with made-up scene handles and
 * hand-filled load queues, and checks the merged lightmap list, its scene ranges and the
 * renderers' packed indices. The fixture installs one settings object as the current manager; a
 * simulated load queues a second one with its renderers, and the hook merges it into the first.
 * Renderers are reached through accessors that the environment installs before the tests run.
 * Further tests cover reading older stored versions, the copying of the shared record on reset,
 * the realtime GI switches and the notice sent to the GI runtime on unload.
 */
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"

#include "Managed/EngineApi/core/CoreModuleSupportedRenderingFeatures.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/IEnlighten.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LightmapSettingsTests
{

// A stand-in renderer: only its packed lightmap word.
class LightmappedTestRenderer : public Object
{
    DECLARE_OBJECT_CLASS(LightmappedTestRenderer)
  public:
    LightmappedTestRenderer(MemLabelId label, ObjectCreationMode) : Object(label) {}
    // The baked index is in the low 16 bits and the realtime index in the high 16 bits.
    uint32_t packed = 0;
};
IMPLEMENT_OBJECT_CLASS(LightmappedTestRenderer, Object, "Core", 31157, kClassFlagsNone)

namespace
{
class LightmapSettingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterLightmapSettingsClasses(registry);
                REGISTER_CLASS(LightmappedTestRenderer);
            });
        // The settings code changes renderer indices through these two functions, without knowing
        // the renderer class. The casts inside them hold because rendererType names this same
        // class.
        RendererLightmapIndexAccess access;
        access.rendererType = LightmappedTestRenderer::GetClassType();
        access.getIndices = [](const Object& o) { return static_cast<const LightmappedTestRenderer&>(o).packed; };
        access.setIndices = [](Object& o, uint32_t p) { static_cast<LightmappedTestRenderer&>(o).packed = p; };
        SetRendererLightmapIndexAccess(access);
    }
    void TearDown() override
    {
        // The accessors refer to a registered class, so they are cleared before the object model
        // goes away.
        SetRendererLightmapIndexAccess({});
        CleanupObjectModel();
    }
};
testing::Environment* const g_LightmapSettingsEnvironment =
    testing::AddGlobalTestEnvironment(new LightmapSettingsEnvironment);

// Plain numbers serve as scene handles: the hooks receive a scene by its handle, and no scene is
// created here. They need only differ from each other.
constexpr int32_t kSceneA = 100;
constexpr int32_t kSceneB = 200;

class LightmapSettingsTest : public testing::Test
{
  protected:
    // The manager slot is cleared first, so that it never points at destroyed settings. The
    // objects then go in reverse order of creation.
    ~LightmapSettingsTest() override
    {
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    // Creates an object through the type registry and resets it to its defaults. The fixture keeps
    // ownership, so a test must not destroy the result itself.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        object->Reset();
        return *static_cast<T*>(object);
    }
    static dynamic_array<LightmapData> Lightmaps(size_t count)
    {
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized(count);
        return lightmaps;
    }
    // Installs settings that already hold lightmaps for a scene. They are appended, not just set,
    // so that the scene gets a range which a later unload can find: four lightmaps for kSceneA
    // give a range from 0 with count 4.
    LightmapSettings& Current(size_t lightmaps, int32_t scene)
    {
        LightmapSettings& current = Make<LightmapSettings>();
        current.AppendLightmaps(scene, Lightmaps(lightmaps));
        SetManagerPtrInContext(kLightmapSettings, &current);
        return current;
    }
    LightmappedTestRenderer& Renderer(uint16_t baked, uint16_t realtime = 0xFFFF)
    {
        LightmappedTestRenderer& renderer = Make<LightmappedTestRenderer>();
        // A baked index of 2 with the default realtime index packs to 0xFFFF0002.
        renderer.packed = uint32_t(baked) | uint32_t(realtime) << 16;
        return renderer;
    }
    // An additive load of a scene with `lightmaps` lightmaps and the given renderers.
    void LoadAdditively(int32_t scene, size_t lightmaps, std::vector<LightmappedTestRenderer*> renderers,
                        int32_t mode = 1)
    {
        // These settings are never installed as the manager. They reach the hook in the queue,
        // along with the renderers whose indices it may shift; renderers left out of the queue
        // belong to earlier scenes. Mode 1 is an additive load, mode 0 a replacing one.
        LightmapSettings& loaded = Make<LightmapSettings>();
        loaded.SetLightmaps(Lightmaps(lightmaps));
        loaded.SetLightmapsMode(m_LoadedMode);
        PostLoadQueue queue(kMemTempAlloc);
        queue.Add(loaded);
        for (LightmappedTestRenderer* renderer : renderers)
            queue.Add(*renderer);
        LightmapSettings::OnSceneObjectsLoaded(scene, queue, mode);
    }

    int32_t m_LoadedMode = 1;

  private:
    std::vector<Object*> m_Objects;
};

uint16_t Baked(const LightmappedTestRenderer& renderer) { return uint16_t(renderer.packed & 0xFFFF); }

// The limit itself is still accepted, and one more is refused as a whole: the lightmaps, the scene
// ranges and the texture ids keep their sizes.
TEST_F(LightmapSettingsTest, TheLimitAdmits65533Lightmaps)
{
    LightmapSettings& settings = Make<LightmapSettings>();
    EXPECT_TRUE(settings.AppendLightmaps(kSceneA, Lightmaps(65533)));
    LogCapture log;
    EXPECT_FALSE(settings.AppendLightmaps(kSceneB, Lightmaps(1)));
    EXPECT_TRUE(log.Contains("Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(settings.GetLightmaps().size(), 65533u);
    EXPECT_EQ(settings.GetLightmapSceneRanges().size(), 1u);
    EXPECT_EQ(settings.GetSharedData().bakedIDs.size(), 65533u);
}

// With four lightmaps present, index 2 becomes 2 + 4 = 6. The two reserved values have to be left
// out of the shift, since in 16 bits 0xFFFF + 4 would wrap to 3 and 0xFFFE + 4 to 2, both of which
// name real lightmaps.
TEST_F(LightmapSettingsTest, AnAdditiveLoadShiftsItsRenderersPastTheCurrentLightmaps)
{
    LightmapSettings& current = Current(4, kSceneA);
    LightmappedTestRenderer& indexed = Renderer(2);
    LightmappedTestRenderer& unlit = Renderer(0xFFFF);
    LightmappedTestRenderer& reserved = Renderer(0xFFFE);
    LoadAdditively(kSceneB, 3, {&indexed, &unlit, &reserved});
    EXPECT_EQ(Baked(indexed), 6);
    EXPECT_EQ(Baked(unlit), 0xFFFF);
    EXPECT_EQ(Baked(reserved), 0xFFFE);
    EXPECT_EQ(indexed.packed >> 16, 0xFFFFu) << "no atlases: the realtime index stays";
    EXPECT_EQ(current.GetLightmaps().size(), 7u);
    ASSERT_EQ(current.GetLightmapSceneRanges().size(), 2u);
    // The new range starts where the old list ended and covers indices 4 to 6.
    EXPECT_EQ(current.GetLightmapSceneRanges()[1].firstSystem, 4);
    EXPECT_EQ(current.GetLightmapSceneRanges()[1].systemCount, 3);
}

TEST_F(LightmapSettingsTest, UnloadingMovesLaterScenesBackAndTheLastSceneMovesNothing)
{
    LightmapSettings& current = Current(4, kSceneA);
    LightmappedTestRenderer& b = Renderer(1);
    LoadAdditively(kSceneB, 2, {&b});
    ASSERT_EQ(Baked(b), 5);
    // Scene A held indices 0 to 3, so what lies from index 4 on moves down by four: b goes from 5
    // to 1, and scene B's range now starts at 0.
    LightmapSettings::OnSceneUnloaded(kSceneA);
    EXPECT_EQ(Baked(b), 1);
    EXPECT_EQ(current.GetLightmaps().size(), 2u);
    EXPECT_EQ(current.GetLightmapSceneRanges()[0].firstSystem, 0);
    LightmappedTestRenderer& c = Renderer(2);
    const int32_t kSceneC = 300;
    // Two lightmaps are left at this point, so c goes from 2 to 4. Its index lies beyond the
    // single lightmap of its own scene and is shifted all the same, as the shift doesn't compare
    // it with that count.
    LoadAdditively(kSceneC, 1, {&c});
    EXPECT_EQ(Baked(c), 4);
    LightmapSettings::OnSceneUnloaded(kSceneC);
    EXPECT_EQ(Baked(b), 1);
    EXPECT_EQ(Baked(c), 4) << "the last range leaves every index as it was";
    // A scene without a range gives the same -1 as the removal of the last range: in both cases
    // there is nothing to shift.
    EXPECT_EQ(current.RemoveSceneLightmaps(999), -1);
}

// 65530 + 10 passes 65533, so the append fails. The renderer shift depends on its success, which
// is why the index stays 1 and not 65531.
TEST_F(LightmapSettingsTest, ARefusedAppendShiftsNoRenderer)
{
    LightmapSettings& current = Current(65530, kSceneA);
    LightmappedTestRenderer& renderer = Renderer(1);
    LogCapture log;
    LoadAdditively(kSceneB, 10, {&renderer});
    EXPECT_TRUE(log.Contains("Can't append 10 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(Baked(renderer), 1);
    EXPECT_EQ(current.GetLightmaps().size(), 65530u);
}

// The current settings have the default mode 1, directional, and the loaded ones mode 0. The
// mismatch gives a warning only; the current mode wins.
TEST_F(LightmapSettingsTest, AModeMismatchWarnsAndKeepsTheCurrentMode)
{
    LightmapSettings& current = Current(1, kSceneA);
    m_LoadedMode = 0;
    LogCapture log;
    LoadAdditively(kSceneB, 1, {});
    EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: "
                             "Directional. Loaded: Non-Directional. Will use: Directional."));
    EXPECT_EQ(current.GetLightmapsMode(), 1);
}

// A replacing load drops the old ranges and puts the whole present list under the new scene: the
// three lightmaps that were kSceneA's are now one range of kSceneB.
TEST_F(LightmapSettingsTest, NonAdditiveLoadsResetTheRanges)
{
    LightmapSettings& current = Current(3, kSceneA);
    LoadAdditively(kSceneB, 0, {}, 0);
    ASSERT_EQ(current.GetLightmapSceneRanges().size(), 1u);
    EXPECT_EQ(current.GetLightmapSceneRanges()[0].sceneHandle, kSceneB);
    EXPECT_EQ(current.GetLightmapSceneRanges()[0].systemCount, 3);
}

TEST_F(LightmapSettingsTest, ResetKeepsTheModeAndRestoresTheGISettings)
{
    LightmapSettings& settings = Make<LightmapSettings>();
    settings.SetLightmapsMode(0);
    // The extra reference is what forces the copy: Reset may not write to a record that a reader
    // still holds. The mode is carried over into the copy, while the GI settings go back to their
    // defaults.
    SharedLightmapSettingsData* reader = settings.AcquireSharedData();
    settings.Reset();
    EXPECT_NE(&settings.GetSharedData(), reader) << "a held snapshot is copied, not changed";
    EXPECT_EQ(settings.GetLightmapsMode(), 0);
    const GISettings& gi = settings.GetGISettings();
    EXPECT_EQ(gi.m_BounceScale, 1.0f);
    EXPECT_EQ(gi.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(gi.m_EnableBakedLightmaps && gi.m_EnableRealtimeLightmaps);
    EXPECT_TRUE(settings.GetUseShadowmask());
    // The reference taken above has to be given back by hand, and not before the address
    // comparison, which needs the old record alive.
    reader->Release();
}

// The fields older files store, by class version: the shadow-mask choice as "m_ShadowMaskMode"
// (up to 9), then "m_UseShadowMask" (10), then "m_UseShadowmask".
struct StoredOldLightmapSettings
{
    int32_t version = 11;
    int32_t lightmapsMode = 1;
    int32_t shadowMaskMode = 0;
    bool useShadowMask = false;

    // Carries the name of the real class, so that the stored data looks like an older
    // LightmapSettings.
    static const char* GetTypeString() { return "LightmapSettings"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer("m_LightmapsMode", lightmapsMode);
        if (version <= 9)
            transfer.Transfer("m_ShadowMaskMode", shadowMaskMode);
        else
            transfer.Transfer(version == 10 ? "m_UseShadowMask" : "m_UseShadowmask", useShadowMask);
        transfer.Align();
    }
};

TEST_F(LightmapSettingsTest, OlderVersionsAreUpgradedWhenRead)
{
    // The stored values are the version, the lightmaps mode, the shadow-mask mode and the
    // shadow-mask switch; versions up to 9 write the third and later ones the fourth. Stored modes
    // 1 and 2 both turn the switch on, and 0 turns it off. New settings start with the switch on,
    // so the rows that expect false show that the stored value was really read.
    const struct
    {
        StoredOldLightmapSettings stored;
        int32_t mode;
        bool shadowmask;
    } cases[] = {
        {{3, 2, 0, false}, 1, false}, // directional modes came later
        {{8, 2, 1, false}, 1, true},  // mode 2 before version 9 is read as 1
        {{9, 2, 0, false}, 2, false}, {{9, 1, 2, false}, 1, true},   {{10, 1, 0, true}, 1, true},
        {{11, 1, 0, true}, 1, true},  {{11, 1, 0, false}, 1, false},
    };
    for (const auto& c : cases)
    {
        // Transfer isn't const, as the same function serves reading and writing, so the constant
        // table row is copied first.
        StoredOldLightmapSettings copy = c.stored;
        // The type tree describes the old layout and the bytes follow it. Reading through the tree
        // is what lets the current class take in data whose version and field names differ from
        // its own.
        const TypeTree tree = InMemoryTransfer::BuildTree(copy);
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(copy);
        LightmapSettings& read = Make<LightmapSettings>();
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, nullptr);
        EXPECT_EQ(read.GetLightmapsMode(), c.mode) << "version " << c.stored.version;
        EXPECT_EQ(read.GetUseShadowmask(), c.shadowmask) << "version " << c.stored.version;
    }
}
} // namespace

namespace
{
TEST(GISettings, RealtimeGIAndItsEnvironmentFollowTheSettingsAndTheManagedFeatures)
{
    // The columns are the realtime switch, the baked switch, the environment mode and the two
    // expected answers. The third row is the special one: mode 1 alone would make the environment
    // not realtime, but without baked lightmaps it is realtime anyway. With realtime lightmaps
    // off, both answers are false whatever the mode.
    const struct
    {
        bool realtime;
        bool baked;
        uint32_t mode;
        bool gi;
        bool environment;
    } cases[] = {
        {true, true, 0, true, true},    {true, true, 1, true, false},    {true, false, 1, true, true},
        {false, true, 0, false, false}, {false, false, 1, false, false},
    };
    // Support by the rendering features is a further condition on both answers, so with
    // `supported` false each row must give false.
    auto check = [&cases](bool supported)
    {
        for (const auto& c : cases)
        {
            GISettings settings;
            settings.m_EnableRealtimeLightmaps = c.realtime;
            settings.m_EnableBakedLightmaps = c.baked;
            settings.m_EnvironmentLightingMode = c.mode;
            EXPECT_EQ(IsRealtimeGIEnabled(settings), c.gi && supported) << c.realtime << c.baked << c.mode;
            EXPECT_EQ(IsRealtimeEnvironmentLighting(settings), c.environment && supported)
                << c.realtime << c.baked << c.mode;
        }
    };
    // Before scripting has loaded, the features' defaults support realtime lightmaps.
    ASSERT_EQ(GetCoreScriptingClassesIfBuilt(), nullptr);
    check(true);

    EnsureTestScriptingRuntime();
    {
        // Keeps what the class initialisation logs out of the test output. The block ends the
        // capture before the checks go on.
        LogCapture quiet;
        InitCoreScriptingClasses();
    }
    check(true);
    // The class initialiser has run: its description is the current one.
    using Managed::VorunEngine::Experimental::Rendering::SupportedRenderingFeatures;
    // This is the object that the settings functions consult, so writing to it changes their next
    // answer.
    SupportedRenderingFeatures* features = SupportedRenderingFeatures::get_current();
    // A pipeline without realtime lightmaps.
    features->supportedBakeTypes = 1 | 2;
    check(false);
    // 7 adds the bit 4 that 1 | 2 = 3 lacked, the one that decides on realtime support, so the
    // current features no longer refuse it.
    features->supportedBakeTypes = 7;
    CleanupCoreScriptingClasses();
}
// Records the GI runtime's data loads; the rest of the interface does nothing.
class RecordingGI final : public IEnlighten
{
  public:
    bool SetRendererEmissiveColour(Renderer&, const ColorRGBAf&) override { return false; }
    int32_t QueueRendererAlbedoUpdate(int32_t) override { return 0; }
    void LoadSceneGI(int32_t, int32_t) override {}
    void LoadGIData(int32_t sceneHandle, bool additive, const std::string& folder) override
    {
        loads.push_back({sceneHandle, additive, folder});
    }
    bool PreloadSceneGI(int32_t, int32_t, LightmapSettings&, int32_t) override { return true; }
    void QueueAllAlbedoUpdates() override {}
    void InvalidateEnvironment() override {}
    void SuspendForSceneLoad() override {}
    void ReservedSlot() override {}

    struct Load
    {
        int32_t scene;
        bool additive;
        std::string folder;
    };
    // The calls in the order they came, for the test to inspect.
    std::vector<Load> loads;
};

TEST_F(LightmapSettingsTest, UnloadingASceneWithGISystemsTellsTheGIRuntimeWhatIsLeft)
{
    LightmapSettings& current = Current(0, kSceneA);
    EnlightenSceneMapping& mapping = current.GetEnlightenSceneMapping();
    // The system is added before the ranges are reset, because the reset assigns the systems
    // already in the mapping to kSceneA.
    mapping.m_Systems.push_back(EnlightenSystemInformation());
    mapping.ResetSceneRanges(kSceneA);
    RecordingGI gi;
    SetIEnlighten(&gi);
    // A scene without systems in the mapping leaves the runtime alone.
    LightmapSettings::OnSceneUnloaded(kSceneB);
    EXPECT_TRUE(gi.loads.empty());
    LightmapSettings::OnSceneUnloaded(kSceneA);
    // The recorder lives on the stack, so it is taken out of the global slot before the fatal
    // assertion below, which could leave the test early and let the slot point at a dead object.
    SetIEnlighten(nullptr);
    ASSERT_EQ(gi.loads.size(), 1u);
    // The runtime is told which scene left, in a load that isn't additive and names no folder.
    EXPECT_EQ(gi.loads[0].scene, kSceneA);
    EXPECT_FALSE(gi.loads[0].additive);
    EXPECT_TRUE(gi.loads[0].folder.empty());
}
} // namespace

} // namespace LightmapSettingsTests
