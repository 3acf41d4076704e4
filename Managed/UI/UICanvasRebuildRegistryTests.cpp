// The canvas rebuild registry and the clipper set over the engine's own internal calls, with
// elements on real transforms, run through the canvases' will-render event.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIClipperSet.h"
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Managed::RebuildTests
{
using VorunEngine::UI::RebuildStage;

// One list shared by elements and clippers, so a test can compare the order of calls across both
// kinds. It outlives each test, and SetUp empties it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// An element on a game object, named by one letter: notes each call as "<name><stage>", "<name> layout" or
// "<name> graphic", runs the test's hook on each rebuild and raises where it is told to.
struct TestElement : VorunEngine::Object
{
    VorunEngine::Transform* transform;
    char letter;
    // Returned by IsDestroyed. It is separate from m_CachedPtr, so a test can mark an element
    // destroyed while its native object still lives.
    bool destroyed;
    // The stage number at which Rebuild throws, or -1 for none.
    int32_t raisingStage;
    bool raisesOnCompletion;

    // Shared by all elements; the hook tells them apart by the pointer it receives.
    static inline std::function<void(TestElement*, RebuildStage)> s_OnRebuild;

    std::string Name() const { return std::string(1, letter); }
    void Rebuild(RebuildStage stage)
    {
        // Noted before the hook and the throw, so a failing rebuild still shows in the list, and
        // whatever the hook triggers is listed after it.
        Calls().push_back(Name() + std::to_string(static_cast<int32_t>(stage)));
        if (s_OnRebuild)
            s_OnRebuild(this, stage);
        if (raisingStage == static_cast<int32_t>(stage))
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "rebuild failed");
    }
    VorunEngine::Transform* get_transform() { return transform; }
    // Both completion callbacks end here, so raisesOnCompletion makes either of them throw, after
    // the call has been noted.
    void Completed(const char* what)
    {
        Calls().push_back(Name() + what);
        if (raisesOnCompletion)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "completion failed");
    }
    void OnLayoutRebuilt() { Completed(" layout"); }
    void OnGraphicRebuilt() { Completed(" graphic"); }
    bool IsDestroyed() { return destroyed; }
};

TORVIC_CLASS("RebuildTests.dll", TestElement, VorunEngine::Object, "RebuildTests", "TestElement", kTorvicTypePublic)
{
    // The registry calls elements through IRebuildTarget, so each method of the interface it uses
    // is registered below as a virtual.
    Implements<VorunEngine::UI::IRebuildTarget>();
    Virtual<&TestElement::Rebuild>("Rebuild");
    Virtual<&TestElement::get_transform>("get_transform");
    Virtual<&TestElement::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&TestElement::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&TestElement::IsDestroyed>("IsDestroyed");
}

// Notes "clip <id>"; the one marked raises.
struct TestClipper : System::Object
{
    int32_t id;
    bool raises;
    // Notes the call first, so a raising clipper is listed too.
    void PerformClip()
    {
        Calls().push_back("clip " + std::to_string(id));
        if (raises)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "clip failed");
    }
};

TORVIC_CLASS("RebuildTests.dll", TestClipper, System::Object, "RebuildTests", "TestClipper", kTorvicTypePublic)
{
    Implements<VorunEngine::UI::IRectClipper>();
    Field("id", &TestClipper::id);
    Virtual<&TestClipper::PerformClip>("PerformClip");
}
} // namespace Managed::RebuildTests

namespace UICanvasRebuildRegistryTests
{
namespace Api = Managed::VorunEngine;
using Managed::RebuildTests::Calls;
using Managed::RebuildTests::TestClipper;
using Managed::RebuildTests::TestElement;
using Registry = Api::UI::CanvasRebuildRegistry;
using Api::UI::ClipperSet;
using Api::UI::IRebuildTarget;
using Api::UI::IRectClipper;
using Api::UI::RebuildStage;
using Calls_t = std::vector<std::string>;

// Gives each test an empty call list and no hook, and builds elements and clippers that the
// registry can call through their interfaces.
class CanvasRebuildRegistryTest : public UIScriptingTest
{
  protected:
    void SetUp() override
    {
        UIScriptingTest::SetUp();
        Calls().clear();
        TestElement::s_OnRebuild = nullptr;
    }
    void TearDown() override
    {
        // Hooks capture locals of the test body by reference, so none may stay behind once the
        // test has ended.
        TestElement::s_OnRebuild = nullptr;
        // The clipper set is shared by the whole process; a clipper left in it would add its
        // "clip" line to later tests. Removing one that the test already took out does no harm.
        for (TestClipper* clipper : m_Clippers)
            ClipperSet::Remove(Clipper(clipper));
        UIScriptingTest::TearDown();
    }

