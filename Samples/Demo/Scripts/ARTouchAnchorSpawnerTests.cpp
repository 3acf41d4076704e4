// The touch anchor spawner over the stand-in scene: scripted touches and frame times, copies whose
// UserAnchorComponent holds a fresh identifier, the console's lines and the removals asked of the
// recording native side.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ARTouchAnchorSpawner.h"
#include "Samples/Demo/Scripts/ARUserAnchorComponent.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The console's text, kept character by character.
struct ConsoleLines : Managed::System::IO::TextWriter
{
    // Static, so Console() can read it without the writer object. It outlives each test, which is
    // why SetUp clears it.
    static inline std::u16string s_Kept;
    void Write(char16_t value) { s_Kept.push_back(value); }
};
} // namespace

TORVIC_CLASS("ARTouchAnchorSpawnerTests.dll", ConsoleLines, Managed::System::IO::TextWriter, "Tests", "ConsoleLines",
             kTorvicTypePublic)
{
    // The cast names the exact signature, which picks this Write whatever other overloads the base
    // class brings.
    Virtual<static_cast<void (ConsoleLines::*)(char16_t)>(&ConsoleLines::Write)>("Write");
}

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// A power of two, so the timer's subtractions are exact and the tests can compare floats with
// EXPECT_EQ.
constexpr float kFrameTime = 0.5f;
float DeltaTime() { return kFrameTime; }

// Builds a scene with a main camera and a started spawner for each test, and swaps the console's
// writer until TearDown puts the old one back.
class ARTouchAnchorSpawnerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // Comes before everything that records, because it clears the bridge's record.
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Time::get_deltaTime()", reinterpret_cast<const void*>(&DeltaTime)},
        });
        SceneStandIn::Install();
        SceneStandIn& scene = SceneStandIn::Get();
        GameObject* camera = scene.Make("camera");
        scene.mainCamera = reinterpret_cast<Camera*>(scene.Attach(camera, TorvicClassOf<Camera>()));
        scene.componentTransform = scene.transforms.at(camera);
        scene.PoseOf(camera).position = Vector3{0, 1, 0};
        // No rotation, so the camera looks along +z; from (0, 1, 0) at distance 1 a copy belongs
        // at (0, 1, 1).
        scene.PoseOf(camera).rotation = Quaternion{0, 0, 0, 1};
        // Gives each copy its component with the identifier written in directly. Awake isn't
        // called, so no anchor is asked of the session. The number is taken before the push, which
        // makes the first copy "anchor-0" and the second "anchor-1".
        scene.onClone = [this](GameObject* copy)
        {
            auto* anchor = reinterpret_cast<UserAnchorComponent*>(
                SceneStandIn::Get().Attach(copy, TorvicClassOf<UserAnchorComponent>()));
            const std::string identifier = "anchor-" + std::to_string(m_Copies.size());
            anchor->m_AnchorId = torvic_string_new_utf8(identifier.data(), identifier.size());
            m_Copies.push_back(copy);
        };
        // The events are static, so without this the spawners of earlier tests would still be
        // subscribed and could write lines of their own.
        ArSessionInterface::UserAnchorAddedEvent = nullptr;
        ArSessionInterface::UserAnchorRemovedEvent = nullptr;
        m_PreviousOut = Managed::System::Console::get_Out();
        Managed::System::Console::SetOut(NewManaged<ConsoleLines>());
        ConsoleLines::s_Kept.clear();

        m_Spawner = NewManaged<TouchAnchorSpawner>();
        // Sets the distance and the 5 second timer the tests count from; Start follows once the
        // prefab is in place.
        m_Spawner->Construct();
        m_Spawner->prefab = scene.Make("anchor prefab");
        m_Spawner->Start();
    }
    void TearDown() override { Managed::System::Console::SetOut(m_PreviousOut); }

    // One update, with a touch that begins when asked.
    void Frame(bool touch = false)
    {
        // Set anew for each frame, so a touch lasts exactly one update.
        SceneStandIn::Get().touchCount = touch ? 1 : 0;
        SceneStandIn::Get().touch.phase = 0;
        m_Spawner->Update();
    }
    static std::string Console()
    {
        std::string text;
        // Keeps the low byte only, which is enough for the ASCII lines compared here.
        for (char16_t c : ConsoleLines::s_Kept)
            text.push_back(static_cast<char>(c));
        return text;
    }
    static UserAnchorInfo Anchor(const char* identifier)
    {
        // Makes a new string object each time, so a match in the spawner's set has to come from
        // the content, not the pointer.
        return UserAnchorInfo{torvic_string_new_utf8(identifier, std::strlen(identifier)), Matrix4x4{}};
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }

    TouchAnchorSpawner* m_Spawner = nullptr;
    std::vector<GameObject*> m_Copies;
    Managed::System::IO::TextWriter* m_PreviousOut = nullptr;
};

