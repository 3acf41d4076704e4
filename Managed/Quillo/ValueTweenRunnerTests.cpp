// The package's value tweens: the colour modes and the clamped progress of both records, and the
// runner on a host whose coroutine calls, activity and frame time are the test's, its routine
// stepped as the scheduler steps it.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/Quillo/ColorTween.h"
#include "Managed/Quillo/FloatTween.h"
#include "Managed/Quillo/ValueTweenRunner.h"
#include "Managed/UI/UIFloatTween.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::QuilloTweenTests
{
// The target of the tween callbacks. Received values go to static lists shared by all listeners,
// so SetUp has to clear them before each test.
struct Listener : VorunEngine::Object
{
    static inline std::vector<VorunEngine::Color> s_Colors;
    static inline std::vector<float> s_Floats;
    void Colour(VorunEngine::Color value) { s_Colors.push_back(value); }
    void Float(float value) { s_Floats.push_back(value); }
};

// Both methods are described here because Callback binds its delegates to them through
// TorvicMethodOf.
TORVIC_CLASS("QuilloTweenTests.dll", Listener, VorunEngine::Object, "QuilloTweenTests", "Listener", kTorvicTypePublic)
{
    Method<&Listener::Colour>("Colour");
    Method<&Listener::Float>("Float");
}
} // namespace Managed::QuilloTweenTests

namespace
{
using namespace Managed;
using Quillo::ColorTween;
using Quillo::ColorTweenMode;
using Quillo::FloatTween;
using QuilloTweenTests::Listener;
using VorunEngine::Color;
using Runner = Quillo::ValueTweenRunner<FloatTween>;

// The host's side: whether its object is active and which routines it was asked to start and stop.
struct Host
{
    // Read by the activity call below; a test clears it to make the host inactive.
    bool active = true;
    // In the order of the calls, so started[0] is the first tween's routine and started[1] the
    // second's.
    std::vector<System::Collections::IEnumerator*> started;
    std::vector<System::Collections::IEnumerator*> stopped;
};
// Global because the replaced engine calls are plain function pointers and cannot carry the
// fixture with them.
Host g_Host;
int g_NativeObject = 0;
VorunEngine::GameObject* g_HostObject = nullptr;

class QuilloValueTween : public testing::Test
{
  protected:
    // Also called by hand between the cases of a test, so it has to rebuild all the state and not
    // rely on a fresh fixture.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        CoreModuleValueTests::AddTestInternalCalls({
            {"VorunEngine.Component::get_gameObject",
             reinterpret_cast<const void*>(+[](VorunEngine::Component*) { return g_HostObject; })},
            {"VorunEngine.GameObject::get_activeInHierarchy",
             reinterpret_cast<const void*>(+[](VorunEngine::GameObject*) { return g_Host.active; })},
            {"VorunEngine.MonoBehaviour::IsObjectMonoBehaviour",
             reinterpret_cast<const void*>(+[](VorunEngine::Object*) { return true; })},
            {"VorunEngine.MonoBehaviour::StartCoroutineManaged2",
             reinterpret_cast<const void*>(+[](VorunEngine::MonoBehaviour*, System::Collections::IEnumerator* r)
                                           {
                                               // The routine is only noted down. Nothing runs it
                                               // until the test calls MoveNext, which puts every
                                               // frame under the test's control.
                                               g_Host.started.push_back(r);
                                               return static_cast<VorunEngine::Coroutine*>(nullptr);
                                           })},
            {"VorunEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged",
             reinterpret_cast<const void*>(+[](VorunEngine::MonoBehaviour*, System::Collections::IEnumerator* r)
                                           { g_Host.stopped.push_back(r); })},
            // Scaled frames of 0.1 s, unscaled ones of 0.4 s.
            {"VorunEngine.Time::get_deltaTime", reinterpret_cast<const void*>(+[] { return 0.1f; })},
            {"VorunEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(+[] { return 0.4f; })},
            {"VorunEngine.DebugLogHandler::Internal_Log",
             reinterpret_cast<const void*>(&CoreModuleValueTests::RecordLogEntry)},
        });
        g_Host = Host{};
        CoreModuleValueTests::g_LoggedEntries.clear();
        Listener::s_Colors.clear();
        Listener::s_Floats.clear();
        g_HostObject =
            reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
        // Managed engine objects carry a pointer to their native side. Here it is just the address
        // of a global, enough to be non-null.
        g_HostObject->m_CachedPtr = &g_NativeObject;
        m_Host = reinterpret_cast<VorunEngine::MonoBehaviour*>(
            torvic_object_new(TorvicClassOf<VorunEngine::MonoBehaviour>()));
        m_Host->m_CachedPtr = &g_Host;
        m_Listener = reinterpret_cast<Listener*>(torvic_object_new(TorvicClassOf<Listener>()));
        m_Listener->m_CachedPtr = &g_NativeObject;
    }
    // Builds the delegate by hand from the listener and the method F. T has to be F's parameter
    // type; the casts would not report a mismatch.
    template <auto F, class T> VorunEngine::Events::ListenerDelegateOf<T>* Callback()
    {
        auto* callback = reinterpret_cast<VorunEngine::Events::ListenerDelegateOf<T>*>(
            torvic_object_new(TorvicClassOf<VorunEngine::Events::ListenerDelegateOf<T>>()));
        callback->m_target = m_Listener;
        callback->method = TorvicMethodOf<F>();
        return callback;
    }
    // A record that reports to Listener::Float, so each value it applies is appended to s_Floats.
    FloatTween Fade(float from, float to, float duration, bool unscaled)
    {
        FloatTween tween{};
        tween.set_startValue(from);
        tween.set_targetValue(to);
        tween.set_duration(duration);
        tween.set_ignoreTimeScale(unscaled);
        tween.AddOnChangedCallback(Callback<&Listener::Float, float>());
        return tween;
    }
    // Steps a routine to its end; the frames it waited.
    static int Frames(System::Collections::IEnumerator* routine)
    {
        // Counts the MoveNext calls that return true. The last call, which returns false, is not
        // counted although it may still apply a value. A routine that never ended would loop here
        // forever.
        int frames = 0;
        while (TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine))
            ++frames;
        return frames;
    }

    VorunEngine::MonoBehaviour* m_Host = nullptr;
    Listener* m_Listener = nullptr;
};

