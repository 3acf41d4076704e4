// The tween class's entry points in a written scene, booted by the application controller on the
// OpenGL ES device over Mesa in a child process (a death test), on the scripted clock. Six cubes
// of an alpha-blended colour material, three of them a parent and its two children; the
// director's Start travels one cube, fades the parent (its children fade with it) and resizes a
// third after a start delay, all through table forms built by TweenEngine::Hash with the easing by
// name; every frame it steps the sixth cube with MoveStep, and it pauses the resize in mid-run and
// resumes it later. At each frame's LateUpdate the positions, alphas and scales equal those worked
// out from the curves, the step times and the damped step; five tweens are counted while all run
// and none once the last has ended, whose end the pause moved by the paused time. The last frame,
// the travelled cube at its end and no faded cube, matches its committed golden image
// (VORUN_REWRITE_GOLDEN=1 accepts a new one).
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
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace VorunTweenEntriesFramesTests
{
constexpr char kScriptAssembly[] = "TweenEntriesFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/tween-entries-last-frame.png";
constexpr int kFrames = 200;
constexpr float kPauseAt = 1.2f;
constexpr float kResumeAt = 1.6f;
// MoveStep's time, and the smoothing time it gives (time x the step time factor 0.05).
constexpr float kStepSeconds = 4.0f;
constexpr float kStepSmoothing = kStepSeconds * 0.05f;

// A frame as the director saw it at its LateUpdate.
struct Snapshot
{
    float time;
    int count;
    std::array<float, 3> traveller, resized;
    std::array<float, 3> alphas; // the parent's, then its children's
};
std::vector<Snapshot> g_Snapshots;
// The stepped cube after each MoveStep: the frame's time, delta time and position.
struct Stepped
{
    float time, dt;
    std::array<float, 3> position;
};
std::vector<Stepped> g_StepperMoves;
// Each tween's steps (time and delta time) and the times of its callbacks, by argument.
std::map<std::string, std::vector<std::pair<float, float>>> g_Steps;
std::map<std::string, std::vector<float>> g_Began, g_Finished;
float g_PausedAt = -1.0f, g_ResumedAt = -1.0f;
} // namespace VorunTweenEntriesFramesTests

namespace Managed::TweenEntriesFrames
{
using namespace Managed::VorunEngine;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
System::Object* TextObject(const char* text) { return reinterpret_cast<System::Object*>(Text(text)); }
template <class T> System::Object* Box(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}
GameObject* Named(const char* name) { return GameObject::Find(Text(name)); }

std::array<float, 3> Position(const char* name)
{
    const Vector3 v = Named(name)->get_transform()->get_position();
    return {v.x, v.y, v.z};
}

float Alpha(const char* name)
{
    return Named(name)->GetComponent<Renderer>()->get_material()->GetColor(Text("_Color")).a;
}

std::string TextOf(System::Object* value)
{
    return value != nullptr && value->klass == TorvicClassOf<TorvicString>()
               ? TorvicStringToUtf8(reinterpret_cast<const TorvicString*>(value))
               : "(not text)";
}

struct TweenEntriesDirector : MonoBehaviour
{
    bool m_Paused;
    bool m_Resumed;

    // TweenEngine::Hash of the pairs given, then the three callbacks to this object with `which`.
    System::Collections::Hashtable* Table(std::initializer_list<System::Object*> pairs, const char* which)
    {
        auto* items = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(int32_t(pairs.size()) + 18);
        int32_t next = 0;
        for (System::Object* item : pairs)
            TorvicArrayAt(items, next++) = item;
        for (const char* callback : {"onbegin", "onstep", "onfinish"})
        {
            const std::string key = callback;
            TorvicArrayAt(items, next++) = TextObject(callback);
            TorvicArrayAt(items, next++) = TextObject(key == "onbegin"  ? "Began"
                                                      : key == "onstep" ? "Stepped"
                                                                        : "Finished");
            TorvicArrayAt(items, next++) = TextObject((key + "object").c_str());
            TorvicArrayAt(items, next++) = reinterpret_cast<System::Object*>(get_gameObject());
            TorvicArrayAt(items, next++) = TextObject((key + "argument").c_str());
            TorvicArrayAt(items, next++) = TextObject(which);
        }
        return TweenEngine::Hash(items);
    }

    void Start()
    {
        TweenEngine::TravelTo(Named("Traveller"),
                              Table({TextObject("location"), Box(Vector3{4, 0, 0}), TextObject("duration"), Box(1.0f),
                                     TextObject("easing"), TextObject("QuadraticIn")},
                                    "traveller"));
        TweenEngine::FadeToLevel(Named("Faded"), Table({TextObject("fade"), Box(0.0f), TextObject("duration"),
                                                        Box(0.5f), TextObject("easing"), TextObject("Linear")},
                                                       "faded"));
        TweenEngine::ResizeTo(Named("Resized"), Table({TextObject("resize"), Box(Vector3{2, 2, 2}),
                                                       TextObject("duration"), Box(2.0f), TextObject("startdelay"),
                                                       Box(0.5f), TextObject("easing"), TextObject("SineInOut")},
                                                      "resized"));
    }

