#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/animation/AnimationModuleControllers.h"
#include "Managed/EngineApi/animation/AnimationModuleEvent.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace Managed::AnimatorTests
{
// Counts its calls; the target of an override controller's dirty callback.
struct DirtyListener : System::Object
{
    // Static, so it counts the calls on all listeners together; the fixture's SetUp does not reset
    // it.
    static inline int32_t s_Calls = 0;
    void OnDirty() { ++s_Calls; }
};

// The listener needs a runtime class of its own, because the callback test creates it with
// torvic_object_new and looks up OnDirty as a runtime method.
TORVIC_CLASS("AnimatorTests.dll", DirtyListener, System::Object, "AnimatorTests", "DirtyListener", kTorvicTypePublic)
{
    Method<&DirtyListener::OnDirty>("OnDirty");
}
} // namespace Managed::AnimatorTests

namespace
{
using Managed::VorunEngine::AnimationEvent;
using Managed::VorunEngine::Animator;
using Managed::VorunEngine::AnimatorOverrideController;
using Managed::VorunEngine::AnimatorStateInfo;
using Managed::VorunEngine::StateInfoIndex;

// The engine's side of the animator's calls, as these tests stand in for it: every call as text.
std::vector<std::string> g_Calls;

// Null gets its own text, so a lost name does not look like an empty one in a failed comparison.
std::string Text(TorvicString* s) { return s != nullptr ? TorvicStringToUtf8(s) : "<null>"; }

void RecordSetFloat(Animator*, TorvicString* name, float value)
{
    // std::to_string prints six decimals, so 1.5 is recorded as 1.500000 and the expected text
    // must say the same.
    g_Calls.push_back("SetFloat " + Text(name) + " " + std::to_string(value));
}
void RecordSetTrigger(Animator*, TorvicString* name) { g_Calls.push_back("SetTrigger " + Text(name)); }
void RecordResetTrigger(Animator*, TorvicString* name) { g_Calls.push_back("ResetTrigger " + Text(name)); }
void RecordPlay(Animator*, int32_t hash, int32_t layer, float time)
{
    // The time is recorded as the decimal value of its bits, which compares infinities exactly:
    // negative infinity gives 4286578688 and 0.5 gives 1056964608.
    g_Calls.push_back("Play " + std::to_string(hash) + " " + std::to_string(layer) + " " +
                      std::to_string(std::bit_cast<uint32_t>(time)));
}
// A stand-in hash: the name's length plus 1000.
int32_t FakeHash(TorvicString* name) { return 1000 + (name != nullptr ? name->length : 0); }

// Layer 0 has a state at normalized time 0.75; any other layer is out of range.
bool g_RecordWasZeroed = false;
int32_t g_Selector = -1;
bool StateInfo(Animator*, int32_t layer, StateInfoIndex selector, AnimatorStateInfo* info)
{
    // Sampled before anything is written, since the writes below would hide whether the caller had
    // cleared the record.
    g_RecordWasZeroed = info->m_NameHash == 0 && info->m_NormalizedTime == 0.0f && info->m_Loop == 0;
    g_Selector = static_cast<int32_t>(selector);
    // Leaves the record untouched, so any zeros the caller then returns are its own.
    if (layer != 0)
        return false;
    info->m_NameHash = 42;
    info->m_NormalizedTime = 0.75f;
    return true;
}

class ManagedAnimatorTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        // Registered by name without the parameter list, although the callers look up the full
        // signature. The natives of set_speed and get_hasBoundPlayables must stay out of this
        // list, because a test below expects them to be missing.
        torvic_add_internal_call("VorunEngine.Animator::SetFloatString",
                                 reinterpret_cast<const void*>(&RecordSetFloat));
        torvic_add_internal_call("VorunEngine.Animator::SetTriggerString",
                                 reinterpret_cast<const void*>(&RecordSetTrigger));
        torvic_add_internal_call("VorunEngine.Animator::ResetTriggerString",
                                 reinterpret_cast<const void*>(&RecordResetTrigger));
        torvic_add_internal_call("VorunEngine.Animator::Play", reinterpret_cast<const void*>(&RecordPlay));
        torvic_add_internal_call("VorunEngine.Animator::StringToHash", reinterpret_cast<const void*>(&FakeHash));
        torvic_add_internal_call("VorunEngine.Animator::GetAnimatorStateInfo",
                                 reinterpret_cast<const void*>(&StateInfo));
    }
    // Clears the call list only; the two values noted by StateInfo keep their last contents until
    // the next query.
    void SetUp() override { g_Calls.clear(); }

    Animator* NewAnimator() { return reinterpret_cast<Animator*>(torvic_object_new(TorvicClassOf<Animator>())); }
    static TorvicString* Str(const char* s) { return torvic_string_new_utf8(s, std::char_traits<char>::length(s)); }
};

