// Tween components run in a written scene, booted by the application controller on the OpenGL ES
// device over Mesa in a child process (a death test), on the scripted clock. The scene holds four
// cubes of the sample scene's lit colour material, one of them a kinematic rigid body, and a
// director whose Start attaches hand-built tables through TweenEngine::Attach: a travel, a tint, a
// resize after a start delay and a waypoint travel of the rigid body. Every step's callback reaches
// the director, which reads the tweened value then; the values equal those worked out from the
// curves and the step times, the callbacks carry their arguments, and the last frame, with every
// cube at its end, matches its committed golden image (VORUN_REWRITE_GOLDEN=1 accepts a new one).
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/TweenSceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VorunTweenRunFramesTests
{
constexpr char kScriptAssembly[] = "TweenRunFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/tween-run-last-frame.png";
constexpr int kFrames = 60;

using Values = std::array<float, 4>;

// What the director heard: each step's tween (the callback's argument), delta time and value.
struct Step
{
    float time;
    Values value;
};
std::map<std::string, std::vector<Step>> g_Steps;
// "Began mover", "Finished body", ... in the order they came.
std::vector<std::string> g_Callbacks;
// Each cube's value at the director's last Update.
std::map<std::string, Values> g_Last;
} // namespace VorunTweenRunFramesTests

