// The managed VorunEngine.Animator over the real internal calls, called as scripts call them, on
// the written walker controller (Speed float, Count int, Stop trigger, Lean driven by a curve).
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace
{
namespace Api = Managed::VorunEngine;

// The animation classes and module, and the scripting runtime with every internal call, once.
class AnimatorBindingsEnvironment : public testing::Environment
{
  public:
    // The order matters: the runtime with the animation classes comes first, then the module and
    // the scripting runtime, and the internal calls are registered last.
    void SetUp() override
    {
        StartRendererTestRuntime(RegisterAnimatorTestClasses);
        InitializeAnimationModule();
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        // The module goes before the runtime it was initialized on, the reverse of SetUp.
        CleanupAnimationModule();
        StopRendererTestRuntime();
    }
};
// The initializer runs before main, so the environment is known when the tests start. GoogleTest
// owns the object and deletes it, so nothing here may do so.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new AnimatorBindingsEnvironment);

// Passes the length along, so a NUL inside the text gets into the managed string.
TorvicString* Str(const std::string& s) { return torvic_string_new_utf8(s.data(), s.size()); }

// The class of the managed exception the call raised, or "".
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions are turned into a name; a C++ exception of another type passes
    // through and fails the test.
    try
    {
        call();
    }
    catch (const TorvicManagedException& exception)
    {
        return exception.GetObject()->klass->name;
    }
    return "";
}

uint32_t Crc(const std::string& s) { return CRC32(s.data(), s.size()); }

class AnimatorBindingsTest : public WrittenHeroTest
{
  protected:
    // Makes a managed Animator and connects it to the native one. Without that connection the
    // internal calls find no native object and raise, as the last test shows.
    static Api::Animator* Bind(Animator& native)
    {
        auto* wrapper = reinterpret_cast<ScriptingObjectPtr>(torvic_object_new(TorvicClassOf<Api::Animator>()));
        return reinterpret_cast<Api::Animator*>(ConnectScriptingWrapperToObject(wrapper, &native));
    }
    // Advances the graph by 0.1 s. The times expected in these tests count such frames: one moves
    // the 1 s Idle by 0.1 in normalized time and the 2 s Walk by 0.05.
    static void Frame(Animator& animator) { animator.GetGraphHandle().Resolve()->EvaluateNow(0.1); }
    float Float(Animator& animator, const char* name)
    {
        // Starts at -1, a value no test expects, so a read that stores nothing does not pass for a
        // real 0.
        float value = -1.0f;
        animator.GetControllerPlayable()->GetFloat(Crc(name), value);
        return value;
    }
    bool Bool(Animator& animator, const char* name)
    {
        bool value = false;
        animator.GetControllerPlayable()->GetBool(Crc(name), value);
        return value;
    }
    // A record every field of which differs from what the animator writes.
    static Api::AnimatorStateInfo Sentinel()
    {
        return Api::AnimatorStateInfo{-7, -7, -7, -7.0f, -7.0f, -7.0f, -7.0f, -7, -7};
    }
    // Five of the nine fields stand for the whole record, because the native call either fills all
    // of them or returns before its first write.
    static bool IsSentinel(const Api::AnimatorStateInfo& info)
    {
        return info.m_NameHash == -7 && info.m_NormalizedTime == -7.0f && info.m_Length == -7.0f && info.m_Tag == -7 &&
               info.m_Loop == -7;
    }
};

