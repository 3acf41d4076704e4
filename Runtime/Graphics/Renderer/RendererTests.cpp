/*
 * Checks how a renderer behaves around the renderer scene: when it enters and leaves, which
 * messages it sends, what it writes into render nodes, and how it is stored and loaded. A global
 * environment starts the runtime, and a fixture builds game objects that carry a message recorder
 * next to a test renderer. Much of the state is global: the scene, the probe anchor cache, the
 * volume lookup, the occlusion interface and the lightmap manager. A test that installs one of
 * these takes it out again at its end, because later tests in the same process expect it to be
 * absent.
 */
#include "Runtime/Graphics/Renderer/Renderer.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/LightProbeProxyVolumeLookup.h"
#include "Runtime/Camera/RendererScene/OcclusionCullingInterface.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Renderer/LODGroup.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/RendererBoundsAccess/RendererBoundsAccess.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest calls SetUp before the first test and TearDown after the last, so the tests in this
// process share one runtime and one renderer scene.
class RendererEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The callback adds the texture and lightmap settings classes to the type registry. The
        // additive lightmap test needs the latter to make its LightmapSettings objects.
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterLightmapSettingsClasses(registry);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// The initializer of this global does the registration, so the environment is known before the
// tests are run. GoogleTest takes ownership of the pointer and deletes it.
testing::Environment* const g_RendererEnvironment = testing::AddGlobalTestEnvironment(new RendererEnvironment);

// GoogleTest constructs a new fixture for each test, so `objects` and `recorder` do not carry over
// from one test to the next. The scene behind Scene() does.
class RendererTest : public testing::Test
{
  protected:
    // Puts the recorder and then the renderer on a new game object, returning the object through
    // the out parameter. Each call overwrites `recorder`, so a test with two renderers must keep a
    // reference to the first recorder before it makes the second.
    PlainTestRenderer& MakeRenderer(GameObject*& gameObject, bool active = true)
    {
        gameObject = &objects.MakeGameObject("r", active);
        recorder = &objects.Add<RendererTestRecorder>(*gameObject);
        return objects.Add<PlainTestRenderer>(*gameObject);
    }
    RendererScene& Scene() { return GetRendererScene(); }

    RendererTestObjects objects;
    RendererTestRecorder* recorder = nullptr;
};

// Pins the values a fresh renderer starts with. The whole flag word is compared first, then the
// single getters, so a changed default shows up both as a number and by name.
TEST_F(RendererTest, FlagWordAndSortingKeyDefaults)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    EXPECT_EQ(renderer.GetFlags(), 0x4A540u);
    EXPECT_EQ(renderer.GetCastShadows(), 1);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetMotionVectors(), 1u);
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 1u);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 1u);
    EXPECT_TRUE(renderer.GetDynamicOccludee());
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    // A reset object starts with one material slot.
    EXPECT_EQ(renderer.GetMaterialCount(), 1);

    // The low 16 bits of the key hold the order plus 0x8000, so that signed orders sort correctly
    // as unsigned numbers: -1 gives 0x7FFF, 0 gives 0x8000 and 5 gives 0x8005. The upper half
    // stays at 0x8000 because the layer is not touched.
    renderer.SetSortingOrder(-1);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80007FFFu);
    renderer.SetSortingOrder(5);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008005u);
}

// Walks one renderer through its three conditions: active game object, enabled and visible.
// Dropping any of them takes it out of the scene, and it returns only once all three hold again.
TEST_F(RendererTest, InASceneExactlyWhileEnabledVisibleAndActive)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject, false);
    struct Step
    {
        const char* name;
        void (*apply)(GameObject&, PlainTestRenderer&);
        bool registered;
    };
    // The steps run in order on the same renderer, so each starts from the state the one before it
    // left. Moving or removing a step changes what the later ones expect, for example "reactivated
    // while disabled" needs the two steps before it.
    const Step steps[] = {
        {"inactive game object", [](GameObject&, PlainTestRenderer&) {}, false},
        {"activated", [](GameObject& g, PlainTestRenderer&) { g.Activate(); }, true},
        {"disabled", [](GameObject&, PlainTestRenderer& r) { r.SetEnabled(false); }, false},
        {"enabled", [](GameObject&, PlainTestRenderer& r) { r.SetEnabled(true); }, true},
        {"not visible", [](GameObject&, PlainTestRenderer& r) { r.SetVisible(false); }, false},
        {"visible", [](GameObject&, PlainTestRenderer& r) { r.SetVisible(true); }, true},
        {"deactivated", [](GameObject& g, PlainTestRenderer&) { g.SetActive(false); }, false},
        {"disabled while inactive", [](GameObject&, PlainTestRenderer& r) { r.SetEnabled(false); }, false},
        {"reactivated while disabled", [](GameObject& g, PlainTestRenderer&) { g.SetActive(true); }, false},
        {"enabled again", [](GameObject&, PlainTestRenderer& r) { r.SetEnabled(true); }, true},
    };
    for (const Step& step : steps)
    {
        step.apply(*gameObject, renderer);
        EXPECT_EQ(renderer.IsRegistered(), step.registered) << step.name;
        if (renderer.IsRegistered())
        {
            // The handle is an index into the node array, and the node has to point back at this
            // renderer. Both directions are checked, since a handle alone could be stale after
            // leaving and entering again.
            EXPECT_EQ(Scene().GetNodes()[renderer.GetSceneHandle()].renderer, &renderer) << step.name;
            // No step runs an update, so the stamp is expected to be -1 every time the renderer is
            // found in the scene.
            EXPECT_EQ(renderer.GetUpdateStamp(), -1);
        }
    }
}

