// The camera and the canvas rebuild queues over real text objects, each run by the event it is
// hooked to: queuing once, the stage order of a run, what is queued during a run, removal.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_CameraRebuildQueue.h"
#include "Managed/Quillo/QLR_CanvasRebuildQueue.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Managed::QuilloTests
{
// Records each rebuild as name:stage and runs the hook set for it once.
struct StageRecordingText : Quillo::QLR_Text
{
    // Shared by all texts, so one list shows the order of rebuilds across objects.
    static inline std::vector<std::string> s_Heard;
    static inline std::function<void(StageRecordingText*, int32_t)> s_Hook;

    void Rebuild(VorunEngine::UI::RebuildStage stage)
    {
        TorvicString* name = get_name();
        // Narrows each UTF-16 unit to a char, which is exact for the ASCII names used here.
        s_Heard.push_back(std::string(name->chars, name->chars + name->length) + ":" +
                          std::to_string(static_cast<int32_t>(stage)));
        // The hook is cleared before it is called, so a text it queues into the same run is
        // recorded without queuing anything further.
        if (auto hook = std::exchange(s_Hook, nullptr))
            hook(this, static_cast<int32_t>(stage));
    }
};

TORVIC_CLASS("QuilloTests.dll", StageRecordingText, Quillo::QLR_Text, "QuilloTests", "StageRecordingText",
             kTorvicTypePublic)
{
    Virtual<&StageRecordingText::Rebuild>("Rebuild");
}
} // namespace Managed::QuilloTests

namespace QuilloRebuildQueuesTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::QuilloTests::StageRecordingText;
using Heard = std::vector<std::string>;

// One queue class's register, remove and run (the event it is hooked to).
struct Queue
{
    // Labels the failures through SCOPED_TRACE, as each test runs its whole body once per queue.
    const char* name;
    // True when the text was newly queued, false when its id was in that queue already; the same
    // holds for graphic.
    bool (*layout)(StageRecordingText*);
    bool (*graphic)(StageRecordingText*);
    void (*unregister)(StageRecordingText*);
    void (*run)();
};

// Both entries take the same text type, so the tests are written once. The canvas queue's methods
// take its own Element pointer, hence the casts.
const Queue kQueues[] = {
    {"camera", [](StageRecordingText* t) { return QLR_CameraRebuildQueue::RegisterForLayoutRebuild(t); },
     [](StageRecordingText* t) { return QLR_CameraRebuildQueue::RegisterForGraphicRebuild(t); },
     [](StageRecordingText* t) { QLR_CameraRebuildQueue::Unregister(t); }, [] { Api::Camera::FireOnPreCull(nullptr); }},
    {"canvas",
     [](StageRecordingText* t) {
         return QLR_CanvasRebuildQueue::RegisterForLayoutRebuild(reinterpret_cast<QLR_CanvasRebuildQueue::Element*>(t));
     },
     [](StageRecordingText* t) {
         return QLR_CanvasRebuildQueue::RegisterForGraphicRebuild(
             reinterpret_cast<QLR_CanvasRebuildQueue::Element*>(t));
     },
     [](StageRecordingText* t)
     { QLR_CanvasRebuildQueue::Unregister(reinterpret_cast<QLR_CanvasRebuildQueue::Element*>(t)); },
     [] { Api::Canvas::SendWillRenderCanvases(); }},
};

class QuilloRebuildQueuesTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        // Each queue is hooked once, by its first use.
        QLR_CameraRebuildQueue::get_instance();
        QLR_CanvasRebuildQueue::get_instance();
        StageRecordingText::s_Heard.clear();
    }
    void TearDown() override
    {
        // Dropped before the draining runs below: a hook left unused captures locals of the
        // finished test by reference, and a rebuild would call it.
        StageRecordingText::s_Hook = nullptr;
        // Both queues outlive a test, so whatever a failed test left queued is run off here,
        // before the base class tears down.
        for (const Queue& queue : kQueues)
            queue.run();
        QuilloTest::TearDown();
    }
    // Fires the canvas event and clears the record, so a test must make all its texts before it
    // queues any: a later call would run the canvas queue early.
    StageRecordingText* NewText(const char* name)
    {
        auto* text = reinterpret_cast<StageRecordingText*>(
            MakeGraphicOf(TorvicClassOf<StageRecordingText>(), name, nullptr, {200, 50}));
        // The canvas's own registry rebuilds what the graphic queued for itself; drain it first.
        Api::Canvas::SendWillRenderCanvases();
        // The drain may have recorded rebuilds of its own; the test starts from an empty record.
        StageRecordingText::s_Heard.clear();
        return text;
    }
};