TEST_F(ManagedAnimatorTest, ParametersByNameAndPlayByNameForwardWithTheirDefaults)
{
    Animator* animator = NewAnimator();
    animator->SetFloatByName(Str("Speed"), 1.5f);
    animator->SetTriggerByName(Str("Jump"));
    animator->ResetTriggerByName(Str("Jump"));
    animator->PlayByName(Str("Run"));
    animator->PlayByName(Str("Idle"), 2, 0.5f);
    const std::vector<std::string> expected = {"SetFloat Speed 1.500000", "SetTrigger Jump", "ResetTrigger Jump",
                                               // Layer -1 and negative infinity (0xFF800000).
                                               "Play 1003 -1 " + std::to_string(0xFF800000u),
                                               "Play 1004 2 " + std::to_string(std::bit_cast<uint32_t>(0.5f))};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(ManagedAnimatorTest, CurrentStateInfoAsksForTheCurrentStateWithAZeroedRecord)
{
    Animator* animator = NewAnimator();
    AnimatorStateInfo found = animator->GetCurrentStateInfo(0);
    EXPECT_TRUE(g_RecordWasZeroed);
    // 0 is StateInfoIndex::CurrentState.
    EXPECT_EQ(g_Selector, 0);
    EXPECT_EQ(found.get_normalizedTime(), 0.75f);
    EXPECT_EQ(found.m_NameHash, 42);

    AnimatorStateInfo missing = animator->GetCurrentStateInfo(3);
    EXPECT_EQ(missing.get_normalizedTime(), 0.0f);
    EXPECT_EQ(missing.m_NameHash, 0);
}

// The lookup happens when the method is called, so a missing native shows up as a managed
// exception at that point and not at registration.
TEST_F(ManagedAnimatorTest, CallsWithoutANativeRaiseMissingMethod)
{
    Animator* animator = NewAnimator();
    EXPECT_EQ(CorlibRaisedClassName([&] { animator->set_speed(2.0f); }), "MissingMethodException");
    EXPECT_EQ(CorlibRaisedClassName([&] { animator->get_hasBoundPlayables(); }), "MissingMethodException");
}

TEST_F(ManagedAnimatorTest, TheOverrideControllerInvokesItsDirtyCallbackWhenSet)
{
    using Managed::AnimatorTests::DirtyListener;
    auto* controller =
        reinterpret_cast<AnimatorOverrideController*>(torvic_object_new(TorvicClassOf<AnimatorOverrideController>()));
    // With no callback set, the call must pass quietly.
    AnimatorOverrideController::OnInvalidateOverrideController(controller);
    EXPECT_EQ(DirtyListener::s_Calls, 0);

    auto* callback = reinterpret_cast<Managed::VorunEngine::DirtyCallback*>(
        torvic_object_new(TorvicClassOf<Managed::VorunEngine::DirtyCallback>()));
    // The delegate is put together by hand: target and method are filled in directly, with no
    // delegate constructor run.
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<DirtyListener>()));
    callback->method = TorvicMethodOf<&DirtyListener::OnDirty>();
    controller->dirtyCallback = callback;
    AnimatorOverrideController::OnInvalidateOverrideController(controller);
    EXPECT_EQ(DirtyListener::s_Calls, 1);

    // A null controller is an error, unlike a null callback.
    EXPECT_EQ(CorlibRaisedClassName([] { AnimatorOverrideController::OnInvalidateOverrideController(nullptr); }),
              "NullReferenceException");
}

// The offsets assume 8-byte pointers: m_Time takes 4 bytes and is followed by 4 of padding, so the
// first string starts at 8. The 36-byte state record at 56 ends at 92, where the clip record
// begins.
TEST_F(ManagedAnimatorTest, TheEventRecordHasTheEnginesBlockLayoutAndStartsEmpty)
{
    TorvicClass* klass = TorvicClassOf<AnimationEvent>();
    const struct
    {
        const char* field;
        int32_t offsetInBlock;
    } layout[] = {
        {"m_Time", 0},
        {"m_FunctionName", 8},
        {"m_Data", 16},
        {"m_ObjectReferenceParameter", 24},
        {"m_FloatParameter", 32},
        {"m_IntParameter", 36},
        {"m_MessageOptions", 40},
        {"m_Source", 44},
        {"m_StateSender", 48},
        {"m_AnimatorStateInfo", 56},
        {"m_AnimatorClipInfo", 92},
    };
    for (const auto& entry : layout)
    {
        const TorvicField* field = torvic_class_get_field_from_name(klass, entry.field);
        ASSERT_NE(field, nullptr) << entry.field;
        // The runtime counts field offsets from the start of the object, so the header is taken
        // off to get the offset in the engine's block.
        EXPECT_EQ(field->offset - static_cast<int32_t>(kTorvicObjectHeaderSize), entry.offsetInBlock) << entry.field;
    }
    // The clip record's 8 bytes end the block at 92 + 8 = 100; the instance may be larger through
    // alignment.
    EXPECT_GE(klass->instanceSize, static_cast<int32_t>(kTorvicObjectHeaderSize) + 100);

    auto* event = reinterpret_cast<AnimationEvent*>(torvic_object_new(klass));
    // Set to a non-zero value first, so the check below proves that Construct writes the field and
    // does not rely on fresh memory.
    event->m_IntParameter = 9;
    event->Construct();
    EXPECT_EQ(event->m_Time, 0.0f);
    EXPECT_EQ(Text(event->m_FunctionName), "");
    EXPECT_EQ(Text(event->m_Data), "");
    EXPECT_EQ(event->m_IntParameter, 0);
    EXPECT_EQ(event->m_StateSender, nullptr);
}
} // namespace