TEST_F(QuilloValueTween, TheColourModesKeepTheStartChannelsAndTheProgressIsClamped)
{
    const Color start{0.1f, 0.3f, 0.5f, 0.2f};
    const Color end{0.9f, 0.7f, 0.1f, 0.6f};
    // At progress 0.25 red is 0.1 + 0.25 * 0.8 = 0.3 and alpha 0.2 + 0.25 * 0.4 = 0.3. ColorOnly
    // keeps the start alpha 0.2, AlphaOnly the start colour. Progress 3 counts as 1 and -3 as 0,
    // and the mode value 5 moves all four channels as All does.
    const struct
    {
        ColorTweenMode mode;
        float progress;
        Color expected;
    } cases[] = {
        {ColorTweenMode::All, 0.25f, {0.3f, 0.4f, 0.4f, 0.3f}},
        {ColorTweenMode::ColorOnly, 0.25f, {0.3f, 0.4f, 0.4f, 0.2f}},
        {ColorTweenMode::AlphaOnly, 0.25f, {0.1f, 0.3f, 0.5f, 0.3f}},
        {ColorTweenMode::ColorOnly, 3.0f, {0.9f, 0.7f, 0.1f, 0.2f}},
        {ColorTweenMode::AlphaOnly, -3.0f, start},
        {static_cast<ColorTweenMode>(5), 1.0f, end},
    };
    for (const auto& c : cases)
    {
        ColorTween tween{};
        tween.set_startColor(start);
        tween.set_targetColor(end);
        tween.set_tweenMode(c.mode);
        tween.TweenValue(c.progress);
        // Without a callback the record has nobody to report to, so the call must pass quietly and
        // leave the list empty.
        EXPECT_TRUE(Listener::s_Colors.empty()) << "no target, no value";
        tween.AddOnChangedCallback(Callback<&Listener::Colour, Color>());
        tween.TweenValue(c.progress);
        ASSERT_EQ(Listener::s_Colors.size(), 1u);
        const Color got = Listener::s_Colors[0];
        const float channels[][2] = {
            {got.r, c.expected.r}, {got.g, c.expected.g}, {got.b, c.expected.b}, {got.a, c.expected.a}};
        for (const auto& channel : channels)
            EXPECT_NEAR(channel[0], channel[1], 1e-6f) << static_cast<int>(c.mode) << " at " << c.progress;
        // Emptied for the next case, whose first check expects no colour yet.
        Listener::s_Colors.clear();
    }

    FloatTween fade = Fade(2.0f, 6.0f, 1.0f, false);
    // From 2 to 6, progress 0.5 gives 2 + 0.5 * 4 = 4, while 7 and -7 are clamped to the ends 6
    // and 2. Each value depends on the progress alone, not on the one before.
    for (float progress : {0.5f, 7.0f, -7.0f})
        fade.TweenValue(progress);
    EXPECT_EQ(Listener::s_Floats, (std::vector<float>{4.0f, 6.0f, 2.0f}));
}

TEST_F(QuilloValueTween, TheRunnerStepsOnTheChosenClockAndEndsAtTheTarget)
{
    // Time advances before the first value: a scaled frame of 0.1 s out of 0.3 s gives 3 * 0.1 /
    // 0.3 = 1, and an unscaled one of 0.4 s out of 0.8 s gives 1.5. A duration of zero or less
    // waits for no frame.
    const struct
    {
        const char* what;
        float duration;
        bool unscaled;
        int frames;
        // One entry more than the frames, because the routine applies the target once again as it
        // ends.
        std::vector<float> values;
    } cases[] = {
        {"scaled 0.3 s", 0.3f, false, 3, {1.0f, 2.0f, 3.0f, 3.0f}},
        {"unscaled 0.8 s", 0.8f, true, 2, {1.5f, 3.0f, 3.0f}},
        {"no duration", 0.0f, false, 0, {3.0f}},
        {"a negative duration", -1.0f, true, 0, {3.0f}},
    };
    for (const auto& c : cases)
    {
        // Gives each case a fresh host and empty lists; otherwise started[0] would still be the
        // first case's routine.
        SetUp();
        Runner* runner = Runner::New();
        runner->Init(m_Host);
        runner->StartTween(Fade(0.0f, 3.0f, c.duration, c.unscaled));
        ASSERT_EQ(g_Host.started.size(), 1u) << c.what;
        // The runner must keep the very routine it handed to the host, since that is what it
        // passes on when stopping.
        EXPECT_EQ(runner->m_Tween, g_Host.started[0]);
        EXPECT_EQ(Frames(g_Host.started[0]), c.frames) << c.what;
        ASSERT_EQ(Listener::s_Floats.size(), c.values.size()) << c.what;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(Listener::s_Floats[i], c.values[i], 1e-5f) << c.what << " step " << i;
    }
}