TEST(AnimatorBindingsHash, NamesHashToTheCrc32OfTheirUtf8Bytes)
{
    const struct
    {
        const char* name;
        // A std::string built with its length, so the five bytes with a NUL in the middle reach
        // the managed string whole and the cut after "ab" happens in the hashing call.
        std::string text;
        int32_t expected;
    } cases[] = {
        {"empty", "", 0},
        // The check value of the standard CRC-32, top bit set: negative.
        {"check string", "123456789", static_cast<int32_t>(0xCBF43926u)},
        {"parameter", "Speed", static_cast<int32_t>(Crc("Speed"))},
        {"two-byte UTF-8", "Gr\xC3\xBC\xC3\x9F", static_cast<int32_t>(Crc("Gr\xC3\xBC\xC3\x9F"))},
        {"up to the first NUL", std::string("ab\0cd", 5), static_cast<int32_t>(Crc("ab"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Api::Animator::StringToHash(Str(c.text)), c.expected) << c.name;
    // 0xCBF43926 is 3421780262, beyond the int32_t maximum of 2147483647, so it reads as
    // -873187034. A negative id is therefore an ordinary one.
    EXPECT_LT(Api::Animator::StringToHash(Str("123456789")), 0);
    // Null gives the same id as the empty string.
    EXPECT_EQ(Api::Animator::StringToHash(nullptr), 0);
}

TEST_F(AnimatorBindingsTest, ParameterWritesByNameReportEveryOutcomeButSuccess)
{
    Animator& native = MakeHero();
    Api::Animator* animator = Bind(native);
    ASSERT_TRUE(animator->get_hasBoundPlayables());
    // Puts Idle at 0.1 and lets its curve write Lean, the value that the check near the end
    // compares with.
    Frame(native);

    // A null warning marks a write that must succeed silently. The null name hashes to 0, which is
    // no parameter's id here, and is reported as an empty name.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* warning;
    } cases[] = {
        {"float", [&] { animator->SetFloatByName(Str("Speed"), 0.25f); }, nullptr},
        {"float on an int", [&] { animator->SetFloatByName(Str("Count"), 9.0f); },
         "Parameter type 'Count' does not match."},
        {"float on a missing name", [&] { animator->SetFloatByName(Str("Missing"), 1.0f); },
         "Parameter 'Missing' does not exist."},
        {"float driven by a curve", [&] { animator->SetFloatByName(Str("Lean"), 5.0f); },
         "Parameter 'Lean' is controlled by a curve."},
        {"trigger", [&] { animator->SetTriggerByName(Str("Stop")); }, nullptr},
        {"trigger on a float", [&] { animator->SetTriggerByName(Str("Speed")); },
         "Parameter type 'Speed' does not match."},
        {"reset on a missing name", [&] { animator->ResetTriggerByName(Str("Gone")); },
         "Parameter 'Gone' does not exist."},
        {"null name", [&] { animator->SetFloatByName(nullptr, 1.0f); }, "Parameter '' does not exist."},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the count of one warning refers to this call alone.
        LogCapture log;
        c.call();
        SCOPED_TRACE(c.what);
        if (c.warning == nullptr)
        {
            EXPECT_EQ(log.GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, c.warning);
        EXPECT_EQ(log.GetEntries()[0].type, kLogTypeWarning);
        // The warning carries the native Animator's id, which ties the message to the object it is
        // about.
        EXPECT_EQ(log.GetEntries()[0].instanceID, native.GetInstanceID());
    }
    // No frame has run since the writes, so no step could use up the trigger or let the curve
    // write Lean again.
    EXPECT_EQ(Float(native, "Speed"), 0.25f);
    int32_t count = 0;
    native.GetControllerPlayable()->GetInteger(Crc("Count"), count);
    EXPECT_EQ(count, 3) << "a mismatched write leaves the value";
    // The flat-tangent curve from 0 to 1 gives 3t² - 2t³, at t = 0.1 that is 0.03 - 0.002 = 0.028.
    // Neither the default 0.25 nor the rejected 5 would pass.
    EXPECT_NEAR(Float(native, "Lean"), 0.1f * 0.1f * (3.0f - 0.2f), 1e-4f) << "the curve's value stays";
    EXPECT_TRUE(Bool(native, "Stop"));
    animator->ResetTriggerByName(Str("Stop"));
    EXPECT_FALSE(Bool(native, "Stop"));
}

TEST_F(AnimatorBindingsTest, AnAnimatorWithoutBoundOutputsChangesAndReportsNothing)
{
    GameObject& hero = objects->MakeGameObject("Hero", false);
    Animator& native = objects->Add<Animator>(hero);
    // The game object is inactive and Initialize is not called, so the controller is assigned but
    // nothing is bound yet.
    native.m_Controller = controller->GetInstanceID();
    Api::Animator* animator = Bind(native);
    EXPECT_FALSE(animator->get_hasBoundPlayables());
    // WriteParameter passes this result to ReportParameterResult like other failures; the empty
    // log below shows that it is not reported as a warning.
    EXPECT_EQ(native.SetFloatByHash(Crc("Speed"), 1.0f), Animator::kParameterNotBound);

    LogCapture log;
    animator->SetFloatByName(Str("Speed"), 1.0f);
    animator->SetTriggerByName(Str("Missing"));
    animator->PlayByName(Str("Walk"));
    Api::AnimatorStateInfo info = Sentinel();
    EXPECT_FALSE(animator->GetAnimatorStateInfo(0, Api::StateInfoIndex::CurrentState, info));
    EXPECT_TRUE(IsSentinel(info));
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(AnimatorBindingsTest, StateRecordsDescribeTheLayersStatesAndStayUntouchedOtherwise)
{
    Animator& native = MakeHero();
    Api::Animator* animator = Bind(native);
    // Three frames of 0.1 s bring the 1 s Idle to 0.3, still within its first loop.
    for (int frame = 0; frame < 3; ++frame)
        Frame(native);

    Api::AnimatorStateInfo current = Sentinel();
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, Api::StateInfoIndex::CurrentState, current));
    EXPECT_EQ(current.m_NameHash, static_cast<int32_t>(Crc("Idle")));
    EXPECT_EQ(current.m_PathHash, static_cast<int32_t>(Crc("Base Layer.Idle")));
    EXPECT_EQ(current.m_FullPathHash, static_cast<int32_t>(Crc("Base Layer.Idle")));
    EXPECT_NEAR(current.m_NormalizedTime, 0.3f, 1e-4f);
    EXPECT_NEAR(current.m_Length, 1.0f, 1e-5f);
    EXPECT_EQ(current.m_Speed, 1.0f);
    EXPECT_EQ(current.m_SpeedMultiplier, 1.0f);
    // The controller description gives Idle no tag, which reads as id 0.
    EXPECT_EQ(current.m_Tag, 0);
    EXPECT_EQ(current.m_Loop, 1);
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).get_normalizedTime(), 0.3f, 1e-4f);

    // The controller has one layer, so 1 is the first invalid index. A bad layer is logged while a
    // selector that finds no state is refused silently, and in both cases the record keeps its
    // sentinel values.
    const struct
    {
        const char* what;
        int32_t layer;
        int32_t which;
        const char* warning;
    } untouched[] = {
        {"next state outside a transition", 0, 1, nullptr},
        {"selector past the interrupted state", 0, 4, nullptr},
        {"negative selector", 0, -1, nullptr},
        {"layer past the last", 1, 0, "Invalid Layer Index '1'"},
        {"negative layer", -1, 0, "Invalid Layer Index '-1'"},
    };
    for (const auto& c : untouched)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Api::AnimatorStateInfo info = Sentinel();
        // The cast lets selectors without a named meaning, 4 and -1, reach the native call.
        EXPECT_FALSE(animator->GetAnimatorStateInfo(c.layer, static_cast<Api::StateInfoIndex>(c.which), info));
        EXPECT_TRUE(IsSentinel(info));
        EXPECT_EQ(log.GetCount(), c.warning != nullptr ? 1u : 0u);
        // The count is tested again because EXPECT_EQ does not stop the test, and reading the
        // first entry of an empty log would be out of bounds.
        if (c.warning != nullptr && log.GetCount() == 1u)
        {
            EXPECT_EQ(log.GetEntries()[0].message, c.warning);
        }
    }

    // Inside the 0.25 s transition the next state is Walk.
    animator->SetFloatByName(Str("Speed"), 1.0f);
    // Speed 1 exceeds the threshold of 0.5, so this frame starts the transition; at 0.1 s a frame
    // it cannot have run its 0.25 s yet.
    Frame(native);
    Api::AnimatorStateInfo next = Sentinel();
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, Api::StateInfoIndex::NextState, next));
    EXPECT_EQ(next.m_NameHash, static_cast<int32_t>(Crc("Walk")));
    // Walk's last key lies at 2 s, which tells its record from that of the 1 s Idle.
    EXPECT_NEAR(next.m_Length, 2.0f, 1e-5f);
}

