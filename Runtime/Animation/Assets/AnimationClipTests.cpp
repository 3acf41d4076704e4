/*
 * Tests an animation clip through its public behaviour: motion queries, human motion detection,
 * event firing, storing and loading, and the messages sent to controllers. Most tests run a table
 * of cases, each on a new clip filled by the support functions, with SCOPED_TRACE naming the case
 * that fails. Storage tests write the clip to a binary stream and, where loading matters, read it
 * into a second clip. Log output and animation messages are captured per step, so their counts
 * belong to that step alone.
 */
#include "Runtime/Animation/Assets/AnimationAssetsTestFixture.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Assets/AnimatorTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AnimationClipTest : public AnimationAssetsTest
{
  protected:
    AnimationClip& MakeClip() { return Make<AnimationClip>(); }
    // The clip written and read back through the binary stream.
    AnimationClip& Reload(AnimationClip& clip, uint32_t options = 0)
    {
        // Reads into a new clip, so nothing found in it afterwards can be left over from the
        // source. Writing and reading must use the same options, since they can change which
        // fields the stream holds.
        AnimationClip& read = MakeClip();
        InMemoryTransfer::ReadStreamOf(InMemoryTransfer::WriteStreamOf(ObjectRoot{clip}, options), ObjectRoot{read},
                                       options);
        return read;
    }
};

// A stored size of 0 takes away only the runtime asset: duration, speeds and looping still come
// from the constant. The start of 0.5 is there to show that duration is stop minus start, 2.5 -
// 0.5 = 2, and not the stop time.
TEST_F(AnimationClipTest, MotionQueriesAnswerFromTheConstantAloneWhileTheRuntimeAssetNeedsItsSize)
{
    struct Case
    {
        const char* name;
        bool constant;
        uint32_t size;
        float duration, apparent;
        bool looping, runtime;
    };
    const Case cases[] = {
        {"no constant", false, 0, 0.0f, 0.0f, false, false},
        {"constant without size", true, 0, 2.0f, 10.0f, true, false},
        {"constant with size", true, 64, 2.0f, 10.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        if (c.constant)
        {
            vintral::ClipMuscleConstant& constant = GiveClipConstant(clip, 0.5f, 2.5f, true, c.size);
            constant.m_AverageSpeed = vintral::float3(3.0f, 4.0f, 0.0f);
            constant.m_AverageAngularSpeed = 2.0f;
        }
        EXPECT_EQ(clip.GetDuration(), c.duration);
        EXPECT_EQ(clip.GetAverageSpeed().y, c.constant ? 4.0f : 0.0f);
        EXPECT_EQ(clip.GetAverageAngularSpeed(), c.constant ? 2.0f : 0.0f);
        // |(3, 4, 0)| x (1 + (2 / 2)^2).
        EXPECT_FLOAT_EQ(clip.GetApparentSpeed(), c.apparent);
        EXPECT_EQ(clip.IsLooping(), c.looping);
        EXPECT_EQ(clip.GetRuntimeAsset() != nullptr, c.runtime);
        EXPECT_EQ(clip.IsRuntimeAssetValid(), c.runtime);
        dynamic_array<InstanceID> clips(kMemTempAlloc);
        clip.CollectAnimationClips(clips);
        // A clip is a motion that consists of one clip, so it collects exactly itself, with or
        // without a constant.
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0], clip.GetInstanceID());
    }
}