TEST_F(QuilloValueTween, ASecondStartStopsTheFirstAndAnInactiveHostJumpsToTheEnd)
{
    Runner* runner = Runner::New();
    runner->Init(m_Host);
    runner->StartTween(Fade(0.0f, 1.0f, 1.0f, false));
    // One frame of 0.1 s out of 1 s, so the first tween has written 0.1 when the second one
    // replaces it.
    TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(g_Host.started[0]);
    runner->StartTween(Fade(5.0f, 6.0f, 1.0f, false));
    ASSERT_EQ(g_Host.started.size(), 2u);
    // Starting the second tween asks the host to stop the first routine, and only that one.
    EXPECT_EQ(g_Host.stopped, std::vector<System::Collections::IEnumerator*>{g_Host.started[0]});
    TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(g_Host.started[1]);
    // The first tween stays where it was: its end value 1 never appears. The second writes 5 + 0.1
    // = 5.1.
    EXPECT_EQ(Listener::s_Floats, (std::vector<float>{0.1f, 5.1f})) << "the second starts from its own start";

    runner->StopTween();
    // Stopping clears the runner's routine, which is how the second StopTween below knows there is
    // nothing to stop.
    EXPECT_EQ(runner->m_Tween, nullptr);
    EXPECT_EQ(g_Host.stopped.size(), 2u);
    runner->StopTween();
    EXPECT_EQ(g_Host.stopped.size(), 2u) << "nothing runs, nothing to stop";

    Listener::s_Floats.clear();
    // From here the host's object counts as inactive, so the end value is applied during
    // StartTween itself and no third routine reaches the host.
    g_Host.active = false;
    runner->StartTween(Fade(0.0f, 8.0f, 1.0f, false));
    EXPECT_EQ(Listener::s_Floats, std::vector<float>{8.0f}) << "once, with the end value";
    EXPECT_EQ(g_Host.started.size(), 2u);

    // Init is left out on purpose, so this runner has no host.
    Runner* hostless = Runner::New();
    hostless->StartTween(Fade(0.0f, 8.0f, 1.0f, false));
    ASSERT_EQ(CoreModuleValueTests::g_LoggedEntries.size(), 1u);
    EXPECT_EQ(CoreModuleValueTests::g_LoggedEntries[0].substr(0, 2), "2 ") << "a warning";
    // The single value is the 8 of the inactive host above; the start without a host has applied
    // nothing.
    EXPECT_EQ(Listener::s_Floats.size(), 1u);
}

TEST_F(QuilloValueTween, TheRunnerIsTheQuilloGenericWithARoutineThatCannotBeReset)
{
    TorvicClass* definition = TorvicClassOf<Quillo::ValueTweenRunner_1>();
    EXPECT_STREQ(definition->namespaze, "Quillo");
    EXPECT_STREQ(definition->name, "ValueTweenRunner`1");
    // The runner over a record is an instance of the one generic definition, and each record type
    // gives a class of its own.
    EXPECT_EQ(Runner::Class()->genericDefinition, definition);
    EXPECT_NE(Runner::Class(), Quillo::ValueTweenRunner<ColorTween>::Class());
    // The package and the UI library each have a FloatTween; they must stay two separate runtime
    // classes.
    EXPECT_NE(TorvicClassOf<FloatTween>(), TorvicClassOf<VorunEngine::UI::FloatTween>());

    // Start only creates the routine and needs neither a runner nor a host.
    System::Collections::IEnumerator* routine = Runner::Start(Fade(0.0f, 1.0f, 1.0f, false));
    // The routine is nested in the instance over FloatTween, not in the generic definition.
    EXPECT_EQ(routine->klass->declaringType, Runner::Class());
    EXPECT_EQ(CorlibRaisedClassName([&] { TorvicCallVirtual<&System::Collections::IEnumerator::Reset>(routine); }),
              "NotSupportedException");
    FloatTween targetless{};
    // The duration is set so that the zero frames below come from the missing target and not from
    // a tween without length.
    targetless.set_duration(1.0f);
    EXPECT_EQ(Frames(Runner::Start(targetless)), 0) << "a record without target ends at once";
    EXPECT_TRUE(Listener::s_Floats.empty());
}
} // namespace