    void Update()
    {
        TweenEngine::MoveStep(Named("Stepper"), Vector3{3, -6, 0}, VorunTweenEntriesFramesTests::kStepSeconds);
        VorunTweenEntriesFramesTests::g_StepperMoves.push_back(
            {Time::get_time(), Time::get_deltaTime(), Position("Stepper")});
        if (!m_Paused && Time::get_time() >= VorunTweenEntriesFramesTests::kPauseAt)
        {
            m_Paused = true;
            VorunTweenEntriesFramesTests::g_PausedAt = Time::get_time();
            TweenEngine::PauseTweens(Named("Resized"));
        }
        if (!m_Resumed && Time::get_time() >= VorunTweenEntriesFramesTests::kResumeAt)
        {
            m_Resumed = true;
            VorunTweenEntriesFramesTests::g_ResumedAt = Time::get_time();
            TweenEngine::ResumeTweens(Named("Resized"));
        }
    }

    void LateUpdate()
    {
        const Vector3 scale = Named("Resized")->get_transform()->get_localScale();
        VorunTweenEntriesFramesTests::g_Snapshots.push_back(
            {Time::get_time(),
             TweenEngine::CountTweens(),
             Position("Traveller"),
             {scale.x, scale.y, scale.z},
             {Alpha("Faded"), Alpha("FadedChildA"), Alpha("FadedChildB")}});
    }

    void Began(System::Object* which)
    {
        VorunTweenEntriesFramesTests::g_Began[TextOf(which)].push_back(Time::get_time());
    }
    void Finished(System::Object* which)
    {
        VorunTweenEntriesFramesTests::g_Finished[TextOf(which)].push_back(Time::get_time());
    }
    void Stepped(System::Object* which)
    {
        VorunTweenEntriesFramesTests::g_Steps[TextOf(which)].push_back({Time::get_time(), Time::get_deltaTime()});
    }
};

TORVIC_CLASS(VorunTweenEntriesFramesTests::kScriptAssembly, TweenEntriesDirector, MonoBehaviour, "Game",
             "TweenEntriesDirector", kTorvicTypePublic)
{
    Field("m_Paused", &TweenEntriesDirector::m_Paused, kTorvicFieldPrivate);
    Field("m_Resumed", &TweenEntriesDirector::m_Resumed, kTorvicFieldPrivate);
    Method<&TweenEntriesDirector::Start>("Start", kTorvicMethodPrivate);
    Method<&TweenEntriesDirector::Update>("Update", kTorvicMethodPrivate);
    Method<&TweenEntriesDirector::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
    Method<&TweenEntriesDirector::Began>("Began", kTorvicMethodPrivate);
    Method<&TweenEntriesDirector::Stepped>("Stepped", kTorvicMethodPrivate);
    Method<&TweenEntriesDirector::Finished>("Finished", kTorvicMethodPrivate);
}
} // namespace Managed::TweenEntriesFrames

namespace VorunTweenEntriesFramesTests
{
// Transform ids: the parent's 31, its children's 41 and 51.
std::string Project()
{
    return TweenSceneProject("TweenEntries", kScriptAssembly, "TweenEntriesDirector",
                             AlphaBlendedColorMaterial(0.9f, 0.5f, 0.2f, 1.0f),
                             {{10, "Traveller", -3, 5, 0},
                              {20, "Resized", 2, 4, 0},
                              {30, "Faded", -3, 0, 0, 0, {41, 51}},
                              {40, "FadedChildA", 0, -2, 0, 31},
                              {50, "FadedChildB", 0, -4, 0, 31},
                              {60, "Stepper", -3, -6, 0}});
}

std::string Describe(const float* v, size_t n)
{
    std::string text = "(";
    for (size_t i = 0; i < n; ++i)
        text += (i == 0 ? "" : ", ") + JsonNumber(v[i]);
    return text + ")";
}

void CheckNear(const std::string& what, const float* seen, const float* expected, size_t n,
               std::vector<std::string>& problems)
{
    for (size_t i = 0; i < n; ++i)
    {
        if (!(std::fabs(seen[i] - expected[i]) <= 1e-5f))
        {
            problems.push_back(what + ": " + Describe(seen, n) + ", not " + Describe(expected, n));
            return;
        }
    }
}

// A tween's value at a frame: its start before its first step, the curve at the progress of its
// last step so far, its end once finished.
struct Run
{
    const char* which;
    float duration;
    std::function<float(float, float, float)> curve;

