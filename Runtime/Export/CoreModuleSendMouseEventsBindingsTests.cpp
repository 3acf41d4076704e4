// The core module's compiled mouse event sender over the real cameras, GUI layer, input manager
// and send-message operation, frame by frame: the scripts under the pointer log the messages.
#include "Managed/EngineApi/core/CoreModuleGUILayer.h"
#include "Managed/EngineApi/core/CoreModuleSendMouseEvents.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITestElement.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/CameraBindingTestFixture.h"
#include "Runtime/Geometry/NullRaycast.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Managed::SendMouseEventsTests
{
// Logs "<label> <message>" for each of the seven messages.
struct CursorScript : System::Object
{
    // Takes up the room ahead of label in the instance; CursorScriptClass registers just label as
    // a field.
    void* m_CachedPtr;
    TorvicString* label;

    // Appends to the shared list that Frame clears and returns, so a script labelled "A" adds the
    // line "A press".
    void Log(const char* message)
    {
        ScriptCalls().push_back(std::string(ScriptingStringToCore(label).c_str()) + " " + message);
    }
    void OnCursorPress() { Log("press"); }
    void OnCursorClick() { Log("click"); }
    void OnCursorRelease() { Log("release"); }
    void OnCursorDrag() { Log("drag"); }
    void OnCursorEnter() { Log("enter"); }
    void OnCursorOver() { Log("over"); }
    void OnCursorExit() { Log("exit"); }
};
} // namespace Managed::SendMouseEventsTests

namespace
{
using Managed::SendMouseEventsTests::CursorScript;
using Managed::VorunEngine::SendMouseEvents;
using Lines = std::vector<std::string>;

// The input manager takes the button as a key state, so Frame presses and lifts it under this key
// number.
constexpr int32_t kMouseButton0Key = 323;

// The tests share one image, so the class is looked up first and defined just by the first caller.
// Later calls get that same class back.
ScriptingClassPtr CursorScriptClass()
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, "CursorScript"))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, "CursorScript",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<CursorScript> builder(klass);
    builder.Field("label", &CursorScript::label);
    builder.Method<&CursorScript::OnCursorPress>("OnCursorPress");
    builder.Method<&CursorScript::OnCursorClick>("OnCursorClick");
    builder.Method<&CursorScript::OnCursorRelease>("OnCursorRelease");
    builder.Method<&CursorScript::OnCursorDrag>("OnCursorDrag");
    builder.Method<&CursorScript::OnCursorEnter>("OnCursorEnter");
    builder.Method<&CursorScript::OnCursorOver>("OnCursorOver");
    builder.Method<&CursorScript::OnCursorExit>("OnCursorExit");
    // An instance needs room for label, which Scripted writes through a CursorScript pointer, so
    // the size comes from the struct.
    klass->instanceSize = static_cast<int32_t>(sizeof(CursorScript));
    return klass;
}

// The physics ray casts: each camera, told apart by its ray's origin x, sees the object set for
// it, or nothing.
struct TableRaycast : NullRaycast
{
    // Keyed by the camera's x position. A null entry counts as a miss, the same as no entry, so a
    // test can blind one camera and leave the others alone.
    std::map<int, GameObject*> hits;
    // Counts misses too, so a test can tell a cast that found nothing from a cast that was never
    // made.
    int casts = 0;

    // The hit's collider field carries the camera's key.
    bool Raycast(const Vector3f& origin, const Vector3f&, RaycastHit& hit, float, int32_t, int32_t) override
    {
        ++casts;
        // Rounding takes up small differences between the ray's origin and the camera's own x: an
        // origin at 99.8 still gives key 100. Cameras in one test therefore stand well apart, at
        // 0, 100 and 200.
        auto found = hits.find(static_cast<int>(std::lround(origin.x)));
        if (found == hits.end() || found->second == nullptr)
            return false;
        hit.collider = found->first;
        return true;
    }
    GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        // Looks the key up again instead of keeping the object from the cast, so the answer
        // follows what the table holds now.
        auto found = hits.find(hit.collider);
        return found != hits.end() ? found->second : nullptr;
    }
};