    // An element named after, and on the transform of, a new object under the parent.
    TestElement* Element(const char* name, GameObject* parent = nullptr)
    {
        GameObject& object = MakeObject(name, parent);
        m_Objects.push_back(&object);
        // destroyed and raisesOnCompletion are not assigned below; the tests count on a new object
        // starting with both false.
        auto* element = reinterpret_cast<TestElement*>(torvic_object_new(TorvicClassOf<TestElement>()));
        // Ties the element to a live native object, which is what IsEntryValid looks for before
        // each rebuild.
        element->m_CachedPtr = &object;
        element->transform = WrapperOf<Api::Transform>(RectOf(object));
        // Only the first character is kept, so names within a test must differ in it.
        element->letter = name[0];
        // Stages count from 0, so a field left at 0 would make every element throw in its first
        // stage.
        element->raisingStage = -1;
        return element;
    }
    static GameObject& ObjectOf(TestElement* element) { return *static_cast<GameObject*>(element->m_CachedPtr); }
    // A plain pointer cast; the calls work because TestElement is registered as implementing
    // IRebuildTarget.
    static IRebuildTarget* Target(TestElement* element) { return reinterpret_cast<IRebuildTarget*>(element); }
    static IRectClipper* Clipper(TestClipper* clipper) { return reinterpret_cast<IRectClipper*>(clipper); }
    TestClipper* AddClipper(int32_t id, bool raises = false)
    {
        auto* clipper = reinterpret_cast<TestClipper*>(torvic_object_new(TorvicClassOf<TestClipper>()));
        clipper->id = id;
        clipper->raises = raises;
        // Remembered so that TearDown can take it out of the shared set.
        m_Clippers.push_back(clipper);
        ClipperSet::Add(Clipper(clipper));
        return clipper;
    }
    // One frame's run, through the event the canvases raise before they render.
    static void Run()
    {
        Api::Canvas::SendWillRenderCanvases();
        // Checked after each run, including those with exceptions: a flag left set would make
        // later removals or graphic additions fail.
        EXPECT_FALSE(Registry::InLayoutPass());
        EXPECT_FALSE(Registry::InGraphicPass());
    }
    static size_t Count(const LogCapture& log, LogType type)
    {
        size_t count = 0;
        for (const CapturedLogEntry& entry : log.GetEntries())
            count += entry.type == type ? 1 : 0;
        return count;
    }