TEST_F(QuilloRebuildQueuesTest, ATextIsQueuedOnceAndRebuiltAtLayoutThenGraphicStage)
{
    for (const Queue& queue : kQueues)
    {
        SCOPED_TRACE(queue.name);
        StageRecordingText* a = NewText("A");
        StageRecordingText* b = NewText("B");
        queue.run();
        EXPECT_EQ(StageRecordingText::s_Heard, Heard{}) << "both queues empty: nothing is called";

        EXPECT_TRUE(queue.graphic(a));
        EXPECT_TRUE(queue.layout(b));
        // The second request is refused and B keeps its place ahead of A.
        EXPECT_FALSE(queue.layout(b));
        // A is already in the graphic queue, but each queue has its own ids, so the layout queue
        // still accepts it.
        EXPECT_TRUE(queue.layout(a));
        EXPECT_FALSE(queue.graphic(a));
        queue.run();
        // Layout entries come first in the order they were queued, B then A, although A's graphic
        // entry was queued before both. Stage 0 is BeforeLayout and 3 is BeforeRender.
        EXPECT_EQ(StageRecordingText::s_Heard, (Heard{"B:0", "A:0", "A:3"}));

        StageRecordingText::s_Heard.clear();
        queue.run();
        EXPECT_EQ(StageRecordingText::s_Heard, Heard{}) << "a run empties both queues";
        // Had the run cleared the list but left the ids, this would return false.
        EXPECT_TRUE(queue.layout(b)) << "and their ids";
        queue.run();
        StageRecordingText::s_Heard.clear();
    }
}

TEST_F(QuilloRebuildQueuesTest, WhatIsQueuedDuringARunIsRebuiltInItUnlessItsQueueIsDone)
{
    // Text A is queued at hookStage and its rebuild queues B; first and second are what two runs
    // in a row record. For "layout during graphic", the layout queue has been walked and cleared
    // by the time A:3 runs, so B waits there and the second run records B:0. In the other three
    // cases B's queue is still being walked or is yet to come, and the second run records nothing.
    const struct
    {
        const char* during;
        int32_t hookStage;
        bool layout;
        Heard first;
        Heard second;
    } cases[] = {
        {"graphic during layout", 0, false, {"A:0", "B:3"}, {}},
        {"layout during layout", 0, true, {"A:0", "B:0"}, {}},
        {"layout during graphic", 3, true, {"A:3"}, {"B:0"}},
        {"graphic during graphic", 3, false, {"A:3", "B:3"}, {}},
    };
    for (const Queue& queue : kQueues)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(queue.name) + ": " + c.during);
            StageRecordingText* a = NewText("A");
            StageRecordingText* b = NewText("B");
            // Capturing by reference works because the hook is used up by the run below, while a,
            // b, c and queue are in scope.
            StageRecordingText::s_Hook = [&](StageRecordingText*, int32_t stage)
            {
                EXPECT_EQ(stage, c.hookStage);
                EXPECT_TRUE(c.layout ? queue.layout(b) : queue.graphic(b));
            };
            // A goes into the queue whose stage the hook expects, so the hook fires on A's rebuild
            // and not on B's.
            EXPECT_TRUE(c.hookStage == 0 ? queue.layout(a) : queue.graphic(a));
            queue.run();
            EXPECT_EQ(StageRecordingText::s_Heard, c.first);
            StageRecordingText::s_Heard.clear();
            queue.run();
            EXPECT_EQ(StageRecordingText::s_Heard, c.second);
            StageRecordingText::s_Heard.clear();
        }
}

TEST_F(QuilloRebuildQueuesTest, UnregisteringTakesATextOffBothQueuesAndIgnoresOneNotQueued)
{
    for (const Queue& queue : kQueues)
    {
        SCOPED_TRACE(queue.name);
        StageRecordingText* a = NewText("A");
        StageRecordingText* b = NewText("B");
        // A was never queued, so this must leave both queues as they were.
        queue.unregister(a);
        EXPECT_TRUE(queue.layout(a));
        EXPECT_TRUE(queue.graphic(a));
        EXPECT_TRUE(queue.graphic(b));
        queue.unregister(a);
        // Removing A again finds neither the element nor its id and must not disturb B.
        queue.unregister(a);
        queue.run();
        // Both of A's entries are gone, while B's graphic entry, queued between them and the
        // removal, survives.
        EXPECT_EQ(StageRecordingText::s_Heard, Heard{"B:3"});
        EXPECT_TRUE(queue.layout(a)) << "its ids went with it";
        queue.run();
        StageRecordingText::s_Heard.clear();

        EXPECT_EQ(CorlibRaisedClassName([&] { queue.layout(nullptr); }), "NullReferenceException");
        EXPECT_EQ(CorlibRaisedClassName([&] { queue.unregister(nullptr); }), "NullReferenceException");
    }
    // A managed string passed off as an element: a non-null object of the wrong class must raise
    // the same exception as null.
    auto* notAnObject = reinterpret_cast<QLR_CanvasRebuildQueue::Element*>(torvic_string_new_utf8("x", 1));
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_CanvasRebuildQueue::RegisterForGraphicRebuild(notAnObject); }),
              "NullReferenceException");
    // The refused object must not have been added before the exception was raised.
    EXPECT_EQ(QLR_CanvasRebuildQueue::get_instance()->graphicQueue->get_Count(), 0);
}

TEST_F(QuilloRebuildQueuesTest, TheUnusedCanvasQueueSaysSoInTheLog)
{
    LogCapture log;
    QLR_CanvasRebuildQueue::LogUnused();
    // Exactly one entry, of the plain log type rather than a warning or an error.
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeLog);
}
} // namespace QuilloRebuildQueuesTests