TEST_F(ARTouchAnchorSpawnerTest, WithoutTouchesTheFirstFiveSecondsRemoveNothingAndTheTimerRestartsAtFour)
{
    EXPECT_EQ(m_Spawner->spawnDistance, 1);
    for (int frame = 0; frame < 9; ++frame)
        Frame();
    // Nine frames take 4.5 from 5.0. The tenth brings the timer to exactly 0, which already counts
    // as expired, and it restarts at 4.0 with nothing to remove.
    EXPECT_EQ(m_Spawner->removeTimer, 0.5f);
    Frame();
    EXPECT_EQ(m_Spawner->removeTimer, 4.0f);
    EXPECT_EQ(Console(), "");
    EXPECT_TRUE(Bridge().removedText.empty());
    EXPECT_TRUE(m_Copies.empty());
}

TEST_F(ARTouchAnchorSpawnerTest, ATouchPlacesACopyInFrontOfTheCameraAndEachTouchRestartsTheCountdown)
{
    Frame(true);
    ASSERT_EQ(m_Copies.size(), 1u);
    const ScenePose& pose = SceneStandIn::Get().PoseOf(m_Copies[0]);
    EXPECT_EQ((std::vector<float>{pose.position.x, pose.position.y, pose.position.z}), (std::vector<float>{0, 1, 1}));
    EXPECT_EQ(pose.rotation.w, 1.0f);

    // A second touch 3 s later; the first removal is asked when 4 s of frame time have passed
    // since it (its own frame's included), of the first anchor, which stays in the set until its
    // removal event.
    for (int frame = 1; frame < 6; ++frame)
        Frame();
    // The timer stood at 1.0 (3.5 after the first touch, less five frames). This touch sets it to
    // 4.0 and its own frame leaves 3.5, so six more frames end at 0.5 and the seventh reaches 0.
    Frame(true);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_EQ(Console(), "");
    Frame();
    EXPECT_EQ(Console(), "TouchAnchorSpawner: removing anchor anchor-0\n");
    EXPECT_EQ(Bridge().removedText, "anchor-0");
    // Eight frames of 0.5 s make up one whole interval, so exactly one more request is made.
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    EXPECT_EQ(Console(), "TouchAnchorSpawner: removing anchor anchor-0\nTouchAnchorSpawner: removing anchor anchor-0\n")
        << "a removal whose event never came is asked again";

    ConsoleLines::s_Kept.clear();
    // Takes "anchor-0" out of the set, so the next expiry, again eight frames on, finds "anchor-1"
    // first.
    ArSessionInterface::UserAnchorRemovedEvent->Invoke(Anchor("anchor-0"));
    EXPECT_EQ(Console(), "TouchAnchorSpawner: anchor removed anchor-0\n");
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    EXPECT_EQ(Bridge().removedText, "anchor-1");
}

TEST_F(ARTouchAnchorSpawnerTest, OnlyItsOwnAnchorsAreReportedOnAdditionAndRemoval)
{
    // Puts "anchor-0" in the set, the one identifier the spawner should answer to.
    Frame(true);
    const struct
    {
        const char* identifier;
        const char* added;
        const char* removed;
    } cases[] = {
        {"someone else's", "", ""},
        {"anchor-0", "TouchAnchorSpawner: anchor added\n", "TouchAnchorSpawner: anchor removed anchor-0\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        ConsoleLines::s_Kept.clear();
        ArSessionInterface::UserAnchorAddedEvent->Invoke(Anchor(c.identifier));
        EXPECT_EQ(Console(), c.added);
        ConsoleLines::s_Kept.clear();
        ArSessionInterface::UserAnchorRemovedEvent->Invoke(Anchor(c.identifier));
        EXPECT_EQ(Console(), c.removed);
    }
    ConsoleLines::s_Kept.clear();
    // The loop's removal already took the entry out, so the same event now finds nothing.
    ArSessionInterface::UserAnchorRemovedEvent->Invoke(Anchor("anchor-0"));
    EXPECT_EQ(Console(), "") << "removed once";
}

TEST_F(ARTouchAnchorSpawnerTest, APrefabWithoutAnAnchorComponentRaisesAfterTheCopyIsMade)
{
    // Replaces the hook from SetUp with one that attaches no component, so the lookup on the copy
    // finds none. It still notes the copy, which shows that the raise comes after Instantiate.
    SceneStandIn::Get().onClone = [this](GameObject* copy) { m_Copies.push_back(copy); };
    EXPECT_EQ(CorlibRaisedClassName([&] { Frame(true); }), "NullReferenceException");
    EXPECT_EQ(m_Copies.size(), 1u);
}
} // namespace