    float At(float time, float start, float end) const
    {
        if (!g_Finished[which].empty() && g_Finished[which].front() <= time)
            return end;
        std::vector<float> times;
        for (const auto& [stepTime, dt] : g_Steps[which])
        {
            if (stepTime > time)
                break;
            times.push_back(dt);
        }
        if (times.empty())
            return start;
        return curve(start, end, StepProgress(times, duration).back());
    }
};

void CheckRuns(std::vector<std::string>& problems)
{
    const Run travel{"traveller", 1.0f, EaseQuadraticIn};
    const Run fade{"faded", 0.5f, EaseLinear};
    const Run resize{"resized", 2.0f, EaseSineInOut};
    for (const char* which : {"traveller", "faded", "resized"})
    {
        if (g_Began[which].size() != 1 || g_Finished[which].size() != 1 || g_Steps[which].size() < 10)
            problems.push_back(std::string(which) + ": began " + std::to_string(g_Began[which].size()) +
                               " times, finished " + std::to_string(g_Finished[which].size()) + " times, " +
                               std::to_string(g_Steps[which].size()) + " steps");
    }
    if (!problems.empty())
        return;
    for (const Snapshot& frame : g_Snapshots)
    {
        const std::string at = " at " + JsonNumber(frame.time) + " s";
        const float traveller[3] = {travel.At(frame.time, -3, 4), travel.At(frame.time, 5, 0), 0};
        CheckNear("the traveller" + at, frame.traveller.data(), traveller, 3, problems);
        const float alpha = fade.At(frame.time, 1, 0);
        const float alphas[3] = {alpha, alpha, alpha};
        CheckNear("the faded cubes' alphas" + at, frame.alphas.data(), alphas, 3, problems);
        const float scale = resize.At(frame.time, 1, 2);
        const float scales[3] = {scale, scale, scale};
        CheckNear("the resized cube" + at, frame.resized.data(), scales, 3, problems);
    }
}

void CheckPauseAndCount(std::vector<std::string>& problems)
{
    // No step while paused; the run ends later by the time it was paused.
    for (const auto& [time, dt] : g_Steps["resized"])
        if (time > g_PausedAt && time < g_ResumedAt)
            problems.push_back("the resize stepped at " + JsonNumber(time) + " s while paused");
    // The steps' own times add up to the duration; the other frames between the first step and the
    // end add up to the paused time, give or take the frame the pause and the resume
    // fell on relative to the resize's own update.
    const std::vector<std::pair<float, float>>& steps = g_Steps["resized"];
    float stepped = 0.0f;
    for (const auto& [time, dt] : steps)
        stepped += dt;
    const float frame = 1.0f / 30.0f;
    if (!(stepped - steps.back().second < 2.0f && stepped >= 2.0f - 1e-5f))
        problems.push_back("the resize's steps add up to " + JsonNumber(stepped) + " s");
    const float paused = g_ResumedAt - g_PausedAt;
    // The frame that ends the run applies the end without a step.
    float endFrame = 0.0f;
    for (const Stepped& move : g_StepperMoves)
        if (move.time == g_Finished["resized"].front())
            endFrame = move.dt;
    const float idle =
        (g_Finished["resized"].front() - steps.front().first) - (stepped - steps.front().second) - endFrame;
    if (!(g_PausedAt > 0.0f && paused > 0.3f && std::fabs(idle - paused) <= frame + 1e-3f))
        problems.push_back("the resize waited " + JsonNumber(idle) + " s with a pause of " + JsonNumber(paused) + " s");
    // While everything runs: the travel, the fade of three cubes and the waiting resize.
    bool counted = false;
    for (const Snapshot& frame : g_Snapshots)
        if (!g_Steps["faded"].empty() && frame.time > g_Steps["faded"].front().first &&
            frame.time < g_Finished["faded"].front())
        {
            counted = true;
            if (frame.count != 5)
                problems.push_back(std::to_string(frame.count) + " tweens counted at " + JsonNumber(frame.time) +
                                   " s, not 5");
        }
    if (!counted)
        problems.push_back("no frame while every tween ran");
    if (g_Snapshots.empty() || g_Snapshots.back().count != 0)
        problems.push_back("tweens are still counted at the last frame");
}

void CheckStepper(std::vector<std::string>& problems)
{
    std::array<float, 3> expected = {-3, -6, 0};
    const float goal[3] = {3, -6, 0};
    for (const Stepped& move : g_StepperMoves)
    {
        for (size_t i = 0; i < 3; ++i)
            expected[i] = DampedStep(expected[i], goal[i], kStepSmoothing, move.dt);
        CheckNear("the stepped cube at " + JsonNumber(move.time) + " s", move.position.data(), expected.data(), 3,
                  problems);
    }
    if (g_StepperMoves.size() < 100)
        problems.push_back("the cube was stepped " + std::to_string(g_StepperMoves.size()) + " times");
}

void RunTweenEntryFrames()
{
    std::vector<std::string> problems;
    CheckLastFrameWithGolden(Project(), kGolden, kFrames, problems);
    CheckRuns(problems);
    CheckPauseAndCount(problems);
    CheckStepper(problems);
    ReportProblemsAndExit(problems, "tween entry frames checked");
}

TEST(VorunTweenEntriesFrames, EntryPointsStepsPauseAndCountFollowTheirCurvesToTheirEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTweenEntryFrames(), testing::ExitedWithCode(0), "tween entry frames checked\n$");
}
} // namespace VorunTweenEntriesFramesTests