// Marks a renderer visible by hand, then takes it out of the scene and runs the system that sends
// the pending invisible messages.
TEST_F(RendererTest, VisibilityMessagesAndLeavingWhileVisible)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    // Scene handles count the static nodes first, while the visible lists index the dynamic part
    // on its own. With 3 static nodes, handle 4 would be dynamic index 1.
    const int32_t handle = renderer.GetSceneHandle() - static_cast<int32_t>(Scene().GetStaticCount());
    // The first pointer and count are the static list, empty here, and the second pair is the
    // dynamic list.
    Scene().NotifyVisible(nullptr, 0, &handle, 1);
    EXPECT_NE(renderer.GetFlags() & kRendererVisible, 0u);
    EXPECT_EQ(recorder->received, (std::vector<std::string>{"OnBecameVisible"}));
    // Leaving the scene while visible ends invisible, once; the frame's end runs as the
    // player-loop system "EarlyUpdate/RendererNotifyInvisible".
    renderer.SetEnabled(false);
    // The function is fetched from the player loop table instead of being called by name, so the
    // test also fails if the system was not installed.
    const PlayerLoopUpdateFunction notifyInvisible =
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateRendererNotifyInvisible];
    ASSERT_NE(notifyInvisible, nullptr);
    notifyInvisible();
    // The second run finds nothing left to report, which is why exactly one "OnBecameInvisible" is
    // expected below.
    notifyInvisible();
    EXPECT_EQ(recorder->received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    EXPECT_EQ(renderer.GetFlags() & kRendererVisible, 0u);
}

// Of two renderers in the scene only one is in the visible list, so only its recorder may receive
// a message.
TEST_F(RendererTest, CullingsVisibleListsReachTheSceneThroughTheAfterCullingCallbacks)
{
    GameObject* seen;
    PlainTestRenderer& seenRenderer = MakeRenderer(seen);
    // Taken before the second MakeRenderer call, after which `recorder` belongs to the unseen
    // renderer.
    RendererTestRecorder& seenRecorder = *recorder;
    GameObject* unseen;
    MakeRenderer(unseen);
    const int32_t dynamicIndex = seenRenderer.GetSceneHandle() - static_cast<int32_t>(Scene().GetStaticCount());
    CullingVisibleLists lists;
    // Only the dynamic list is filled, and the other lists stay as the default constructor of
    // CullingVisibleLists leaves them.
    lists.indices[CullingVisibleLists::kDynamicList] = &dynamicIndex;
    lists.counts[CullingVisibleLists::kDynamicList] = 1;
    // Goes through the global callback slot and not straight to the scene, so this also covers the
    // scene having subscribed to it.
    InvokeCallbacks<const CullingVisibleLists&>(GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling], lists);
    EXPECT_EQ(seenRecorder.received, (std::vector<std::string>{"OnBecameVisible"}));
    EXPECT_TRUE(recorder->received.empty());
    seenRenderer.SetEnabled(false);
}

// An id that no layer has is reported once and changes nothing: the layer stays 0 and the key
// keeps its starting value.
TEST_F(RendererTest, AnInvalidSortingLayerIDIsRefused)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    LogCapture capture;
    renderer.SetSortingLayerID(12345);
    EXPECT_EQ(capture.CountMessage("Invalid layer id. Please use the unique id of the layer (which is not the same as "
                                   "its index in the list)."),
              1u);
    EXPECT_EQ(renderer.GetSortingLayer(), 0);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
}