// An 800 × 400 screen; cameras render to it unless a test says otherwise.
class SendMouseEventsTest : public CameraBindingTest
{
  protected:
    void SetUp() override
    {
        CameraBindingTest::SetUp();
        // The main thread is process-wide state: its old value is kept here and put back in
        // TearDown, while the test's own thread takes the role.
        m_PreviousMainThread = GetMainThreadID();
        CurrentThread::RecordMainThread();
        // A render manager left by an earlier test is reused, and TearDown does not remove the one
        // made here.
        if (GetRenderManager() == nullptr)
            CreateRenderManager();
        m_Input = &Make<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
        SetRaycastInterface(&m_Raycast);
        torvic_class_init(TorvicClassOf<SendMouseEvents>());
        // The sender keeps the hits of the last frame in statics, which outlive a test. Running
        // its static constructor again starts each test with nothing hovered or pressed.
        SendMouseEvents::StaticConstruct();
        ScriptCalls().clear();
    }
    void TearDown() override
    {
        // The registry outlives the fixture, so the elements are taken out while they still exist
        // and can give their instance IDs. The removals are only queued until ApplyPending carries
        // them out, which has to come before the base class tears down.
        for (GUITestElement* element : m_Elements)
            GUIElementRegistry::Get()->QueueRemove(element->GetInstanceID());
        GUIElementRegistry::Get()->ApplyPending();
        // The registered pointer leads into this fixture's m_Raycast, so it must be cleared before
        // the fixture is destroyed.
        SetRaycastInterface(nullptr);
        SetManagerPtrInContext(kInputManager, nullptr);
        SetMainThreadID(m_PreviousMainThread);
        CameraBindingTest::TearDown();
    }

    // A screen camera at (x, 0, 0) looking down +z, with a GUI layer when asked.
    Camera& Eye(float depth, float x, bool withLayer)
    {
        Camera& camera = MakeCamera();
        // Depth sets the order in which the sender visits the cameras: a camera at depth 1 comes
        // after one at depth 0.
        camera.SetDepth(depth);
        // The x position doubles as the camera's key in the ray cast table.
        camera.GetGameObject().QueryTransform()->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        // Without a layer the camera can find objects through the ray cast table alone.
        if (withLayer)
        {
            EXPECT_TRUE(AddComponent(camera.GetGameObject(), Make<GUILayer>()));
        }
        return camera;
    }
    // Makes an object whose name and log label are the same, so the expected lines in a test read
    // like its object names.
    GameObject& Scripted(const char* label)
    {
        GameObject& gameObject = MakeChild(label, nullptr);
        MonoBehaviour& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(CursorScriptClass());
        // The script instance is there once the class is assigned, so label can be written
        // straight into it before any message is sent.
        reinterpret_cast<CursorScript*>(behaviour.GetInstance())->label = ScriptingStringNew(label);
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        return gameObject;
    }
    // A scripted GUI element over the screen rectangle, at depth z on the layer.
    GameObject& Element(const char* label, const Rectf& rect, float z = 0.0f, uint32_t layer = 0)
    {
        GameObject& gameObject = Scripted(label);
        // Elements that overlap are told apart by this z, and the larger one wins the hit test.
        gameObject.QueryTransform()->SetLocalPosition(Vector3f(0.0f, 0.0f, z));
        gameObject.SetLayer(layer);
        GUITestElement& element = Make<GUITestElement>();
        EXPECT_TRUE(AddComponent(gameObject, element));
        element.screenRect = rect;
        // The element is queued by instance ID; keeping it in m_Elements lets TearDown queue its
        // removal again.
        GUIElementRegistry::Get()->QueueAdd(element.GetInstanceID());
        m_Elements.push_back(&element);
        return gameObject;
    }
    // One frame: the pointer at (x, y), button 0 held or not, the sender's step, the frame's end.
    Lines Frame(float x, float y, bool held)
    {
        // Clearing first means the returned lines belong to this frame alone. They are returned as
        // a copy, so the next call cannot change them.
        ScriptCalls().clear();
        m_Input->SetMousePosition(Vector2f(x, y));
        m_Input->SetKeyState(kMouseButton0Key, held);
        SendMouseEvents::DoSendMouseEvents(1);
        // Ends the input frame after the sender has read it. A button still held in the next call
        // then counts as a hold: the first frame logs a press and the second a drag.
        m_Input->InputEndFrame();
        return ScriptCalls();
    }

