// The tap-to-place behaviours over the stand-in scene and the recording native side: touches of a
// scripted phase, hit results the bridge answers, copies the stand-in makes.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/TapToPlaceBehaviours.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace TapToPlaceBehavioursTests
{

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

// The random numbers drawn and the tints handed to renderers.
float g_Draw = 0.0f;
// One entry per SetPropertyBlock call, at the same index as the renderer in g_Tinted.
std::vector<Color> g_Tints;
std::vector<Renderer*> g_Tinted;
// The colour last written to a block. One variable serves all blocks, since the fakes do not tell
// them apart.
Color g_BlockColour{};

// Ignores the range asked for and climbs by 0.25 a call, so the draws after a reset are 0.25, 0.5,
// 0.75 and the order in which the channels are drawn can be checked.
float RandomRange(float, float) { return g_Draw += 0.25f; }
// Any non-null value will do as the handle: none of the fakes here looks behind it, and
// DestroyBlock frees nothing.
void* CreateBlock() { return reinterpret_cast<void*>(1); }
void DestroyBlock(void*) {}
int32_t PropertyId(TorvicString*) { return 7; }
void SetBlockColour(MaterialPropertyBlock*, int32_t, Color* value) { g_BlockColour = *value; }
// Takes down the colour as it stands at the hand-over, so a tint set on the block after this call
// would not be counted.
void SetPropertyBlock(Renderer* renderer, MaterialPropertyBlock*)
{
    g_Tinted.push_back(renderer);
    g_Tints.push_back(g_BlockColour);
}

VorunARHitTestResultRecord HitAt(float x, float y, float z) { return ARSessionTestBridge::PlaneHitAt(x, y, z); }

class TapToPlaceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The runtime comes first, because the steps below already look up managed classes.
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Random::Range(System.Single,System.Single)", reinterpret_cast<const void*>(&RandomRange)},
            {"VorunEngine.MaterialPropertyBlock::CreateImpl()", reinterpret_cast<const void*>(&CreateBlock)},
            {"VorunEngine.MaterialPropertyBlock::DestroyImpl(System.IntPtr)",
             reinterpret_cast<const void*>(&DestroyBlock)},
            {"VorunEngine.Shader::PropertyToID(System.String)", reinterpret_cast<const void*>(&PropertyId)},
            {"VorunEngine.MaterialPropertyBlock::SetColorImpl_Injected(System.Int32,VorunEngine.Color&)",
             reinterpret_cast<const void*>(&SetBlockColour)},
            {"VorunEngine.Renderer::Internal_SetPropertyBlock(VorunEngine.MaterialPropertyBlock)",
             reinterpret_cast<const void*>(&SetPropertyBlock)},
        });
        SceneStandIn::Install();
        SceneStandIn& scene = SceneStandIn::Get();
        GameObject* camera = scene.Make("camera");
        scene.mainCamera = reinterpret_cast<Camera*>(scene.Attach(camera, TorvicClassOf<Camera>()));
        // Gives each copy a renderer as its last component, which the tint check finds with
        // back(), and keeps the copies in the order they were made. The prefab itself gets no
        // renderer.
        scene.onClone = [this](GameObject* copy)
        {
            SceneStandIn::Get().Attach(copy, TorvicClassOf<Renderer>());
            m_Copies.push_back(copy);
        };
        m_Prefab = scene.Make("prefab");
        // The spawner test expects this point to reach the hit test as (0.5, 0.5).
        scene.touch.position = Vector2{320.0f, 480.0f};
        g_Draw = 0.0f;
        g_Tints.clear();
        g_Tinted.clear();
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
    // The touch stays down in this phase until the next call, so a further Update sees the same
    // phase again.
    void Touch(int32_t phase)
    {
        SceneStandIn::Get().touchCount = 1;
        SceneStandIn::Get().touch.phase = phase;
    }
    static Vector3 PositionOf(GameObject* object) { return SceneStandIn::Get().PoseOf(object).position; }

    GameObject* m_Prefab = nullptr;
    std::vector<GameObject*> m_Copies;
};

TEST_F(TapToPlaceTest, ASpawnerDropsOneTintedCopyOnTheFirstPlaneHitOfEachNewTouch)
{
    auto* spawner = NewManaged<TapToPlaceSpawner>();
    spawner->Awake();
    spawner->prefab = m_Prefab;
    spawner->heightOffset = -0.5f;

    // Runs before any Touch call, so this first frame has no finger on the screen.
    spawner->Update();
    Touch(0);
    spawner->Update();
    EXPECT_TRUE(m_Copies.empty()) << "a touch over empty space spawns nothing";
    // The recorded request shows that the touch did reach the hit test: no copy was made because
    // there was no result, not because the touch was passed over.
    EXPECT_EQ(Bridge().hitTypes, 16u);
    EXPECT_FLOAT_EQ(static_cast<float>(Bridge().hitX), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(Bridge().hitY), 0.5f);

    // The phase is still 0, so the next Update counts as another new touch. The second result lies
    // far off, to show up if it were taken instead of the first.
    Bridge().hitResults = {HitAt(1, 2, 3), HitAt(9, 9, 9)};
    spawner->Update();
    ASSERT_EQ(m_Copies.size(), 1u);
    const Vector3 at = PositionOf(m_Copies[0]);
    // Height 2 plus the offset of -0.5 gives 1.5. These values are exact in binary, so plain
    // equality is enough.
    EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{1, 1.5f, -3}))
        << "the first result, z turned, the offset below the plane";
    ASSERT_EQ(g_Tints.size(), 1u);
    EXPECT_EQ((std::vector<float>{g_Tints[0].r, g_Tints[0].g, g_Tints[0].b, g_Tints[0].a}),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}))
        << "red, green, then blue drawn";
    EXPECT_EQ(g_Tinted[0], reinterpret_cast<Renderer*>(SceneStandIn::Get().components[m_Copies[0]].back()));

    // The hit results are still in place, so only the phase can hold a spawn back.
    for (int32_t phase : {1, 2, 3})
    {
        Touch(phase);
        spawner->Update();
    }
    EXPECT_EQ(m_Copies.size(), 1u) << "only a touch that begins spawns";
}

