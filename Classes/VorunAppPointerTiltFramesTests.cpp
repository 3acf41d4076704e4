// The app's pointer tilt over the real loop: a written scene with Demo.PointerTilt on an object
// turned a quarter about y, booted on the OpenGL ES device and the scripted clock (30 frames a
// second) in a child process (a death test). The event file's touches drive the pointer through
// the touches' mouse emulation on the 160 x 240 pixel screen: untouched it rests at the bottom-left
// corner, a finger goes to the top-left corner, to an off-centre point and to the centre, a cancel
// sends the pointer far beyond the screen, and a new finger goes down while a test director makes
// the next frame long. The object's local rotation is checked against the tilt computed by hand.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace VorunAppPointerTiltFramesTests
{
constexpr char kScriptAssembly[] = "AppPointerTiltFramesTests.dll";
constexpr int kFrames = 260;
constexpr int kFramesPerSecond = 30;
// The director makes the frame after the last finger's touch-down half a second long.
constexpr int kLongFrameRate = 2;
constexpr float kLastTouchX = 40.0f;
constexpr float kLastTouchY = 15.0f;

struct Seen
{
    float time, deltaTime;
    float pointerX, pointerY;
    Managed::VorunEngine::Quaternion rotation;
};
std::vector<Seen> g_Frames;
} // namespace VorunAppPointerTiltFramesTests

namespace Managed::AppPointerTiltFrames
{
using namespace Managed::VorunEngine;

struct TiltDirector : MonoBehaviour
{
    int32_t longFrame;

    void LateUpdate()
    {
        const Vector3 pointer = Input::get_mousePosition();
        GameObject* tilted = GameObject::Find(torvic_string_new_utf8("Tilted", 6));
        VorunAppPointerTiltFramesTests::g_Frames.push_back({Time::get_time(), Time::get_deltaTime(), pointer.x,
                                                            pointer.y, tilted->get_transform()->get_localRotation()});
        // The last finger lands near the bottom, a quarter across: the frame after it is long.
        if (longFrame == 0 && pointer.x == VorunAppPointerTiltFramesTests::kLastTouchX &&
            pointer.y == VorunAppPointerTiltFramesTests::kLastTouchY)
        {
            Application::set_targetFrameRate(VorunAppPointerTiltFramesTests::kLongFrameRate);
            longFrame = 1;
        }
        else if (longFrame == 1)
        {
            Application::set_targetFrameRate(VorunAppPointerTiltFramesTests::kFramesPerSecond);
            longFrame = 2;
        }
    }
};

TORVIC_CLASS(VorunAppPointerTiltFramesTests::kScriptAssembly, TiltDirector, MonoBehaviour, "Game", "TiltDirector",
             kTorvicTypePublic)
{
    Field("longFrame", &TiltDirector::longFrame, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&TiltDirector::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::AppPointerTiltFrames

namespace VorunAppPointerTiltFramesTests
{
constexpr int kTiltScript = 20;
constexpr int kDirectorScript = 21;

std::string Project()
{
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "Assembly-CSharp.dll", kScriptAssembly};
    // The tilted object rests a quarter turn about y: (0, sin 45°, 0, cos 45°).
    extras.objects = R"json(,
      {"class": "GameObject", "id": 200, "fields": {"m_Name": "Tilted", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 201}}, {"component": {"ref": 202}}]}},
      {"class": "Transform", "id": 201, "fields": {"m_GameObject": {"ref": 200},
        "m_LocalRotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678}}},
      {"class": "MonoBehaviour", "id": 202, "fields": {"m_GameObject": {"ref": 200}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 20}}})json" +
                     SceneObject(210, "Director", {}, {{kDirectorScript, ""}});
    const std::string assets = MonoScriptJson(kTiltScript, "PointerTilt", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kDirectorScript, "TiltDirector", "Game", kScriptAssembly);
    return UIProject({}, {}, assets, extras);
}

// Touch fractions from the view's top-left (a point on its right or bottom edge is outside it);
// the pointer is in pixels from the bottom-left.
constexpr char kEvents[] = R"(1.5 touch-down 1 0 0
3.0 touch-move 1 0.75 0.125
4.5 touch-move 1 0.5 0.5
6.0 touch-cancel 1
7.5 touch-down 2 0.25 0.9375
)";

// The rest rotation times Euler(pitch, yaw, 0), which turns by pitch about x, then by yaw about y:
// a quarter turn plus the yaw about y, then the pitch about x.
Managed::VorunEngine::Quaternion Tilted(float pitch, float yaw)
{
    const double half = std::numbers::pi / 360.0;
    const double x = pitch * half;
    const double y = (90.0 + yaw) * half;
    return {float(std::cos(y) * std::sin(x)), float(std::sin(y) * std::cos(x)), float(-std::sin(y) * std::sin(x)),
            float(std::cos(y) * std::cos(x))};
}