// Shrinking the material count has to cut the per-material sheets and the static batch's submesh
// count along with it, or both would refer to slots that no longer exist.
TEST_F(RendererTest, MaterialCountKeepsSheetsAndStaticBatchInStep)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    renderer.SetMaterialCount(3);
    // The test keeps the reference it got from `new` until the end, so the pointer can still be
    // compared after the renderer has let go of the sheet.
    auto* sheet = new ShaderPropertySheet();
    renderer.SetPerMaterialPropertySheet(1, sheet);
    renderer.SetPerMaterialPropertySheet(2, sheet);
    renderer.SetStaticBatchInfo(0, 3, kInstanceIDNone);
    // From 3 slots to 2: slot 1 keeps its sheet, slot 2 loses it and reads as null, and the
    // batch's submesh count drops from 3 to 2.
    renderer.SetMaterialCount(2);
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 2);
    EXPECT_EQ(renderer.GetPerMaterialPropertySheet(1), sheet);
    EXPECT_EQ(renderer.GetPerMaterialPropertySheet(2), nullptr);
    // With no slots left, the sheet in slot 1 goes too and the submesh count ends at 0.
    renderer.SetMaterialCount(0);
    EXPECT_FALSE(renderer.HasPerMaterialPropertySheets());
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 0);
    // Only the test's reference is left.
    sheet->Release();
}

// A block that render nodes still hold is copied before it is written; one held by the renderer
// alone is written in place.
TEST_F(RendererTest, TheWritablePropertyBlockIsCopiedWhileOthersHoldIt)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    const FastPropertyName name("_Glow");
    ShaderPropertySheet& first = renderer.GetWritablePropertyBlock();
    first.SetFloat(name, 1.0f);
    // The renderer is the only holder here, so asking again returns the same sheet and no copy is
    // made.
    EXPECT_EQ(&renderer.GetWritablePropertyBlock(), &first);
    // Stands in for a render node that still holds the block. The count goes to 2, which makes the
    // next request copy.
    first.AddRef();
    ShaderPropertySheet& second = renderer.GetWritablePropertyBlock();
    ASSERT_NE(&second, &first);
    EXPECT_EQ(renderer.GetPropertyBlock(), &second);
    // The renderer moved its reference to the copy, so each sheet has one holder: the renderer for
    // `second`, the test for `first`.
    EXPECT_EQ(second.GetRefCount(), 1);
    EXPECT_EQ(first.GetRefCount(), 1);
    second.SetFloat(name, 2.0f);
    // Writing 2 to the copy must leave 1 in the original, since a node that holds the original
    // still draws with that value.
    EXPECT_EQ(first.GetFloat(first.FindProperty(kShaderPropFloat, name)), 1.0f);
    EXPECT_EQ(second.GetFloat(second.FindProperty(kShaderPropFloat, name)), 2.0f);
    first.Release();
}

// Sets up each input of a render node differently from its default, fills one node and reads the
// values back. The setup mixes slots with and without a sheet or a material, so the fallbacks are
// covered in the same pass.
TEST_F(RendererTest, FillRenderNodeCarriesSheetsLODMaskAndMaterials)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    Material* material = Material::CreateMaterial(nullptr, 0);
    objects.Remember(*material);
    material->SetCustomRenderQueue(2100);
    renderer.SetMaterialCount(2);
    // Only slot 0 gets a material. Slot 1 stays empty so that the default material has to fill it.
    renderer.StoreMaterial(material->GetInstanceID(), 0);
    ShaderPropertySheet& block = renderer.GetOrCreatePropertyBlock();
    auto* own = new ShaderPropertySheet();
    renderer.SetPerMaterialPropertySheet(1, own);
    LODGroup group;
    renderer.SetLODGroup(&group, 3, 0b100);
    // A proxy volume is asked for, but no volume lookup is installed.
    renderer.SetLightProbeUsage(kLightProbeUsageProxyVolume);
    // The cell kept from the last frame is where the node's probe search starts.
    renderer.KeepLightProbeCell(5);
    {
        // The queue has its own scope so that it is destroyed, with its node, before the LOD group
        // is detached and the test gives up its sheet.
        RenderNodeQueue queue(kMemRenderer);
        const int32_t index = renderer.FillRenderNode(queue);
        ASSERT_EQ(index, 0);
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.rendererInstanceId, renderer.GetInstanceID());
        EXPECT_EQ(node.lodMask, 0b100);
        EXPECT_EQ(node.renderer, &renderer);
        // Slot 0 has no sheet of its own and takes the renderer-wide block.
        EXPECT_EQ(node.GetCustomProps(0).sheet, &block);
        EXPECT_EQ(node.GetCustomProps(1).sheet, own);
        ASSERT_EQ(node.materialCount, 2u);
        EXPECT_EQ(node.materials[0].sharedMaterialData, material->PeekSharedMaterialData());
        EXPECT_EQ(node.materials[0].customRenderQueue, 2100);
        // An empty slot takes the default material's, with queue -1.
        EXPECT_EQ(node.materials[1].customRenderQueue, -1);
        EXPECT_EQ(node.drawCallback, nullptr);
        // 0xFFFF is the index for no volume. As none is found, the usage bits in the node are
        // switched from proxy volume to blend probes, while the renderer's own setting was proxy
        // volume.
        EXPECT_EQ(node.proxyVolumeIndex, 0xFFFF);
        EXPECT_EQ((node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift,
                  uint32_t(kLightProbeUsageBlendProbes));
        EXPECT_EQ(node.probes.tetrahedronIndex, 5);
    }
    // The group is a local of this test and the renderer belongs to the fixture, which lives
    // longer. The renderer has to drop the pointer before the group goes out of scope.
    renderer.SetLODGroup(nullptr, 0, 0);
    own->Release();
}