namespace Managed::TweenRunFrames
{
using namespace Managed::VorunEngine;
using Table = System::Collections::Hashtable;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
System::Object* TextObject(const char* text) { return reinterpret_cast<System::Object*>(Text(text)); }
template <class T> System::Object* Box(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

GameObject* Named(const char* name) { return GameObject::Find(Text(name)); }

// The value each cube's tween works on.
VorunTweenRunFramesTests::Values ValueOf(const std::string& which)
{
    GameObject* cube = Named(which == "mover"     ? "Mover"
                             : which == "tinted"  ? "Tinted"
                             : which == "resized" ? "Resized"
                                                  : "Body");
    if (which == "tinted")
    {
        const Color c = cube->GetComponent<Renderer>()->get_material()->GetColor(Text("_Color"));
        return {c.r, c.g, c.b, c.a};
    }
    const Vector3 v =
        which == "resized" ? cube->get_transform()->get_localScale() : cube->get_transform()->get_position();
    return {v.x, v.y, v.z, 0.0f};
}

struct TweenRunDirector : MonoBehaviour
{
    // A table with the kind, the mode, the duration, the easing by name and the three callbacks to
    // this object, each with `which` as its argument.
    Table* NewTable(const char* kind, float duration, const char* easing, const char* which)
    {
        auto* table = reinterpret_cast<Table*>(torvic_object_new(TorvicClassOf<Table>()));
        table->set_Item(TextObject("kind"), TextObject(kind));
        table->set_Item(TextObject("mode"), TextObject("toward"));
        table->set_Item(TextObject("duration"), Box(duration));
        table->set_Item(TextObject("easing"), TextObject(easing));
        for (const char* callback : {"onbegin", "onstep", "onfinish"})
        {
            const std::string key = callback;
            const char* method = key == "onbegin" ? "Began" : key == "onstep" ? "Stepped" : "Finished";
            table->set_Item(TextObject(callback), TextObject(method));
            table->set_Item(TextObject((key + "object").c_str()), reinterpret_cast<System::Object*>(get_gameObject()));
            table->set_Item(TextObject((key + "argument").c_str()), TextObject(which));
        }
        return table;
    }

    void Start()
    {
        Table* travel = NewTable("travel", 0.5f, "QuadraticInOut", "mover");
        travel->set_Item(TextObject("location"), Box(Vector3{-1.0f, 2.0f, 0.0f}));
        TweenEngine::Attach(Named("Mover"), travel);

        Table* tint = NewTable("tint", 0.5f, "Linear", "tinted");
        tint->set_Item(TextObject("tint"), Box(Color{0.2f, 0.4f, 0.9f, 1.0f}));
        TweenEngine::Attach(Named("Tinted"), tint);

        Table* resize = NewTable("resize", 0.4f, "SineInOut", "resized");
        resize->set_Item(TextObject("resize"), Box(Vector3{1.5f, 1.5f, 1.5f}));
        resize->set_Item(TextObject("startdelay"), Box(0.25f));
        TweenEngine::Attach(Named("Resized"), resize);

        Table* path = NewTable("travel", 0.5f, "CubicOut", "body");
        auto* waypoints = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
        TorvicArrayAt(waypoints, 0) = Vector3{1.0f, -2.0f, 0.0f};
        TorvicArrayAt(waypoints, 1) = Vector3{2.0f, -2.0f, 0.0f};
        TorvicArrayAt(waypoints, 2) = Vector3{3.0f, -2.0f, 0.0f};
        path->set_Item(TextObject("waypoints"), reinterpret_cast<System::Object*>(waypoints));
        TweenEngine::Attach(Named("Body"), path);
    }

    void Update()
    {
        for (const char* which : {"mover", "tinted", "resized", "body"})
            VorunTweenRunFramesTests::g_Last[which] = ValueOf(which);
    }

    void Began(System::Object* which)
    {
        VorunTweenRunFramesTests::g_Callbacks.push_back("Began " + TorvicStringToUtf8(AsText(which)));
    }
    void Finished(System::Object* which)
    {
        VorunTweenRunFramesTests::g_Callbacks.push_back("Finished " + TorvicStringToUtf8(AsText(which)));
    }
    void Stepped(System::Object* which)
    {
        const std::string name = TorvicStringToUtf8(AsText(which));
        VorunTweenRunFramesTests::g_Steps[name].push_back({Time::get_deltaTime(), ValueOf(name)});
    }

    static const TorvicString* AsText(System::Object* value)
    {
        return value != nullptr && value->klass == TorvicClassOf<TorvicString>()
                   ? reinterpret_cast<const TorvicString*>(value)
                   : Text("(not text)");
    }
};

TORVIC_CLASS(VorunTweenRunFramesTests::kScriptAssembly, TweenRunDirector, MonoBehaviour, "Game", "TweenRunDirector",
             kTorvicTypePublic)
{
    Method<&TweenRunDirector::Start>("Start", kTorvicMethodPrivate);
    Method<&TweenRunDirector::Update>("Update", kTorvicMethodPrivate);
    Method<&TweenRunDirector::Began>("Began", kTorvicMethodPrivate);
    Method<&TweenRunDirector::Stepped>("Stepped", kTorvicMethodPrivate);
    Method<&TweenRunDirector::Finished>("Finished", kTorvicMethodPrivate);
}
} // namespace Managed::TweenRunFrames

namespace VorunTweenRunFramesTests
{
std::string Project()
{
    return TweenSceneProject("TweenRun", kScriptAssembly, "TweenRunDirector",
                             SampleLitColorMaterial(0.86f, 0.36f, 0.24f),
                             {{10, "Mover", -3, 2, 0},
                              {20, "Tinted", 2, 2, 0},
                              {30, "Resized", -2, -2, 0},
                              {40, "Body", 1, -2, 0, 0, {}, true}});
}

std::string Describe(const Values& v)
{
    return "(" + JsonNumber(v[0]) + ", " + JsonNumber(v[1]) + ", " + JsonNumber(v[2]) + ", " + JsonNumber(v[3]) + ")";
}

void CheckNear(const std::string& what, const Values& seen, const Values& expected, std::vector<std::string>& problems)
{
    for (size_t i = 0; i < 4; ++i)
    {
        if (!(std::fabs(seen[i] - expected[i]) <= 1e-5f))
        {
            problems.push_back(what + ": " + Describe(seen) + ", not " + Describe(expected));
            return;
        }
    }
}

// Each tween: its duration, start and end, and the value its curve gives at a progress.
struct Expected
{
    const char* which;
    float duration;
    Values start, end;
    std::function<float(float s, float e, float t)> curve;
    // The rigid body's step sees the place the previous step's move reached.
    bool movedByPhysics;
};

void CheckSteps(const Expected& tween, std::vector<std::string>& problems)
{
    const std::vector<Step>& steps = g_Steps[tween.which];
    if (steps.size() < 10)
    {
        problems.push_back(std::string(tween.which) + ": " + std::to_string(steps.size()) + " steps");
        return;
    }
    std::vector<float> times;
    for (const Step& step : steps)
        times.push_back(step.time);
    const std::vector<float> progress = StepProgress(times, tween.duration);
    // Stepped while the progress was below 1: the last step's progress is, the next is not.
    if (!(progress.back() < 1.0f) || !(progress.back() + times.back() / tween.duration >= 1.0f - 1e-6f))
        problems.push_back(std::string(tween.which) + ": " + std::to_string(steps.size()) +
                           " steps do not end the run");
    for (size_t k = 0; k < steps.size(); ++k)
    {
        Values expected = tween.start;
        const size_t applied = tween.movedByPhysics ? k - 1 : k;
        if (!tween.movedByPhysics || k > 0)
            for (size_t i = 0; i < 4; ++i)
                expected[i] = tween.curve(tween.start[i], tween.end[i], progress[applied]);
        CheckNear(std::string(tween.which) + " at step " + std::to_string(k), steps[k].value, expected, problems);
    }
    CheckNear(std::string(tween.which) + " at the end", g_Last[tween.which], tween.end, problems);
}

void CheckCallbacks(std::vector<std::string>& problems)
{
    for (const char* which : {"mover", "tinted", "resized", "body"})
    {
        int began = 0;
        int finished = 0;
        for (const std::string& call : g_Callbacks)
        {
            began += call == std::string("Began ") + which ? 1 : 0;
            finished += call == std::string("Finished ") + which ? 1 : 0;
        }
        if (began != 1 || finished != 1)
            problems.push_back(std::string(which) + ": began " + std::to_string(began) + " times, finished " +
                               std::to_string(finished) + " times");
    }
    // The delayed resize begins after the others.
    if (g_Callbacks.size() < 4 || g_Callbacks[3] != "Began resized")
        problems.push_back("the delayed resize did not begin fourth");
}

void RunTweenFrames()
{
    std::vector<std::string> problems;
    CheckLastFrameWithGolden(Project(), kGolden, kFrames, problems);
    // The body's waypoints are evenly spaced on a line: its path is that line, at the eased share.
    const auto along = [](float s, float e, float t) { return s + (e - s) * EaseCubicOut(0.0f, 1.0f, t); };
    const Expected tweens[] = {
        {"mover", 0.5f, {-3, 2, 0, 0}, {-1, 2, 0, 0}, EaseQuadraticInOut, false},
        {"tinted", 0.5f, {0.86f, 0.36f, 0.24f, 1}, {0.2f, 0.4f, 0.9f, 1}, EaseLinear, false},
        {"resized", 0.4f, {1, 1, 1, 0}, {1.5f, 1.5f, 1.5f, 0}, EaseSineInOut, false},
        {"body", 0.5f, {1, -2, 0, 0}, {3, -2, 0, 0}, along, true},
    };
    for (const Expected& tween : tweens)
        CheckSteps(tween, problems);
    CheckCallbacks(problems);
    ReportProblemsAndExit(problems, "tween frames checked");
}

TEST(VorunTweenRunFrames, AttachedTablesStepToTheirCurvesCallBackAndEndInPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTweenFrames(), testing::ExitedWithCode(0), "tween frames checked\n$");
}
} // namespace VorunTweenRunFramesTests