TEST_F(AnimatorBindingsTest, PlayJumpsAtTheNextStepAndKeepsACurrentStateAtMinusInfinity)
{
    Animator& native = MakeHero();
    Api::Animator* animator = Bind(native);
    const float minusInfinity = -std::numeric_limits<float>::infinity();

    // Queued before the first frame and taken up by its step, which starts Walk at the time.
    animator->PlayByName(Str("Walk"), 0, 0.5f);
    // Play only queues the jump: until a frame is evaluated the default state Idle stays current.
    EXPECT_EQ(animator->GetCurrentStateInfo(0).m_NameHash, static_cast<int32_t>(Crc("Idle")));
    Frame(native);
    Api::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    EXPECT_EQ(info.m_NameHash, static_cast<int32_t>(Crc("Walk")));
    // The step that takes up the jump does not add its own 0.1 s, otherwise this would be 0.55.
    EXPECT_NEAR(info.m_NormalizedTime, 0.5f, 1e-4f);

    // Already current and not in transition: Walk keeps playing from where it is.
    animator->Play(Api::Animator::StringToHash(Str("Walk")), -1, minusInfinity);
    Frame(native);
    // The frame's 0.1 s is 0.05 of the 2 s clip, so Walk goes on from 0.5 to 0.55. A restart would
    // show 0.
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).get_normalizedTime(), 0.5f + 0.1f / 2.0f, 1e-4f);

    // Another state at minus infinity starts at 0; the full path finds it too.
    animator->Play(Api::Animator::StringToHash(Str("Base Layer.Idle")), -1, minusInfinity);
    Frame(native);
    info = animator->GetCurrentStateInfo(0);
    EXPECT_EQ(info.m_NameHash, static_cast<int32_t>(Crc("Idle")));
    // Again the step that makes the jump adds no time, so Idle stands at 0 and not at 0.1.
    EXPECT_NEAR(info.m_NormalizedTime, 0.0f, 1e-4f);

    LogCapture log;
    // No frame follows: the state is looked up during the call, so the warning is there at once.
    animator->PlayByName(Str("Nowhere"));
    EXPECT_TRUE(log.Contains("Animator.GotoState: State could not be found"));
}