namespace
{
// Read by FindTestVolume, which is installed as a plain function pointer and so cannot carry state
// of its own.
const GameObject* g_VolumeOwner = nullptr;

// The volume lookup of a scene with one volume, index 3, on g_VolumeOwner.
int32_t FindTestVolume(const GameObject* gameObject, const GameObject* overrideObject)
{
    // The condition is the whole `||` expression, so a match on either object gives 3. The owner
    // must be set before a lookup, because a null owner would match a null override.
    return gameObject == g_VolumeOwner || overrideObject == g_VolumeOwner ? 3 : -1;
}
} // namespace

// A renderer of light-probe usage 2 takes the index the installed lookup finds for its own game
// object or its override; without one it blends probes, as other usages never look.
TEST_F(RendererTest, AProxyVolumeRendererTakesTheVolumeOfItsObjectOrOfItsOverride)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    GameObject& owner = objects.MakeGameObject("volume");
    SetLightProbeProxyVolumeLookup(&FindTestVolume);
    struct Case
    {
        const char* what;
        uint32_t usage;
        const GameObject* volumeOwner;
        InstanceID overrideObject;
        uint16_t index;
        uint32_t drawnUsage;
    };
    // In the first two cases the volume is reached through the object itself and through the
    // override. The next two miss, once with no override and once with an id that belongs to no
    // object. In the last the volume is on the renderer's own object, yet the usage keeps it from
    // being looked up.
    const Case cases[] = {
        {"own object", kLightProbeUsageProxyVolume, gameObject, kInstanceIDNone, 3, kLightProbeUsageProxyVolume},
        {"override", kLightProbeUsageProxyVolume, &owner, owner.GetInstanceID(), 3, kLightProbeUsageProxyVolume},
        {"no volume", kLightProbeUsageProxyVolume, &owner, kInstanceIDNone, 0xFFFF, kLightProbeUsageBlendProbes},
        {"dead override", kLightProbeUsageProxyVolume, &owner, 987654, 0xFFFF, kLightProbeUsageBlendProbes},
        {"blend probes", kLightProbeUsageBlendProbes, gameObject, kInstanceIDNone, 0xFFFF, kLightProbeUsageBlendProbes},
    };
    for (const Case& c : cases)
    {
        // Owner, usage and override are all set again for each case, so nothing carries over from
        // the case before.
        g_VolumeOwner = c.volumeOwner;
        renderer.SetLightProbeUsage(c.usage);
        renderer.SetLightProbeVolumeOverride(c.overrideObject);
        // A new queue per case makes the filled node number 0 each time.
        RenderNodeQueue queue(kMemRenderer);
        renderer.FillRenderNode(queue);
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.proxyVolumeIndex, c.index) << c.what;
        EXPECT_EQ((node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift, c.drawnUsage) << c.what;
    }
    // The lookup is global, and other tests rely on there being none installed.
    SetLightProbeProxyVolumeLookup(nullptr);
    g_VolumeOwner = nullptr;
}