TEST_F(TapToPlaceTest, ADraggedCopyStepsTowardTheHitAndGoesWhenTheFingerLifts)
{
    auto* placer = NewManaged<TapDragPlacer>();
    placer->prefab = m_Prefab;
    Touch(1);
    placer->Update();
    // The bridge has recorded no request at all, although a finger is down.
    EXPECT_TRUE(Bridge().hitTypes == 0) << "a move with nothing placed asks nothing";

    Bridge().hitResults = {HitAt(0, 0, 0)};
    Touch(0);
    placer->Update();
    ASSERT_NE(placer->placedInstance, nullptr);

    // Each step starts where the one before left the copy, so their order matters: 0 to 0.03, then
    // 0.03 + 0.05 = 0.08, then a hit on the copy's own place, where there is no distance left to
    // cover.
    const struct
    {
        float hitX;
        float expectedX;
    } steps[] = {
        {0.03f, 0.03f}, // within a step: exactly there
        {1.0f, 0.08f},  // beyond it: 0.05 along the line
        {0.08f, 0.08f},
    };
    for (const auto& step : steps)
    {
        Bridge().hitResults = {HitAt(step.hitX, 0, 0)};
        Touch(1);
        placer->Update();
        EXPECT_NEAR(PositionOf(placer->placedInstance).x, step.expectedX, 1e-6f) << step.hitX;
    }
    // A hit far away is on offer, so a copy that followed it would show a changed x.
    Bridge().hitResults = {HitAt(5, 0, 0)};
    Touch(2);
    placer->Update();
    EXPECT_NEAR(PositionOf(placer->placedInstance).x, 0.08f, 1e-6f) << "a stationary finger leaves it";

    // Kept aside because the lift clears the field, and the destroyed object is compared with it
    // afterwards.
    GameObject* placed = placer->placedInstance;
    Touch(3);
    placer->Update();
    EXPECT_EQ(placer->placedInstance, nullptr);
    EXPECT_EQ(SceneStandIn::Get().destroyed.back(), reinterpret_cast<Object*>(placed));

    // A lift before any move removes the copy just the same.
    Touch(0);
    // The hit at x = 5 still stands, so this touch places a new copy.
    placer->Update();
    GameObject* second = placer->placedInstance;
    // Phase 4 must take the copy away just as phase 3 did above.
    Touch(4);
    placer->Update();
    EXPECT_EQ(SceneStandIn::Get().destroyed.back(), reinterpret_cast<Object*>(second));
}

// Every object starts at height 1. With a drop of 2, y = -1 is exactly 2 away and stays, -1.01 is
// 2.01 away and goes, and 3.5 goes for being 2.5 above. With a drop of 0, only an object that has
// not moved stays.
TEST_F(TapToPlaceTest, AFallDestroyerRemovesItsObjectOncePastItsDropEitherWay)
{
    const struct
    {
        float maxDrop;
        float y;
        bool destroyed;
    } cases[] = {
        {0.0f, 1.0f, false}, {0.0f, 1.0001f, true}, {2.0f, -1.0f, false}, {2.0f, -1.01f, true}, {2.0f, 3.5f, true}};
    for (const auto& c : cases)
    {
        SceneStandIn& scene = SceneStandIn::Get();
        GameObject* object = scene.Make("falling");
        auto* destroyer = reinterpret_cast<FallDestroyer*>(scene.Attach(object, TorvicClassOf<FallDestroyer>()));
        scene.componentTransform = scene.transforms.at(object);
        scene.PoseOf(object).position = Vector3{0, 1, 0};
        destroyer->maxDrop = c.maxDrop;
        // Start must run while the object is still at height 1, as it takes that as the height to
        // measure from.
        destroyer->Start();
        scene.PoseOf(object).position = Vector3{0, c.y, 0};
        // Emptied so that an object destroyed in an earlier case cannot count for this one.
        scene.destroyed.clear();
        destroyer->Update();
        EXPECT_EQ(!scene.destroyed.empty() && scene.destroyed.back() == reinterpret_cast<Object*>(object), c.destroyed)
            << c.maxDrop << " " << c.y;
    }
}
} // namespace

} // namespace TapToPlaceBehavioursTests