    std::vector<GameObject*> m_Objects;
    std::vector<TestClipper*> m_Clippers;
};

TEST_F(CanvasRebuildRegistryTest, PassesAreStageMajorWithParentsFirstAndEachElementOncePerStage)
{
    // Three levels, P above C above G, give three different ancestor counts, so the sorted order
    // has no ties.
    TestElement* parent = Element("P");
    TestElement* child = Element("C", &ObjectOf(parent));
    TestElement* grandchild = Element("G", &ObjectOf(child));
    TestElement* graphic = Element("R");
    AddClipper(1);
    // The deepest element is queued first. The queue holds G, P, C before the run, and the sort
    // must turn that into P, C, G.
    EXPECT_TRUE(Registry::TryQueueLayoutRebuild(Target(grandchild)));
    EXPECT_FALSE(Registry::TryQueueLayoutRebuild(Target(grandchild)));
    Registry::QueueLayoutRebuild(Target(parent));
    Registry::QueueLayoutRebuild(Target(child));
    // A duplicate through the call without a result: it is dropped silently, so P still appears
    // once per stage.
    Registry::QueueLayoutRebuild(Target(parent));
    EXPECT_TRUE(Registry::TryQueueGraphicRebuild(Target(graphic)));
    EXPECT_FALSE(Registry::TryQueueGraphicRebuild(Target(graphic)));

    Run();
    // Stages 0 to 2 each go through all three elements, then the layout completions, the clipper,
    // and stages 3 and 4 for the graphic.
    const Calls_t expected = {"P0", "C0",       "G0",       "P1",       "C1",     "G1", "P2", "C2",
                              "G2", "P layout", "C layout", "G layout", "clip 1", "R3", "R4", "R graphic"};
    EXPECT_EQ(Calls(), expected);

    Calls().clear();
    // Nothing was queued in between, so any element line here would mean that the first run had
    // left an entry behind.
    Run();
    EXPECT_EQ(Calls(), Calls_t{"clip 1"}) << "the queues are empty after a run; the clippers still cull";
}

TEST_F(CanvasRebuildRegistryTest, ElementsQueuedDuringAPassJoinTheRightWalk)
{
    TestElement* a = Element("A");
    TestElement* late = Element("L");
    TestElement* graphic = Element("R");
    TestElement* next = Element("N");
    bool refused = true;
    bool nextQueued = false;
    TestElement::s_OnRebuild = [&](TestElement* element, RebuildStage stage)
    {
        // A is the only entry at this point. L is appended while stage 1 stands at index 0, so the
        // walk goes on to index 1 and yields L1 right after A1, with no L0.
        if (element == a && stage == RebuildStage::Layout)
        {
            EXPECT_TRUE(Registry::InLayoutPass());
            Registry::QueueLayoutRebuild(Target(late));
            // Accepted although a pass is running, because only the graphic pass closes the
            // graphic queue.
            Registry::QueueGraphicRebuild(Target(graphic));
        }
        if (element == graphic && stage == RebuildStage::BeforeRender)
        {
            // R is already queued, so the result would be false in any case; the logged error
            // checked below shows that the pass was the reason.
            refused = !Registry::TryQueueGraphicRebuild(Target(graphic));
            // The layout pass of this run is over, so N is accepted and waits.
            nextQueued = Registry::TryQueueLayoutRebuild(Target(next));
        }
    };
    Registry::QueueLayoutRebuild(Target(a));
    LogCapture log;
    Run();
    const Calls_t expected = {"A0", "A1", "L1", "A2", "L2", "A layout", "L layout", "R3", "R4", "R graphic"};
    EXPECT_EQ(Calls(), expected) << "a late layout element joins from its stage on; a graphic one this run";
    EXPECT_TRUE(refused) << "a graphic cannot queue itself again during the graphic pass";
    // Only the refused graphic logs an error; the additions during the layout pass log none.
    ASSERT_EQ(Count(log, kLogTypeError), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Cannot queue R (VorunEngine.GameObject) for a graphic rebuild while the graphic pass runs.");
    EXPECT_TRUE(nextQueued);

    Calls().clear();
    // Drops the hook before the second run, which is to show N alone.
    TestElement::s_OnRebuild = nullptr;
    Run();
    EXPECT_EQ(Calls(), (Calls_t{"N0", "N1", "N2", "N layout"})) << "queued during the graphic pass: the next run";
}

TEST_F(CanvasRebuildRegistryTest, ExceptionsAreLoggedAndTheRunGoesOn)
{
    // A chain, so that the order within each stage is defined.
    TestElement* a = Element("A");
    // Throws in the first stage, so the expected A1 and A2 show that a failed stage does not
    // cancel the later ones.
    a->raisingStage = 0;
    TestElement* b = Element("B", &ObjectOf(a));
    b->raisesOnCompletion = true;
    TestElement* c = Element("C", &ObjectOf(b));
    TestElement* graphic = Element("R");
    graphic->raisesOnCompletion = true;
    // The raising clipper is added first, so "clip 2" proves that culling goes on after a failure.
    AddClipper(1, true);
    AddClipper(2);
    for (TestElement* element : {a, b, c})
        Registry::QueueLayoutRebuild(Target(element));
    Registry::QueueGraphicRebuild(Target(graphic));

    LogCapture log;
    Run();
    const Calls_t expected = {"A0",       "B0",       "C0",       "A1",     "B1",     "C1", "A2", "B2",       "C2",
                              "A layout", "B layout", "C layout", "clip 1", "clip 2", "R3", "R4", "R graphic"};
    EXPECT_EQ(Calls(), expected);
    // In order of logging: A in stage 0, B's layout completion, clipper 1, and R's graphic
    // completion.
    EXPECT_EQ(Count(log, kLogTypeException), 4u) << "the rebuild, two completions and the clipper";
    std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_FALSE(entries.empty());
    // The rebuild is the first to fail, and its log entry names A's transform as the context
    // object.
    EXPECT_EQ(entries[0].instanceID, RectOf(ObjectOf(a)).GetInstanceID()) << "in the context of the transform";

    Calls().clear();
    // C went through the layout queue before; the queues are independent, so the same element may
    // enter the graphic one.
    EXPECT_TRUE(Registry::TryQueueGraphicRebuild(Target(c))) << "the graphic pass is over";
    Run();
    // Clipper 1 throws again in this run, and C's graphic stages still follow.
    EXPECT_EQ(Calls(), (Calls_t{"clip 1", "clip 2", "C3", "C4", "C graphic"}));
}

TEST_F(CanvasRebuildRegistryTest, DequeuingCallsBothCompletionsAndIsRefusedDuringItsPass)
{
    TestElement* loose = Element("X");
    Registry::DequeueRebuild(Target(loose));
    EXPECT_EQ(Calls(), (Calls_t{"X layout", "X graphic"})) << "never queued: the callbacks and nothing else";

    TestElement* a = Element("A");
    TestElement* b = Element("B", &ObjectOf(a));
    Registry::QueueLayoutRebuild(Target(a));
    Registry::QueueLayoutRebuild(Target(b));
    // B sits in both queues, so a single DequeueRebuild can be refused by one and accepted by the
    // other.
    Registry::QueueGraphicRebuild(Target(b));
    TestElement::s_OnRebuild = [&](TestElement* element, RebuildStage stage)
    {
        // Called from A's stage 0, with the layout pass active and the graphic pass not yet begun.
        if (element == a && stage == RebuildStage::BeforeLayout)
            Registry::DequeueRebuild(Target(b));
    };
    Calls().clear();
    LogCapture log;
    Run();
    // "B graphic" comes between A0 and B0, at the moment of the dequeue. There is no B3 or B4, and
    // "B layout" appears once, at the end of the pass.
    const Calls_t expected = {"A0", "B graphic", "B0", "A1", "B1", "A2", "B2", "A layout", "B layout"};
    EXPECT_EQ(Calls(), expected) << "it stays in the layout pass and leaves the graphic queue";
    ASSERT_EQ(Count(log, kLogTypeError), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Cannot take B (VorunEngine.GameObject) out of a rebuild queue while that queue's pass runs.");
}

TEST_F(CanvasRebuildRegistryTest, DestroyedElementsGetTheirCompletionButNoRebuild)
{
    TestElement* gone = Element("D");
    TestElement* a = Element("A");
    TestElement* b = Element("B", &ObjectOf(a));
    Registry::QueueLayoutRebuild(Target(a));
    Registry::QueueLayoutRebuild(Target(gone));
    Registry::QueueLayoutRebuild(Target(b));
    Registry::QueueGraphicRebuild(Target(gone));
    // Set before the run, so D is dropped from both queues up front. Its native pointer stays
    // valid, which leaves IsDestroyed as the sole reason.
    gone->destroyed = true;
    void* bNative = b->m_CachedPtr;
    TestElement::s_OnRebuild = [&](TestElement* element, RebuildStage stage)
    {
        // The other way to go: B vanishes in mid-walk, after the dropping step, and only the
        // validity test in the walk can catch it.
        if (element == a && stage == RebuildStage::BeforeLayout)
            b->m_CachedPtr = nullptr;
    };
    Run();
    // Puts the pointer back so that the element refers to its game object again before the fixture
    // is torn down.
    b->m_CachedPtr = bNative;
    // The dropped entries go first; then b, its native object gone during the run, is skipped.
    const Calls_t expected = {"D layout", "D graphic", "A0", "A1", "A2", "A layout", "B layout"};
    // B has no stage lines at all, as A runs before it in stage 0, yet it gets its layout
    // completion.
    EXPECT_EQ(Calls(), expected);
}

TEST_F(CanvasRebuildRegistryTest, TheClipperSetHoldsEachClipperOnce)
{
    // A null clipper must be ignored; otherwise the culling below would call through it.
    ClipperSet::Add(nullptr);
    TestClipper* first = AddClipper(1);
    // The second addition must not lead to a second "clip 1".
    ClipperSet::Add(Clipper(first));
    AddClipper(2);
    // Called directly, without a registry run, to test the set by itself.
    ClipperSet::CullAll();
    EXPECT_EQ(Calls(), (Calls_t{"clip 1", "clip 2"}));
    Calls().clear();
    ClipperSet::Remove(Clipper(first));
    // Removing a clipper that is no longer in the set must do nothing.
    ClipperSet::Remove(Clipper(first));
    Registry::get_instance(); // subscribes the run, with both queues empty
    Run();
    EXPECT_EQ(Calls(), Calls_t{"clip 2"});
}
} // namespace UICanvasRebuildRegistryTests