// Asks the hook for local bounds in four situations: no renderer, empty bounds, a world matrix
// equal to or different from the object's own, and a static batch root.
TEST_F(RendererTest, TheBoundsHookGivesLocalBoundsInTheGameObjectsSpace)
{
    AABB bounds;
    GameObject& bare = objects.MakeGameObject("bare");
    EXPECT_FALSE(GetRendererLocalBounds(bare, bounds)) << "no renderer";

    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    // The game object sits at x = 10, so bounds that are wrongly left in world space differ from
    // local ones by 10.
    gameObject->QueryTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    renderer.SetLocalBounds(AABB::zero);
    renderer.MarkTransformChanged();
    EXPECT_FALSE(GetRendererLocalBounds(*gameObject, bounds)) << "empty bounds";

    // No update callback runs for this renderer type here, so the world data is set directly.
    const AABB local(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 1.0f, 2.0f));
    renderer.SetLocalBounds(local);
    // The world box is the local one moved by the object's position: center x 1 + 10 = 11, extent
    // unchanged.
    renderer.SetWorldData(gameObject->QueryTransform()->GetLocalToWorldMatrix(), 0,
                          AABB(Vector3f(11.0f, 2.0f, 3.0f), local.GetExtent()));
    ASSERT_TRUE(GetRendererLocalBounds(*gameObject, bounds));
    EXPECT_EQ(bounds.GetCenter(), local.GetCenter());
    EXPECT_EQ(bounds.GetExtent(), local.GetExtent());
    EXPECT_FALSE(IsRendererStaticallyBatched(*gameObject));

    // Drawn under a world matrix of its own (a root bone), its local bounds are taken through that
    // matrix into the game object's space.
    Matrix4x4f boneWorld;
    // The bone moves the local center (1, 2, 3) to world (11, 6, 3). Taking off the object's
    // position (10, 0, 0) leaves (1, 6, 3), which is what the hook must give.
    boneWorld.SetTranslate(Vector3f(10.0f, 4.0f, 0.0f));
    renderer.SetWorldData(boneWorld, 0, AABB(Vector3f(11.0f, 6.0f, 3.0f), Vector3f(0.5f, 1.0f, 2.0f)));
    ASSERT_TRUE(GetRendererLocalBounds(*gameObject, bounds));
    EXPECT_TRUE(CompareApproximately(bounds.GetCenter(), Vector3f(1.0f, 6.0f, 3.0f), 1e-5f));
    EXPECT_TRUE(CompareApproximately(bounds.GetExtent(), local.GetExtent(), 1e-5f));

    // Drawn through a batch root, the combined mesh's bounds lie in the root's space.
    GameObject& root = objects.MakeGameObject("root");
    renderer.SetMaterialCount(1);
    renderer.SetStaticBatchInfo(0, 1, root.QueryTransform()->GetInstanceID());
    // The root stays at the origin, so the combined center (10, 0, 0) is also its world position.
    // The object stands at that same point, so in its own space the center is (0, 0, 0).
    renderer.SetLocalBounds(AABB(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    renderer.SetWorldData(Matrix4x4f::identity, 0, AABB(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    ASSERT_TRUE(GetRendererLocalBounds(*gameObject, bounds));
    EXPECT_TRUE(CompareApproximately(bounds.GetCenter(), Vector3f(0.0f, 0.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(CompareApproximately(bounds.GetExtent(), Vector3f(1.0f, 1.0f, 1.0f), 1e-5f));
    EXPECT_TRUE(IsRendererStaticallyBatched(*gameObject));
}

// The cache keeps a count per anchor transform, and a renderer contributes one while it is in the
// scene and has that anchor.
TEST_F(RendererTest, ProbeAnchorsAreCountedWhileInTheScene)
{
    GameObject* anchorObject = &objects.MakeGameObject("anchor");
    const InstanceID anchor = anchorObject->QueryTransform()->GetInstanceID();
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    // Without the cache (no reflection probe manager) there is nothing to count.
    ASSERT_EQ(GetProbeAnchorCachePtr(), nullptr);
    // Setting an anchor and leaving and entering the scene must all work while there is no cache.
    renderer.SetProbeAnchor(anchor);
    renderer.SetEnabled(false);
    renderer.SetEnabled(true);
    CreateProbeAnchorCache();
    // The renderer was already in the scene when the cache was made, so it had not been counted.
    // Setting the same anchor again has to count it, and the result must be 1.
    renderer.SetProbeAnchor(anchor);
    EXPECT_EQ(GetProbeAnchorCache().GetRefCount(anchor), 1);
    renderer.SetEnabled(false);
    EXPECT_EQ(GetProbeAnchorCache().GetRefCount(anchor), 0);
    renderer.SetEnabled(true);
    EXPECT_EQ(GetProbeAnchorCache().GetRefCount(anchor), 1);
    // The renderer leaves first, so its count is given back while the cache still exists.
    renderer.SetEnabled(false);
    DestroyProbeAnchorCache();
}

// A plain anchor moves the center of the probe search to the anchor's position. An anchor that
// holds a reflection probe names that probe directly, and the node keeps the renderer's own
// center.
TEST_F(RendererTest, AnAnchorHoldingAReflectionProbeGivesTheNodeThatProbeInItsOwnBounds)
{
    // The cache lives with the reflection probe manager, which this fixture does not make.
    CreateProbeAnchorCache();
    GameObject* anchorObject = &objects.MakeGameObject("anchor");
    Transform& anchorTransform = *anchorObject->QueryTransform();
    anchorTransform.SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    renderer.SetWorldData(Matrix4x4f::identity, 0, AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    renderer.SetProbeAnchor(anchorTransform.GetInstanceID());
    ProbeAnchorCache& anchors = GetProbeAnchorCache();
    struct Case
    {
        bool holdsProbe;
        Vector3f center;
        int16_t probe;
        int16_t importance;
    };
    // Without a probe the center is the anchor's (7, 0, 0) and both search values are -1. With one
    // it is the renderer's (1, 2, 3), and the values are the probe 4 and its importance 9.
    const Case cases[] = {
        {false, Vector3f(7.0f, 0.0f, 0.0f), -1, -1},
        {true, Vector3f(1.0f, 2.0f, 3.0f), 4, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.holdsProbe);
        anchors.ClearAnchorProbes();
        if (c.holdsProbe)
            anchors.SetAnchorProbe(anchorTransform.GetInstanceID(), ProbeAnchorProbe{4, 9});
        RenderNodeQueue queue(kMemRenderer);
        ASSERT_EQ(renderer.FillRenderNode(queue), 0);
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.probes.probeBounds.m_Center, c.center);
        // The extent is the renderer's own in both cases, as only the center depends on the
        // anchor.
        EXPECT_EQ(node.probes.probeBounds.m_Extent, Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(node.probes.probeSearchIndex[0], c.probe);
        EXPECT_EQ(node.probes.probeSearchIndex[1], c.importance);
    }
    anchors.ClearAnchorProbes();
    renderer.SetEnabled(false);
    DestroyProbeAnchorCache();
}

// Runs the threaded fill and then the main-thread fill on the same node, to show that the first
// leaves it untouched for the second.
TEST_F(RendererTest, TheThreadedMaterialFillRefusesWhatOnlyTheMainThreadCanBuild)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    Material* unbuilt = Material::CreateMaterial(nullptr, 0);
    objects.Remember(*unbuilt);
    renderer.SetMaterialCount(2);
    renderer.StoreMaterial(unbuilt->GetInstanceID(), 1);
    RenderNodeQueue queue(kMemRenderer);
    RenderNode& node = queue.AddNode();
    // Slot 0 takes the default material; slot 1's shared data is not built, so the job gives up
    // and keeps nothing.
    EXPECT_FALSE(BaseRenderer::FillMaterialsThreaded(renderer, queue.GetFrameAllocator(), node));
    EXPECT_EQ(node.materials, nullptr);
    EXPECT_EQ(node.materialCount, 0u);

    // The main-thread fill may build the shared data that slot 1 lacked, so now both slots are
    // filled and the node points at what the material holds.
    ASSERT_TRUE(BaseRenderer::FillMaterials(renderer, queue.GetFrameAllocator(), node));
    ASSERT_EQ(node.materialCount, 2u);
    EXPECT_EQ(node.materials[1].sharedMaterialData, unbuilt->PeekSharedMaterialData());
    // The node was filled by hand, so the references it took are given back by hand. The pointer
    // and count are then cleared so that the node no longer names released materials.
    BaseRenderer::ReleaseRenderNodeReferences(node);
    node.materials = nullptr;
    node.materialCount = 0;
}

// Uses two renderers of different types on one game object, and changes its parent with two, one
// and no renderers in the scene.
TEST_F(RendererTest, RenderersOfAReparentedGameObjectFindTheirSortingGroupAgain)
{
    // No renderer is in a sorting group in this system: finding the group again puts it in none.
    GameObject* gameObject;
    PlainTestRenderer& first = MakeRenderer(gameObject);
    OtherTypeTestRenderer& second = objects.Add<OtherTypeTestRenderer>(*gameObject);
    // Writes values that no lookup here would produce, so afterwards 5 means the renderer was not
    // asked and kSortingGroupNone means it was.
    const auto setGroups = [&]
    {
        for (Renderer* renderer : {static_cast<Renderer*>(&first), static_cast<Renderer*>(&second)})
        {
            renderer->SetSortingGroupID(5);
            renderer->SetSortingGroupOrder(7);
        }
    };
    const auto looked = [&] { return std::vector<uint32_t>{first.GetSortingGroupID(), second.GetSortingGroupID()}; };
    const std::vector<uint32_t> none = {kSortingGroupNone, kSortingGroupNone};
    const std::vector<uint32_t> untouched = {5, 5};
    Transform& transform = *gameObject->QueryTransform();
    GameObject& parent = objects.MakeGameObject("parent");
    const InstanceID id = gameObject->GetInstanceID();
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(id), 2);
    setGroups();
    transform.SetParent(parent.QueryTransform());
    EXPECT_EQ(looked(), none);
    EXPECT_EQ(first.GetSortingGroupOrder(), 0u);

    // While one renderer is in the scene every renderer of the game object is asked; with none,
    // the game object's transform is of no interest any more.
    first.SetEnabled(false);
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(id), 1);
    setGroups();
    transform.SetParent(nullptr);
    // `first` is out of the scene but is reset as well, because the lookup covers the renderers of
    // the game object and not only the registered ones.
    EXPECT_EQ(looked(), none);
    second.SetEnabled(false);
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(id), 0);
    setGroups();
    transform.SetParent(parent.QueryTransform());
    // With the count at 0 the change of parent goes unnoticed, and both renderers keep the 5 that
    // was just written.
    EXPECT_EQ(looked(), untouched);
}

// Checks the stored layout field by field, then loads a byte that is wider than the bit field it
// goes into.
TEST_F(RendererTest, StoredFormKeysFlagsAndBitFields)
{
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    TypeTree tree;
    BuildTypeTreeForObject(renderer, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    size_t at = 0;
    // Each text is name, type, byte size and hexadecimal flags. Some entries leave off the last
    // parts, which are then not checked, because the search only looks for a substring.
    for (const char* field : {"m_GameObject:PPtr<GameObject>",
                              "m_Enabled:bool:1:1",
                              "m_CastShadows:UInt8:1",
                              "m_ReceiveShadows:UInt8:1:100",
                              "m_DynamicOccludee:UInt8:1:100",
                              "m_MotionVectors:UInt8",
                              "m_LightProbeUsage:UInt8",
                              "m_ReflectionProbeUsage:UInt8:1:4000",
                              "m_RenderingLayerMask:unsigned int",
                              "m_LightmapIndex:UInt16:2:800001",
                              "m_LightmapIndexDynamic:UInt16:2:800001",
                              "m_LightmapTilingOffset:Vector4f:16:a00001",
                              "m_LightmapTilingOffsetDynamic:Vector4f",
                              "m_Materials:vector",
                              "data:PPtr<Material>",
                              "m_StaticBatchInfo:StaticBatchInfo:4:1",
                              "firstSubMesh:UInt16",
                              "subMeshCount:UInt16",
                              "m_StaticBatchRoot:PPtr<Transform>",
                              "m_ProbeAnchor:PPtr<Transform>",
                              "m_LightProbeVolumeOverride:PPtr<GameObject>",
                              "m_SortingLayerID:int:4:800001",
                              "m_SortingLayer:SInt16:2:1",
                              "m_SortingOrder:SInt16:2:4001"})
    {
        // Searching from the last match makes the order of the fields part of the test. After a
        // miss `at` stays where it was, so one missing field does not make the later ones fail
        // too.
        const size_t found = described.find(field, at);
        EXPECT_NE(found, std::string::npos) << field << "\n" << described;
        if (found != std::string::npos)
            at = found;
    }

    // A stored cast-shadows value of 7 keeps its two low bits.
    InMemoryTransfer::Bytes bytes =
        InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(renderer, transfer); });
    // m_GameObject (4 + 8 bytes), m_Enabled, then m_CastShadows.
    ASSERT_GT(bytes.size(), 13u);
    // Bytes 0 to 11 are the game object reference and byte 12 is m_Enabled, so byte 13 is the
    // cast-shadows value. The field has two bits, and 7 & 3 = 3.
    bytes[13] = 7;
    InMemoryTransfer::ReadStreamOf(bytes, [&](auto& transfer) { TransferObjectRoot(renderer, transfer); });
    EXPECT_EQ(renderer.GetCastShadows(), 3);
    // The extra bit of the 7 must not spill into neighbouring flags, so everything outside the
    // shadow mask has to equal the default word.
    EXPECT_EQ(renderer.GetFlags() & ~kRendererShadowCastingMask, 0x4A540u & ~kRendererShadowCastingMask);
}
// When a loaded scene's lightmaps are appended to those already there, the baked indices of its
// renderers must move by the number that came before.
TEST_F(RendererTest, AnAdditiveLightmapMergeShiftsTheRenderersBakedIndex)
{
    const auto lightmaps = [](size_t count)
    {
        dynamic_array<LightmapData> list(kMemTempAlloc);
        list.resize_initialized(count);
        return list;
    };
    LightmapSettings& current = objects.MakeObject<LightmapSettings>();
    current.AppendLightmaps(1, lightmaps(4));
    // The merge finds the current settings through the manager context, so the test's object is
    // installed for the call and removed again right after it.
    SetManagerPtrInContext(kLightmapSettings, &current);
    GameObject* gameObject;
    PlainTestRenderer& renderer = MakeRenderer(gameObject);
    renderer.SetLightmapIndices(2, 0xFFFF);
    LightmapSettings& loaded = objects.MakeObject<LightmapSettings>();
    loaded.SetLightmaps(lightmaps(3));
    PostLoadQueue queue(kMemTempAlloc);
    // The queue holds the objects that came with the loaded scene: its settings with 3 lightmaps
    // and the renderer that refers to them.
    queue.Add(loaded);
    queue.Add(renderer);
    LightmapSettings::OnSceneObjectsLoaded(2, queue, 1);
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    // Index 2 among the loaded maps becomes 4 + 2 = 6, and the merged list has 4 + 3 = 7 entries.
    EXPECT_EQ(renderer.GetLightmapIndex(), 6);
    EXPECT_EQ(current.GetLightmaps().size(), 7u);
}
} // namespace

namespace
{
// Three static objects whose table names two live renderers and one id that resolves to nothing.
class TestOcclusion : public OcclusionCullingInterface
{
  public:
    const void* GetRuntimeHandle() override { return this; }
    int32_t GetObjectCount(const void*) override { return 3; }
    // Object i is table entry 2 - i.
    int32_t GetUserIndex(const void*, int32_t object) override { return 2 - object; }
    void GetStaticRendererTable(const void*, dynamic_array<InstanceID>& table) override { table.assign(ids, ids + 3); }
    void* CreateVisibilityBuffer(const void*) override
    {
        // `buffers` counts the buffers that are open now. Its address serves as the buffer itself,
        // since the caller needs only a non-null pointer to hand back later.
        ++buffers;
        return &buffers;
    }
    void FreeVisibilityBuffer(void*) override { --buffers; }

    InstanceID ids[3] = {};
    int buffers = 0;
};

// The static part of the scene has one node per occlusion object, in the same order, so that an
// object index can be used as a node index. The test then removes the occlusion data and expects
// the static part to dissolve.
TEST_F(RendererTest, TheStaticRebuildMirrorsTheOcclusionObjects)
{
    GameObject* gameObjects[3];
    PlainTestRenderer& dynamicBefore = MakeRenderer(gameObjects[0]);
    PlainTestRenderer& first = MakeRenderer(gameObjects[1]);
    PlainTestRenderer& second = MakeRenderer(gameObjects[2]);
    TestOcclusion occlusion;
    // Object 0 is second, object 1 resolves to nothing, object 2 is first.
    occlusion.ids[2] = second.GetInstanceID();
    occlusion.ids[1] = 123456789;
    occlusion.ids[0] = first.GetInstanceID();
    SetOcclusionCullingInterface(&occlusion);
    RendererScene& scene = Scene();
    // The request only marks the scene. The nodes are rearranged by the next call, which applies
    // pending changes.
    scene.SetRebuildStaticScene();
    scene.ApplyPendingChangesAndRebuild();
    ASSERT_EQ(scene.GetStaticCount(), 3u);
    EXPECT_EQ(occlusion.buffers, 1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(scene.GetNodes()[i].staticIndex, i);
    EXPECT_EQ(scene.GetNodes()[0].renderer, &second);
    EXPECT_EQ(second.GetSceneHandle(), 0);
    // The id that resolves to nothing still takes slot 1, with no renderer and an empty box,
    // because otherwise object 2 would no longer match node 2.
    EXPECT_EQ(scene.GetNodes()[1].renderer, nullptr);
    EXPECT_EQ(scene.GetBounds()[1].m_Extent.x, 0.0f);
    EXPECT_EQ(scene.GetNodes()[2].renderer, &first);
    EXPECT_EQ(first.GetSceneHandle(), 2);
    // Dynamic nodes come after the static ones, so their handles start at 3, and a static index of
    // -1 marks them.
    EXPECT_GE(dynamicBefore.GetSceneHandle(), 3);
    EXPECT_EQ(scene.GetNodes()[dynamicBefore.GetSceneHandle()].staticIndex, -1);

    // A static renderer leaving keeps its slot; without occlusion data the static part goes.
    first.SetEnabled(false);
    EXPECT_EQ(scene.GetNodes()[2].renderer, nullptr);
    EXPECT_EQ(scene.GetStaticCount(), 3u);
    // The interface is a local of this test and has to be uninstalled before it goes out of scope.
    SetOcclusionCullingInterface(nullptr);
    scene.RebuildStaticScene();
    EXPECT_EQ(scene.GetStaticCount(), 0u);
    // Slots without a renderer exist only for matching occlusion objects, so none may remain once
    // the static part is gone.
    for (uint32_t i = 0; i < scene.GetNodeCount(); ++i)
        EXPECT_NE(scene.GetNodes()[i].renderer, nullptr);
    // `second` was static and still enabled, so it must now be among the dynamic nodes with a
    // handle that leads back to it.
    EXPECT_EQ(scene.GetNodes()[second.GetSceneHandle()].renderer, &second);
}
} // namespace