// The index of the first frame whose pointer is at the pixel (x, y), -1 for none.
int FirstAt(float x, float y)
{
    for (size_t i = 0; i < g_Frames.size(); ++i)
        if (g_Frames[i].pointerX == x && g_Frames[i].pointerY == y)
            return int(i);
    return -1;
}

void CheckTilt(std::vector<std::string>& problems)
{
    // Each frame eases the smoothed pointer a sixth of the way (5 x 1/30) toward the pointer,
    // normalised to -1..1 from the screen's centre and clamped; the tilt is (-3 y, 5 x) degrees.
    // `frames` counts from the first frame the pointer is at the pixel (each pixel comes once);
    // `held` rows are read 1.4 s on, by when the rest of the way is below (5/6)^42 < 1e-3.
    constexpr float kFarAway = 3.4028235e38f;
    const struct
    {
        const char* what;
        float pixelX, pixelY;
        int frames;
        float smoothedX, smoothedY;
    } rows[] = {
        {"untouched, held at the bottom-left corner", 0, 0, 42, -1, -1},
        {"top-left corner, first frame", 0, 240, 0, -1, -1 + 2 / 6.0f},
        {"top-left corner, second frame", 0, 240, 1, -1, 1 - 2 * 25 / 36.0f},
        {"top-left corner, held", 0, 240, 42, -1, 1},
        {"off centre (0.5, 0.75), first frame", 120, 210, 0, -1 + 1.5f / 6, 1 - 0.25f / 6},
        {"off centre (0.5, 0.75), held", 120, 210, 42, 0.5f, 0.75f},
        {"centre, first frame", 80, 120, 0, 0.5f * 5 / 6, 0.75f * 5 / 6},
        {"centre, held: the rest rotation", 80, 120, 42, 0, 0},
        {"far beyond the screen, first frame: clamped", kFarAway, kFarAway, 0, 1 / 6.0f, 1 / 6.0f},
        {"far beyond the screen, held", kFarAway, kFarAway, 42, 1, 1},
        {"low, a quarter across, first frame", kLastTouchX, kLastTouchY, 0, 1 - 1.5f / 6, 1 - 1.875f / 6},
        {"low, a quarter across, after a long frame: all the way", kLastTouchX, kLastTouchY, 1, -0.5f, -0.875f},
    };
    const float frameTime = 1.0f / kFramesPerSecond;
    for (const auto& row : rows)
    {
        const int first = FirstAt(row.pixelX, row.pixelY);
        const size_t index = size_t(first + row.frames);
        if (first < 0 || index >= g_Frames.size())
        {
            problems.push_back(std::string(row.what) + ": the pointer never reached the point");
            continue;
        }
        const Seen& seen = g_Frames[index];
        // Every frame counted runs at 1/30 s but the long one, which the maximum step cuts to 1/3 s.
        const bool longFrame = row.pixelX == kLastTouchX && row.frames == 1;
        if (std::fabs(seen.deltaTime - (longFrame ? 1.0f / 3.0f : frameTime)) > 1e-5f)
            problems.push_back(std::string(row.what) + ": the frame took " + std::to_string(seen.deltaTime) + " s");
        const Managed::VorunEngine::Quaternion expected = Tilted(-row.smoothedY * 3, row.smoothedX * 5);
        const Managed::VorunEngine::Quaternion& actual = seen.rotation;
        if (std::fabs(actual.x - expected.x) > 1e-4f || std::fabs(actual.y - expected.y) > 1e-4f ||
            std::fabs(actual.z - expected.z) > 1e-4f || std::fabs(actual.w - expected.w) > 1e-4f)
            problems.push_back(std::string(row.what) + ": rotation (" + std::to_string(actual.x) + ", " +
                               std::to_string(actual.y) + ", " + std::to_string(actual.z) + ", " +
                               std::to_string(actual.w) + "), not (" + std::to_string(expected.x) + ", " +
                               std::to_string(expected.y) + ", " + std::to_string(expected.z) + ", " +
                               std::to_string(expected.w) + ")");
    }
}

void RunPointerTilt()
{
    RunFlowScene(Project(), kEvents, kFrames, "tilt checked",
                 [](const std::string&, std::vector<std::string>& problems) { CheckTilt(problems); });
}

TEST(VorunAppPointerTiltFrames, TiltsTowardThePointerEasedByTheFrameTimeAndClampedAtTheEdges)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunPointerTilt(), testing::ExitedWithCode(0), "tilt checked\n$");
}
} // namespace VorunAppPointerTiltFramesTests