TEST_F(AnimatorBindingsTest, SpeedIsNeverNegativeAndReachesTheControllerPlayable)
{
    Animator& native = MakeHero();
    Api::Animator* animator = Bind(native);
    // Negative and NaN speeds are both stored as 0. NaN compares unequal even to itself, so a
    // stored NaN would fail the checks. The last case shows that a stopped Animator can be set
    // going again.
    const struct
    {
        float value;
        float stored;
    } cases[] = {
        {2.5f, 2.5f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        animator->set_speed(c.value);
        EXPECT_EQ(native.GetSpeed(), c.stored);
        EXPECT_EQ(native.GetControllerPlayable()->speed, double(c.stored));
    }

    // Without a controller only the Animator keeps it.
    GameObject& other = objects->MakeGameObject("Other");
    Animator& bare = objects->Add<Animator>(other);
    // There is no controller playable to pass the speed to, so the call must work with the
    // Animator's own value alone.
    Bind(bare)->set_speed(3.0f);
    EXPECT_EQ(bare.GetSpeed(), 3.0f);
}

TEST_F(AnimatorBindingsTest, ScriptSpeedScalesTheStateMachineFromTheNextFrame)
{
    // One frame at speed 1, then the script's speed for four frames of 0.1 s in the 1 s Idle.
    const struct
    {
        float speed;
        float normalizedTime;
    } cases[] = {
        {0.0f, 0.1f}, {0.5f, 0.3f}, {1.0f, 0.5f}, {2.0f, 0.9f}, {-1.0f, 0.1f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        Animator& native = MakeHero();
        Api::Animator* animator = Bind(native);
        Frame(native);
        animator->set_speed(c.speed);
        for (int frame = 0; frame < 4; ++frame)
            Frame(native);
        const float t = c.normalizedTime;
        // The pose is checked as well as the clock: at t = 0.5 the height is 1 + 0.25 * 2 = 1.5,
        // at t = 0.9 it is 1 + 0.81 * 1.2 = 1.972.
        EXPECT_NEAR(animator->GetCurrentStateInfo(0).get_normalizedTime(), t, 1e-4f);
        // Idle's Hips rise from 1 to 2 along the Hermite curve of flat tangents.
        EXPECT_NEAR(hips->GetLocalPosition().y, 1.0f + t * t * (3.0f - 2.0f * t), 1e-4f) << "the pose follows";
        // The next case makes a hero of its own, so its state machine starts at 0 again.
        DestroySingleObject(&native);
    }
}

TEST_F(AnimatorBindingsTest, ASpeedSetBeforeTheGraphExistsHoldsItsFirstFrames)
{
    GameObject& hero = objects->MakeGameObject("Hero", false);
    Animator& native = objects->Add<Animator>(hero);
    native.m_Controller = controller->GetInstanceID();
    Api::Animator* animator = Bind(native);
    // No controller playable exists yet, so the Animator has to keep the speed and apply it when
    // Initialize builds one.
    animator->set_speed(0.0f);
    hero.Activate();
    native.Initialize();
    for (int frame = 0; frame < 3; ++frame)
        Frame(native);
    // Had the stored speed been lost, three frames would have brought Idle to 0.3.
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).get_normalizedTime(), 0.0f, 1e-4f);

    // The controller playable made again for a controller set anew plays at the stored speed too.
    animator->set_speed(0.5f);
    native.m_Controller = kInstanceIDNone;
    native.Initialize();
    // Proves that the old playable is gone, so the one checked below is newly made and can have
    // its speed only from the Animator.
    ASSERT_EQ(native.GetControllerPlayable(), nullptr);
    native.m_Controller = controller->GetInstanceID();
    native.Initialize();
    for (int frame = 0; frame < 2; ++frame)
        Frame(native);
    // Two frames of 0.1 s at speed 0.5 give 0.1; at the default speed of 1 it would be 0.2.
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).get_normalizedTime(), 0.1f, 1e-4f);
}