    InputManager* m_Input = nullptr;
    TableRaycast m_Raycast;
    // Not owned; the list exists for TearDown to unregister the elements.
    std::vector<GUITestElement*> m_Elements;
    CurrentThread::ThreadID m_PreviousMainThread = 0;
};

// Walks one full cycle over an element that covers x and y from 100 to 200. Press comes before
// enter and over, and a held button gives drag in each later frame, whether or not the pointer
// moved.
TEST_F(SendMouseEventsTest, PressHoldAndReleaseOverOneElementClicksIt)
{
    Eye(0.0f, 0.0f, true);
    Element("A", Rectf(100.0f, 100.0f, 100.0f, 100.0f));
    EXPECT_EQ(Frame(150.0f, 150.0f, true), (Lines{"A press", "A enter", "A over"}));
    EXPECT_EQ(Frame(150.0f, 150.0f, true), (Lines{"A drag", "A over"}));
    EXPECT_EQ(Frame(160.0f, 150.0f, true), (Lines{"A drag", "A over"}));
    // The pointer is still over the pressed element, so the click is sent, and it comes ahead of
    // the release. Moving from 150 to 160 in between does not matter.
    EXPECT_EQ(Frame(160.0f, 150.0f, false), (Lines{"A click", "A release", "A over"}));
    EXPECT_EQ(Frame(160.0f, 150.0f, false), (Lines{"A over"}));
    // At x = 500 nothing is hit, so the element hovered in the last frame gets its exit once, and
    // the next frame is silent.
    EXPECT_EQ(Frame(500.0f, 150.0f, false), (Lines{"A exit"}));
    EXPECT_EQ(Frame(500.0f, 150.0f, false), Lines{});
}

TEST_F(SendMouseEventsTest, ReleasingOverAnotherElementReleasesWithoutAClick)
{
    Eye(0.0f, 0.0f, true);
    Element("A", Rectf(100.0f, 100.0f, 100.0f, 100.0f));
    Element("B", Rectf(300.0f, 100.0f, 100.0f, 100.0f));
    EXPECT_EQ(Frame(150.0f, 150.0f, true), (Lines{"A press", "A enter", "A over"}));
    // The drag stays with the pressed element even though the pointer is now over B. A's exit is
    // sent before B's enter, and B gets no press because the button went down elsewhere.
    EXPECT_EQ(Frame(350.0f, 150.0f, true), (Lines{"A drag", "A exit", "B enter", "B over"}));
    // The release also goes to A, where the press began. There is no click, since the object under
    // the pointer is B.
    EXPECT_EQ(Frame(350.0f, 150.0f, false), (Lines{"A release", "B over"}));
    EXPECT_EQ(Frame(350.0f, 150.0f, false), (Lines{"B over"}));
}