TEST_F(AnimationClipTest, HumanMotionComesFromTheIndexArrayOrElseTheAnimatorCurves)
{
    const RuntimeType* animator = RuntimeType::GetDeserializationStubForPersistentTypeID(kAnimatorPersistentTypeID);
    struct Case
    {
        const char* name;
        int32_t constantSlot; // -1: no constant
        const char* attribute;
        const RuntimeType* type;
        bool human;
    };
    // Slot 13 is the last that does not count as human and slot 14 the first that does. The "root
    // slots only" case also has a goal curve that would count by itself, which proves that a
    // constant, when there is one, decides without a look at the curves. The cases with slot -1
    // have no constant and reach the curve check, where both the attribute name and the Animator
    // class must match.
    const Case cases[] = {
        {"goal slot in the constant", 14, nullptr, nullptr, true},
        {"translation slot in the constant", 199, nullptr, nullptr, true},
        {"root slots only", 13, "LeftFootT.x", animator, false},
        {"root curve", -1, "RootQ.w", animator, false},
        {"goal curve", -1, "LeftFootT.x", animator, true},
        {"muscle curve", -1, "Spine Front-Back", animator, true},
        {"goal name on another class", -1, "LeftFootT.x", AnimationClip::GetClassType(), false},
        {"unknown name", -1, "Jump", animator, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        // Index 1 is valid because the constant has two curves. GiveClipConstant has also filled
        // slots 7 and 8, which lie below 14 and so leave the answer to the slot under test.
        if (c.constantSlot >= 0)
            GiveClipConstant(clip, 0, 1, false).m_IndexArray[c.constantSlot] = 1;
        if (c.attribute != nullptr)
        {
            FloatCurve& curve = clip.m_FloatCurves.emplace_back();
            curve.attribute = c.attribute;
            curve.classID = c.type;
        }
        EXPECT_EQ(clip.IsHumanMotion(), c.human);
    }
}

// Windows are in clip time that runs on over the cycles, while events hold times within one cycle.
// Each case lists the event times in the order in which they must fire.
TEST_F(AnimationClipTest, EventsFireByWindowLoopAndDirection)
{
    struct Case
    {
        const char* name;
        bool loop;
        std::vector<float> events;
        float from, to, speed;
        bool zeroInLastLoop;
        std::vector<float> fired;
    };
    // With a duration of 1, an event at 0.5 falls at 0.5, 1.5 and 2.5 in the window 0.4 to 2.6, so
    // it fires three times. From 5.1 to 6.3 the events at 0.2 and 0.7 fall at 5.2, 5.7 and 6.2.
    // The start of a window is excluded and its end included in both directions: backward from 0.7
    // to 0.3 skips 0.7 and fires 0.3. An event at 0 lies at 1.0 in the window 0.9 to 1.2, which is
    // in its last cycle, so it needs the flag.
    const Case cases[] = {
        {"forward over three cycles", true, {0.5f}, 0.4f, 2.6f, 1, false, {0.5f, 0.5f, 0.5f}},
        {"time 0 skipped in the last cycle", true, {0.0f}, 0.9f, 1.2f, 1, false, {}},
        {"time 0 allowed in the last cycle", true, {0.0f}, 0.9f, 1.2f, 1, true, {0.0f}},
        {"backward", true, {0.3f, 0.5f, 0.7f}, 0.7f, 0.3f, -1, false, {0.5f, 0.3f}},
        {"no window", true, {0.5f}, 0.5f, 0.5f, 1, false, {}},
        {"forward at negative speed", true, {0.5f}, 0.4f, 0.6f, -1, false, {}},
        {"not looping", false, {0.5f}, 0.4f, 2.6f, 1, false, {0.5f}},
        {"window late in the clip's cycles", true, {0.2f, 0.7f}, 5.1f, 6.3f, 1, false, {0.2f, 0.7f, 0.2f}},
        {"start of the window excluded, end included", false, {0.25f, 0.5f}, 0.25f, 0.5f, 1, false, {0.5f}},
    };
    // The sink is passed as a plain function and cannot capture a list, so the record is static. A
    // local class may not have static data members, hence the static inside a function.
    struct Recorder
    {
        static std::vector<AnimationEvent*>& Fired()
        {
            static std::vector<AnimationEvent*> fired;
            return fired;
        }
        static bool Sink(AnimationEvent& event, Object* receiver, Object* sender,
                         const Managed::VorunEngine::AnimatorStateInfo* state,
                         const Managed::VorunEngine::AnimatorClipInfo* clip)
        {
            EXPECT_EQ(sender, nullptr);
            EXPECT_EQ(state->m_NameHash, 77);
            EXPECT_EQ(clip->m_Weight, 0.5f);
            // Keeps the address and not a copy; the times are read below while the clip and its
            // events are still unchanged.
            Fired().push_back(&event);
            return true;
        }
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        GiveClipConstant(clip, 0.0f, 1.0f, c.loop);
        // Each call appends one event, so the clip holds them in the order of the case.
        for (float time : c.events)
            GiveClipEvents(clip, {time});
        AnimationClipEventWindow window;
        window.from = c.from;
        window.to = c.to;
        window.speed = c.speed;
        window.fireEventsAtZeroInLastLoop = c.zeroInLastLoop;
        window.stateInfo.m_NameHash = 77;
        window.clipInfo.m_Weight = 0.5f;
        // The list outlives a case, so without this the events of the previous case would be
        // counted again.
        Recorder::Fired().clear();
        clip.FireAnimationEvents(window, &Recorder::Sink, &clip);
        std::vector<float> fired;
        for (const AnimationEvent* event : Recorder::Fired())
            fired.push_back(event->time);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(AnimationClipTest, ATinyLoopDurationScansOnlyTheCyclesNearTheWindow)
{
    AnimationClip& clip = MakeClip();
    // A cycle of 0.001 s makes a scan from time 0 a billion steps long, so the test would in
    // practice not finish if the cycles before the window were visited.
    GiveClipConstant(clip, 0.0f, 0.001f, true);
    GiveClipEvents(clip, {0.0005f});
    AnimationClipEventWindow window;
    // A billion cycles before the window, which is one float step (1/16 s) wide and so covers at
    // most 63 cycles (fewer events fire, as cycle times round to that step).
    window.from = 1000000.0f;
    window.to = 1000000.0625f;
    // Static so that the lambda can use it without a capture and still convert to a function
    // pointer. It is reset apart from its declaration because a static is initialized only once,
    // even if the test is repeated in one process.
    static size_t s_Count;
    s_Count = 0;
    clip.FireAnimationEvents(
        window, [](AnimationEvent&, Object*, Object*, const auto*, const auto*) { return ++s_Count > 0; }, &clip);
    EXPECT_GT(s_Count, 0u);
    // The window is 0.0625 / 0.001 = 62.5 cycles long; 64 leaves room for the partly covered ones
    // at its ends.
    EXPECT_LE(s_Count, 64u);
}

TEST_F(AnimationClipTest, NegativeKeyTimesWarnOncePerCompressingWrite)
{
    struct Case
    {
        const char* name;
        bool compressed;
        uint32_t options;
        size_t warnings;
    };
    const Case cases[] = {
        {"compressed", true, 0, 1},
        {"compressed without rotations", true, kTransferOptionOmitCompressedRotations, 0},
        {"not compressed", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        clip.SetName("Walk");
        clip.m_Compressed = c.compressed;
        // Three curves with a negative key each, so a warning per curve would give 3 where 1 is
        // expected.
        for (int i = 0; i < 3; ++i)
        {
            QuaternionCurve& curve = clip.m_RotationCurves.emplace_back();
            const KeyframeTpl<Quaternionf> key(-0.5f, Quaternionf(0, 0, 0, 1));
            curve.curve.Assign(&key, &key + 1);
        }
        // The second write must warn again: the warning belongs to each write and is not
        // remembered on the clip. A new capture per write keeps the counts apart.
        for (int write = 1; write <= 2; ++write)
        {
            LogCapture capture;
            InMemoryTransfer::WriteStreamOf(ObjectRoot{clip}, c.options);
            ASSERT_EQ(capture.GetCount(), c.warnings);
            // There is no entry to look at when no warning is expected.
            if (c.warnings == 0)
                continue;
            const CapturedLogEntry entry = capture.GetEntries()[0];
            EXPECT_EQ(entry.message,
                      "Animation Clip Walk contains negative time keys. This may cause your animation to "
                      "look wrong, as negative time keys are not supported in compressed animation "
                      "clips!");
            EXPECT_EQ(entry.mode, 4);
            EXPECT_EQ(entry.instanceID, clip.GetInstanceID());
        }
    }
}

TEST_F(AnimationClipTest, ALoadedConstantThatIndexesPastItsDataIsDropped)
{
    struct Case
    {
        const char* name;
        void (*spoil)(vintral::ClipMuscleConstant&);
        bool kept;
    };
    // The constant has two curves and two deltas, so 0 and 1 are the valid indices. Slot 20 set to
    // 1 therefore passes, while slot 9 set to 2 fails. Cutting the deltas to 1 fails through slot
    // 8, which already holds 1, although both curves are still there.
    const Case cases[] = {
        {"valid", [](vintral::ClipMuscleConstant&) {}, true},
        {"last curve", [](vintral::ClipMuscleConstant& c) { c.m_IndexArray[20] = 1; }, true},
        {"index past the curves", [](vintral::ClipMuscleConstant& c) { c.m_IndexArray[9] = 2; }, false},
        {"index past the value deltas", [](vintral::ClipMuscleConstant& c) { c.m_ValueArrayDeltaCount = 1; }, false},
        {"negative index", [](vintral::ClipMuscleConstant& c) { c.m_IndexArray[0] = -2; }, false},
        {"dense curves without frames", [](vintral::ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_CurveCount = 1; },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        clip.SetName("Run");
        // Spoils the constant after it is set on the clip but before it is written, so the bad
        // values travel through the stream and must be caught on load.
        c.spoil(GiveClipConstant(clip, 0.0f, 1.0f, false));
        LogCapture capture;
        AnimationClip& read = Reload(clip);
        EXPECT_EQ(read.GetRuntimeAsset() != nullptr, c.kept);
        EXPECT_EQ(read.GetMuscleClip() != nullptr, c.kept);
        ASSERT_EQ(capture.GetCount(), c.kept ? 0u : 1u);
        if (!c.kept)
        {
            // The loaded clip was never named by the test, so finding "Run" here also shows that
            // the name is read before the constant is checked.
            EXPECT_NE(capture.GetEntries()[0].message.find("Animation Clip Run has invalid runtime data"),
                      std::string::npos);
            EXPECT_EQ(capture.GetEntries()[0].type, kLogTypeError);
            // The rest of the clip stays usable; its queries answer as for a clip that never had a
            // constant.
            EXPECT_EQ(read.GetDuration(), 0.0f);
        }
    }
}

TEST_F(AnimationClipTest, ChangesAndDeletionReachTheControllersThatUseTheClip)
{
    AnimationClip& clip = MakeClip();
    clip.SetName("Idle");
    TestController& controller = Make<TestController>();
    controller.m_ClipIDs.push_back(clip.GetInstanceID());
    // Links the controller to the clips in its list; the messages below reach it through these
    // links.
    controller.RebuildClipDependencies();
    struct Step
    {
        const char* name;
        void (*act)(AnimationClip&);
        const char* message; // null: nothing is sent
    };
    // The steps act on one clip in turn, so their order matters. "Renamed" only counts as a change
    // because the name was "Idle" before, and the last step is silent because the clean-up has cut
    // the links.
    const Step steps[] = {
        {"created or loaded", [](AnimationClip& c) { c.OnCreatedOrLoaded(0); }, "OnDidModifyMotion"},
        {"renamed to its name", [](AnimationClip& c) { c.SetName("Idle"); }, nullptr},
        {"renamed", [](AnimationClip& c) { c.SetName("Idle 2"); }, "OnDidModifyMotion"},
        {"cleaned up", [](AnimationClip& c) { c.CleanupOnMainThread(); }, "OnDidDeleteMotion"},
        {"after clean-up", [](AnimationClip& c) { c.SetName("Idle 3"); }, nullptr},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Drops the messages of the step before, so that one step accounts for all that is
        // counted.
        GetAnimationMessages().clear();
        step.act(clip);
        if (step.message == nullptr)
        {
            EXPECT_TRUE(GetAnimationMessages().empty());
            continue;
        }
        ASSERT_EQ(GetAnimationMessages().size(), 1u);
        EXPECT_EQ(GetAnimationMessages()[0].receiver, &controller);
        EXPECT_EQ(GetAnimationMessages()[0].message, step.message);
    }
    // The clean-up removes the link on the controller's side too, and the clip can still be
    // renamed without it.
    EXPECT_EQ(controller.GetClipLinks().GetLinkCount(), 0u);
    EXPECT_STREQ(clip.GetName(), "Idle 3");
}
} // namespace
