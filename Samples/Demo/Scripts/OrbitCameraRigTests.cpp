// The orbit rig's input rules and the demo motion over the stand-in scene, with stand-ins of the
// input and frame time they read.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/OrbitCameraRig.h"

#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

// What the input answers.
std::map<std::string, float> g_Axes;
// Keys and buttons listed here count as held until a test changes the set.
std::set<int32_t> g_Keys;
std::set<int32_t> g_Buttons;

// An axis a test has not set answers 0, which falls below ReadInput's threshold and so has no
// effect.
float Axis(TorvicString* name)
{
    auto found = g_Axes.find(TorvicStringToUtf8(name));
    return found != g_Axes.end() ? found->second : 0.0f;
}
bool Key(int32_t key) { return g_Keys.count(key) != 0; }
// No key is ever newly pressed here, so the follow mode and smoothing toggles stay out of these
// tests.
bool KeyDown(int32_t) { return false; }
bool Button(int32_t button) { return g_Buttons.count(button) != 0; }
// A fixed frame of 0.1 s makes the motion's phase repeatable: at the default speed of 5 it grows
// by 0.5 per update.
float FrameTime() { return 0.1f; }
// Answers zero angles for any rotation, enough for DemoMotion::Awake to read its rest angles.
void EulerOf(Quaternion*, Vector3* radians) { *radians = Vector3{0, 0, 0}; }

class OrbitCameraRigTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Input::GetAxis(System.String)", reinterpret_cast<const void*>(&Axis)},
            {"VorunEngine.Input::GetKeyInt(System.Int32)", reinterpret_cast<const void*>(&Key)},
            {"VorunEngine.Input::GetKeyDownInt(System.Int32)", reinterpret_cast<const void*>(&KeyDown)},
            {"VorunEngine.Input::GetMouseButton(System.Int32)", reinterpret_cast<const void*>(&Button)},
            {"VorunEngine.Time::get_deltaTime()", reinterpret_cast<const void*>(&FrameTime)},
            {"VorunEngine.Quaternion::Internal_ToEulerRad_Injected(VorunEngine.Quaternion&,VorunEngine.Vector3&)",
             reinterpret_cast<const void*>(&EulerOf)},
        });
        SceneStandIn::Install();
        // These are globals that outlive a single test, so values left by the previous one are
        // cleared.
        g_Axes.clear();
        g_Keys.clear();
        g_Buttons.clear();
        m_Rig = NewManaged<OrbitCameraRig>();
        // Awake and Start are not run, so the rig has its default settings but no target; the
        // tests call TurnOrbit and ReadInput directly.
        m_Rig->Construct();
    }
    OrbitCameraRig* m_Rig = nullptr;
};

// The cases cover both edges: 360 is kept, 361 wraps to 1, -10 wraps to 350, and -360 comes back
// to exactly 0. Two turns of 200 show that the wrap works on the accumulated angle.
TEST_F(OrbitCameraRigTest, TheOrbitAngleStaysWithinAFullTurn)
{
    const struct
    {
        std::vector<float> turns;
        float angle;
    } cases[] = {
        {{90.0f, 90.0f}, 180.0f}, {{360.0f}, 360.0f},        {{361.0f}, 1.0f},
        {{-10.0f}, 350.0f},       {{200.0f, 200.0f}, 40.0f}, {{-360.0f}, 0.0f},
    };
    for (const auto& c : cases)
    {
        m_Rig->orbitAngle = 0.0f;
        for (float turn : c.turns)
            m_Rig->TurnOrbit(turn);
        EXPECT_FLOAT_EQ(m_Rig->orbitAngle, c.angle) << c.turns.front();
        EXPECT_GE(m_Rig->orbitAngle, 0.0f);
        EXPECT_LE(m_Rig->orbitAngle, 360.0f);
    }
}

TEST_F(OrbitCameraRigTest, WithoutShiftOrTouchesOnlyTheWheelActsAndShiftScalesIt)
{
    g_Axes = {{"Mouse ScrollWheel", 0.2f}, {"Mouse X", 5.0f}, {"Mouse Y", 5.0f}};
    g_Buttons = {1};
    m_Rig->ReadInput();
    // The default distance of 30 less 5 * 0.2.
    EXPECT_FLOAT_EQ(m_Rig->followDistance, 29.0f);
    EXPECT_FLOAT_EQ(m_Rig->orbitAngle, 0.0f) << "the right button needs shift or a touch";
    EXPECT_FLOAT_EQ(m_Rig->elevation, 30.0f);

    // Right shift, as the rig numbers it; it also opens the way for the button still held from
    // above.
    g_Keys = {303};
    m_Rig->ReadInput();
    // The wheel becomes 2, so the distance drops by 10 from 29. The pointer movement of 5 at
    // sensitivity 2 turns the orbit by 10 and lowers the elevation by 10.
    EXPECT_FLOAT_EQ(m_Rig->followDistance, 19.0f) << "ten times the wheel with shift";
    EXPECT_FLOAT_EQ(m_Rig->orbitAngle, 10.0f);
    EXPECT_FLOAT_EQ(m_Rig->elevation, 20.0f);

    // Replacing the map drops the pointer axes, so the held button no longer turns anything. The
    // wheel asks for a step of 500, far past the minimum.
    g_Axes = {{"Mouse ScrollWheel", 10.0f}};
    m_Rig->ReadInput();
    EXPECT_FLOAT_EQ(m_Rig->followDistance, 2.0f) << "clamped at the nearest";
}

TEST_F(OrbitCameraRigTest, TheCircleKeepsItsOffsetAlongZAndTheSwingStaysAtRest)
{
    SceneStandIn& scene = SceneStandIn::Get();
    GameObject* object = scene.Make("moving");
    scene.componentTransform = scene.transforms.at(object);
    // Set before Awake, which records it as the rest position.
    scene.PoseOf(object).position = Vector3{1, 2, 3};
    auto* motion = NewManaged<DemoMotion>();
    motion->Construct();
    // Neither 0 nor 1, so Update takes its last branch and sets the position.
    motion->motion = 2;
    motion->Awake();
    for (int frame = 1; frame <= 3; ++frame)
    {
        motion->Update();
        const Vector3 at = scene.PoseOf(object).position;
        // The rest z of 3 plus a constant 10, the same on each frame, while x follows the cosine
        // of the phase around the rest x of 1.
        EXPECT_FLOAT_EQ(at.z, 13.0f) << frame;
        EXPECT_FLOAT_EQ(at.y, 2.0f) << frame;
        EXPECT_GT(motion->phase, 0.0f);
        EXPECT_NEAR(at.x, 1.0f + 15.0f * std::cos(0.95f * motion->phase), 1e-5f) << frame;
    }
}
} // namespace