TEST_F(AnimatorBindingsTest, AWrapperWithoutANativeAnimatorRaisesNullReference)
{
    // A managed object that was never connected to a native Animator.
    auto* unbound = reinterpret_cast<Api::Animator*>(torvic_object_new(TorvicClassOf<Api::Animator>()));
    // Covers each internal call of the Animator table that takes an object. StringToHash is left
    // out because it takes only a string.
    const struct
    {
        const char* call;
        std::function<void()> run;
    } cases[] = {
        {"SetFloatString", [&] { unbound->SetFloatString(Str("Speed"), 1.0f); }},
        {"SetTriggerString", [&] { unbound->SetTriggerString(Str("Stop")); }},
        {"ResetTriggerString", [&] { unbound->ResetTriggerString(Str("Stop")); }},
        {"GetAnimatorStateInfo",
         [&]
         {
             Api::AnimatorStateInfo info{};
             unbound->GetAnimatorStateInfo(0, Api::StateInfoIndex::CurrentState, info);
         }},
        {"set_speed", [&] { unbound->set_speed(1.0f); }},
        {"Play", [&] { unbound->Play(0, 0, 0.0f); }},
        {"get_hasBoundPlayables", [&] { unbound->get_hasBoundPlayables(); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised(c.run), "NullReferenceException") << c.call;

    // One whose Animator was destroyed.
    Animator& native = MakeHero();
    Api::Animator* animator = Bind(native);
    // The wrapper outlives its native object, so a later call must find the connection gone and
    // raise instead of using the destroyed Animator.
    DestroySingleObject(&native);
    EXPECT_EQ(Raised([&] { animator->set_speed(1.0f); }), "NullReferenceException");
}
} // namespace