TEST_F(SendMouseEventsTest, TheGUILayerAnswersTheNearestElementAndNeverLayerTwo)
{
    Camera& camera = Eye(0.0f, 0.0f, true);
    // Three elements share one rectangle and differ in z and layer. Of z = 1 and z = 5 the larger
    // wins, and the one at z = 9 would beat both if it were not on layer 2.
    Element("near", Rectf(100.0f, 100.0f, 100.0f, 100.0f), 1.0f);
    GameObject& far = Element("far", Rectf(100.0f, 100.0f, 100.0f, 100.0f), 5.0f);
    Element("ignored", Rectf(100.0f, 100.0f, 100.0f, 100.0f), 9.0f, 2);
    // Stands alone in its rectangle, so a hit there could come from a layer 2 element and nothing
    // else.
    Element("hidden", Rectf(400.0f, 100.0f, 100.0f, 100.0f), 0.0f, 2);

    auto* layer =
        reinterpret_cast<Managed::VorunEngine::GUILayer*>(Wrapper(*camera.GetGameObject().QueryComponent<GUILayer>()));
    Managed::VorunEngine::GUIElement* hit = layer->HitTest({150.0f, 150.0f, 0.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(hit->get_gameObject()), Wrapper(far));
    EXPECT_EQ(layer->HitTest({450.0f, 150.0f, 0.0f}), nullptr) << "an element on layer 2 only";
    EXPECT_EQ(layer->HitTest({-5.0f, 150.0f, 0.0f}), nullptr) << "outside the viewport";

    // The same answers through the sender: "far" is entered, and moving over the hidden element
    // counts as hitting nothing, which gives just the exit.
    EXPECT_EQ(Frame(150.0f, 150.0f, false), (Lines{"far enter", "far over"}));
    EXPECT_EQ(Frame(450.0f, 150.0f, false), (Lines{"far exit"}));
}

TEST_F(SendMouseEventsTest, ThePointerMustLieInsideTheCamerasPixelRectangle)
{
    Eye(0.0f, 0.0f, false);
    // The table answers a hit for any ray from this camera, so the pixel rectangle alone decides
    // each case below. The lower edges belong to it and the upper ones do not: 0 and 799.5 are
    // inside, 800 is outside.
    m_Raycast.hits[0] = &Scripted("body");
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {
        {0.0f, 0.0f, true},     {799.5f, 399.5f, true}, {800.0f, 10.0f, false},
        {10.0f, 400.0f, false}, {-1.0f, 10.0f, false},  {10.0f, -1.0f, false},
    };
    for (const auto& test : cases)
    {
        // Forgets the hit of the case before. Otherwise the second case would log "body over"
        // without an enter, and the third would log "body exit" instead of nothing.
        SendMouseEvents::StaticConstruct();
        const Lines expected = test.hit ? Lines{"body enter", "body over"} : Lines{};
        EXPECT_EQ(Frame(test.x, test.y, false), expected) << test.x << ", " << test.y;
    }
}

TEST_F(SendMouseEventsTest, TheLaterCameraTakesTheRaycastSlotUnlessItKeepsTheEarlierHit)
{
    Camera& early = Eye(0.0f, 0.0f, false);
    Camera& late = Eye(1.0f, 100.0f, false);
    m_Raycast.hits[0] = &Scripted("early");
    m_Raycast.hits[100] = &Scripted("late");
    // Both cameras see an object here, and the one from depth 1 replaces the one from depth 0. The
    // early object hears nothing at all, not even an enter followed by an exit.
    EXPECT_EQ(Frame(10.0f, 10.0f, false), (Lines{"late enter", "late over"}));

    // The later camera sees nothing: clear modes 1 and 2 empty the slot, others keep the hit.
    m_Raycast.hits[100] = nullptr;
    const struct
    {
        uint32_t clearFlags;
        Lines heard;
    } cases[] = {{1, {}}, {2, {}}, {3, {"early enter", "early over"}}, {4, {"early enter", "early over"}}};
    for (const auto& test : cases)
    {
        // Without this, the first case would still hold the "late" object from the frame above and
        // log its exit.
        SendMouseEvents::StaticConstruct();
        late.SetClearFlags(test.clearFlags);
        EXPECT_EQ(Frame(10.0f, 10.0f, false), test.heard) << "clear mode " << test.clearFlags;
    }
    static_cast<void>(early);
}

TEST_F(SendMouseEventsTest, ACameraWithoutEventMaskHitsItsGUILayerOnly)
{
    Camera& camera = Eye(0.0f, 0.0f, true);
    // The table has a body for this camera, yet the zero mask keeps the ray from being cast, as
    // the count of 0 shows. The GUI layer is asked regardless of the mask.
    camera.SetEventMask(0);
    m_Raycast.hits[0] = &Scripted("body");
    Element("A", Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_EQ(Frame(50.0f, 50.0f, false), (Lines{"A enter", "A over"}));
    EXPECT_EQ(m_Raycast.casts, 0);
}

TEST_F(SendMouseEventsTest, AConsumedMouseFindsNoHitForOneFrame)
{
    Eye(0.0f, 0.0f, true);
    Element("A", Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_EQ(Frame(50.0f, 50.0f, true), (Lines{"A press", "A enter", "A over"}));
    // The mark lasts for one call of the sender, so it is set again before the next frame. With no
    // hit in the marked frame the hovered element gets its exit, but the press is remembered and
    // still yields a drag.
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(50.0f, 50.0f, true), (Lines{"A drag", "A exit"}));
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(50.0f, 50.0f, false), (Lines{"A release"})) << "no click without a current hit";
    // The mark is used up, so the element is found again and entered as if for the first time.
    EXPECT_EQ(Frame(50.0f, 50.0f, false), (Lines{"A enter", "A over"}));
}

TEST_F(SendMouseEventsTest, ADestroyedObjectGetsNoMoreMessages)
{
    Eye(0.0f, 0.0f, false);
    GameObject& body = Scripted("body");
    m_Raycast.hits[0] = &body;
    EXPECT_EQ(Frame(10.0f, 10.0f, true), (Lines{"body press", "body enter", "body over"}));
    // The table holds a plain pointer, so the entry is emptied before the object is destroyed; the
    // other way round, the next cast would hand out a dead object.
    m_Raycast.hits[0] = nullptr;
    DestroyObjectHighLevel(&body);
    // The sender still remembers the object as pressed and hovered, but neither drag nor exit
    // reaches it, and the later button-up sends no release.
    EXPECT_EQ(Frame(10.0f, 10.0f, true), Lines{});
    EXPECT_EQ(Frame(10.0f, 10.0f, false), Lines{});
}

// A disabled camera sees nothing: the stored hits through it, still live, get drag, exit and a
// release without click. A destroyed camera empties the hits stored through it: no message at all.
TEST_F(SendMouseEventsTest, HitsThroughAGoneCameraEndAsTheCameraWent)
{
    Camera& camera = Eye(0.0f, 0.0f, true);
    Element("A", Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_EQ(Frame(50.0f, 50.0f, true), (Lines{"A press", "A enter", "A over"}));
    camera.SetEnabled(false);
    EXPECT_EQ(Frame(50.0f, 50.0f, true), (Lines{"A drag", "A exit"}));
    EXPECT_EQ(Frame(50.0f, 50.0f, false), (Lines{"A release"}));

    camera.SetEnabled(true);
    // The earlier press ended with the release above, so this is a new press with its own enter.
    EXPECT_EQ(Frame(50.0f, 50.0f, true), (Lines{"A press", "A enter", "A over"}));
    // Only the camera's object goes; the element itself stays alive and registered, so the silence
    // that follows comes from the lost camera.
    DestroyObjectHighLevel(camera.GetGameObjectPtr());
    EXPECT_EQ(Frame(50.0f, 50.0f, true), Lines{});
    EXPECT_EQ(Frame(50.0f, 50.0f, false), Lines{});
    // A new camera finds the same element, which is entered afresh because its old hover was
    // dropped with the old camera.
    Eye(0.0f, 0.0f, true);
    EXPECT_EQ(Frame(50.0f, 50.0f, false), (Lines{"A enter", "A over"})) << "no click from the stale press";
}

TEST_F(SendMouseEventsTest, ASteadyFrameAllocatesNothingManaged)
{
    Eye(0.0f, 0.0f, true);
    Eye(1.0f, 100.0f, false);
    Element("A", Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    // Two frames of warm-up let the camera array and whatever else is made on first use come into
    // being before the measurement.
    Frame(50.0f, 50.0f, true);
    Frame(50.0f, 50.0f, true);
    auto* cameras = SendMouseEvents::s_CameraCache;
    // The collector's running total of bytes allocated does not go down when memory is freed, so a
    // collection during the loop cannot hide an allocation.
    const size_t before = GC_get_total_bytes();
    // The button is up in frames 0, 3, 6 and 9 and held in the others, so the ten frames cover
    // press, drag, click and release as well as hovering.
    for (int frame = 0; frame < 10; ++frame)
        Frame(50.0f, 50.0f, frame % 3 != 0);
    EXPECT_EQ(GC_get_total_bytes(), before);
    EXPECT_EQ(SendMouseEvents::s_CameraCache, cameras);

    // One more camera makes the cached array the wrong length. The new one has exactly as many
    // slots as there are cameras, with no spare room.
    Eye(2.0f, 200.0f, false);
    Frame(50.0f, 50.0f, false);
    EXPECT_NE(SendMouseEvents::s_CameraCache, cameras) << "a new camera count takes a new array";
    EXPECT_EQ(TorvicArrayLength(SendMouseEvents::s_CameraCache),
              static_cast<uint64_t>(Managed::VorunEngine::Camera::get_allCamerasCount()));
}
} // namespace
