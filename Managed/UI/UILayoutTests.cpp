// The layout rebuild pass, the size queries and the layout element, with managed components on
// the fixture's game objects, the registry run through the canvases' will-render event.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIAspectRatioFitter.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIContentSizeFitter.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UILayoutGroupBase.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UILayoutSizeQuery.h"
#include "Managed/UI/UIScrollRect.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::LayoutTests
{
using VorunEngine::UIEvents::UIComponentBase;

// One log for all test components, appended to in call order, so comparing it checks the order
// across objects as well as the calls themselves.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Notes "<name> compute H|V" and reports the sizes it is given.
struct TestSource : UIComponentBase
{
    char name;
    // Holds the min, preferred and flexible width, then the same three for the height. Source
    // fills it from the front.
    float sizes[6];
    int32_t priority;

    void Note(const char* what) { Calls().push_back(std::string(1, name) + what); }
    void ComputeHorizontalSizes() { Note(" compute H"); }
    void ComputeVerticalSizes() { Note(" compute V"); }
    float get_minWidth() { return sizes[0]; }
    float get_preferredWidth() { return sizes[1]; }
    float get_flexibleWidth() { return sizes[2]; }
    float get_minHeight() { return sizes[3]; }
    float get_preferredHeight() { return sizes[4]; }
    float get_flexibleHeight() { return sizes[5]; }
    int32_t get_sizePriority() { return priority; }
};

// Notes "<name> apply H|V".
struct TestApplier : UIComponentBase
{
    char name;
    void Note(const char* what) { Calls().push_back(std::string(1, name) + what); }
    void ApplyHorizontalLayout() { Note(" apply H"); }
    void ApplyVerticalLayout() { Note(" apply V"); }
};
// Adds no code. What sets it apart is the container interface registered below, which lets the
// climb to a layout root pass through its object.
struct TestContainer : TestApplier
{
};
// Logs the same calls as a container but is registered as self-sizing, so a test can put both on
// one object and see which is applied first.
struct TestFitter : TestApplier
{
};

TORVIC_CLASS("LayoutTests.dll", TestSource, UIComponentBase, "LayoutTests", "TestSource", kTorvicTypePublic)
{
    // The queries find components by registered interface, so this line, not the C++ base, is what
    // makes a TestSource a size source.
    Implements<VorunEngine::UI::ILayoutSizeSource>();
    Virtual<&TestSource::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&TestSource::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&TestSource::get_minWidth>("get_minWidth");
    Virtual<&TestSource::get_preferredWidth>("get_preferredWidth");
    Virtual<&TestSource::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&TestSource::get_minHeight>("get_minHeight");
    Virtual<&TestSource::get_preferredHeight>("get_preferredHeight");
    Virtual<&TestSource::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&TestSource::get_sizePriority>("get_sizePriority");
}
TORVIC_CLASS("LayoutTests.dll", TestApplier, UIComponentBase, "LayoutTests", "TestApplier", kTorvicTypePublic)
{
    Implements<VorunEngine::UI::ILayoutApplier>();
    Virtual<&TestApplier::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Virtual<&TestApplier::ApplyVerticalLayout>("ApplyVerticalLayout");
}
// The apply methods and the applier interface come from the TestApplier registration; only the
// extra interface is added here.
TORVIC_CLASS("LayoutTests.dll", TestContainer, TestApplier, "LayoutTests", "TestContainer", kTorvicTypePublic)
{
    Implements<VorunEngine::UI::ILayoutContainer>();
}
TORVIC_CLASS("LayoutTests.dll", TestFitter, TestApplier, "LayoutTests", "TestFitter", kTorvicTypePublic)
{
    Implements<VorunEngine::UI::ISelfSizingLayout>();
}
} // namespace Managed::LayoutTests

namespace UILayoutTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::CanvasRebuildRegistry;
using Api::UI::LayoutElement;
using Api::UI::LayoutRebuildPass;
using Api::UI::LayoutSizeQuery;
using Managed::LayoutTests::Calls;
using Managed::LayoutTests::TestApplier;
using Managed::LayoutTests::TestContainer;
using Managed::LayoutTests::TestFitter;
using Managed::LayoutTests::TestSource;
using Calls_t = std::vector<std::string>;

// Keeps the tests apart. The call log, the rebuild queue and the pass pool outlive a single test,
// so the log is emptied before each test and the queue is run after it.
class LayoutTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        UIComponentTest::SetUp();
        Calls().clear();
    }
    // The run has to come before the base TearDown, while the fixture that the queued passes
    // depend on is still set up.
    void TearDown() override
    {
        // Leaves no pass queued for the next test.
        Run();
        UIComponentTest::TearDown();
    }
    static void Run() { Api::Canvas::SendWillRenderCanvases(); }

    Api::RectTransform* Rect(GameObject& object) { return WrapperOf<Api::RectTransform>(RectOf(object)); }
    // Takes at most six sizes, in the order of TestSource::sizes. A shorter list leaves the rest
    // unset: {99, 99, 99} gives widths only, and the heights stay at -1.
    TestSource* Source(GameObject& object, char name, std::initializer_list<float> sizes = {}, int32_t priority = 1)
    {
        auto* source = AddScript<TestSource>(object);
        source->name = name;
        // Unset has to be -1 and not 0, because 0 is a value that can win a query while a negative
        // one is skipped.
        for (float& size : source->sizes)
            size = -1.0f;
        int32_t i = 0;
        for (float size : sizes)
            source->sizes[i++] = size;
        source->priority = priority;
        return source;
    }
    template <class T> T* Applier(GameObject& object, char name)
    {
        auto* applier = AddScript<T>(object);
        applier->name = name;
        return applier;
    }
    // The targets of the queued layout entries, as names of their game objects.
    static std::vector<std::string> Queued()
    {
        std::vector<std::string> names;
        // Only looks at the queue and runs nothing, so a test can check what is pending and then
        // call Run.
        CanvasRebuildRegistry::Queue* queue = CanvasRebuildRegistry::get_instance()->layoutQueue;
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            // Relies on the layout queue holding nothing but layout passes; an entry of another
            // kind would be misread here.
            auto* pass = reinterpret_cast<LayoutRebuildPass*>(queue->GetItem(i));
            // The name is read from the native object behind the managed wrapper, so the target
            // must still exist.
            auto* object = static_cast<RectTransform*>(pass->target->m_CachedPtr);
            names.emplace_back(object->GetGameObject().GetName());
        }
        return names;
    }
};

// The objects form the chain leaf, lower, middle, top, with containers on all but leaf. The loose
// objects have no container above them, which leaves only their own appliers to decide.
TEST_F(LayoutTest, MarkingQueuesOnePassForTheTopOfTheUnbrokenChainOfActiveContainers)
{
    GameObject& top = MakeObject("top");
    GameObject& middle = MakeObject("middle", &top);
    GameObject& lower = MakeObject("lower", &middle);
    GameObject& leaf = MakeObject("leaf", &lower);
    GameObject& loose = MakeObject("loose");
    GameObject& looseChild = MakeObject("looseChild", &loose);
    GameObject& fitted = MakeObject("fitted", &loose);
    GameObject& outside = MakeObject("outside");
    Applier<TestContainer>(top, 't');
    TestContainer* middleGroup = Applier<TestContainer>(middle, 'm');
    Applier<TestContainer>(lower, 'l');
    Applier<TestFitter>(fitted, 'f');
    Applier<TestContainer>(outside, 'o');

    LayoutRebuildPass::MarkLayoutRootDirty(Rect(leaf));
    EXPECT_EQ(Queued(), std::vector<std::string>{"top"});
    LayoutRebuildPass::MarkLayoutRootDirty(Rect(leaf));
    // Read after the second mark on purpose. That mark had to take another pass while the first
    // was still queued, so the pool now has a spare and the third mark must not create one.
    const int32_t created = LayoutRebuildPass::passPool->get_totalCreated();
    // Marked from the middle of the chain, the climb still ends at top, so this pass equals the
    // queued one.
    LayoutRebuildPass::MarkLayoutRootDirty(Rect(middle));
    EXPECT_EQ(Queued(), std::vector<std::string>{"top"}) << "an equal pass is refused";
    EXPECT_EQ(LayoutRebuildPass::passPool->get_inUseCount(), 1) << "and goes back to the pool";
    EXPECT_EQ(LayoutRebuildPass::passPool->get_totalCreated(), created) << "where the next mark finds it";
    Run();
    EXPECT_EQ(LayoutRebuildPass::passPool->get_inUseCount(), 0) << "a rebuilt pass goes back";
    EXPECT_TRUE(Queued().empty());

    // Expected queue for one mark at a time. The fitted object shows that an own applier is enough
    // without any container above, while looseChild has neither and queues nothing.
    const struct
    {
        const char* what;
        GameObject* marked;
        std::vector<std::string> queued;
    } cases[] = {
        {"no container above and no applier of its own", &looseChild, {}},
        {"an own active applier", &fitted, {"fitted"}},
        {"a root container itself", &outside, {"outside"}},
        {"a disabled group stops the climb below it", &leaf, {"lower"}},
    };
    // Breaks the chain between lower and top: the climb from leaf now reaches lower, meets a
    // container that is not active and stops, although top is still active.
    NativeOf(middleGroup).SetEnabled(false);
    for (const auto& c : cases)
    {
        LayoutRebuildPass::MarkLayoutRootDirty(Rect(*c.marked));
        EXPECT_EQ(Queued(), c.queued) << c.what;
        // Empties the queue, so the next case sees only its own mark.
        Run();
    }
    // A null rectangle is accepted and queues nothing.
    LayoutRebuildPass::MarkLayoutRootDirty(nullptr);
    EXPECT_TRUE(Queued().empty());
}

// One tree covers the special cases: a without surprises, b with a container and a fitter, bare
// with nothing on it but a child that has components, off with a disabled container, and an
// inactive child below a.
TEST_F(LayoutTest, ARebuildComputesBottomUpAndAppliesTopDownHorizontalFirst)
{
    GameObject& root = MakeObject("root");
    GameObject& a = MakeObject("a", &root);
    GameObject& a1 = MakeObject("a1", &a);
    GameObject& b = MakeObject("b", &root);
    GameObject& bare = MakeObject("bare", &root);
    GameObject& hidden = MakeObject("hidden", &bare);
    GameObject& off = MakeObject("off", &root);
    GameObject& offChild = MakeObject("offChild", &off);
    Source(root, 'R');
    Applier<TestContainer>(root, 'R');
    Source(a, 'A');
    Applier<TestContainer>(a, 'A');
    Source(a1, 'X');
    // The container is added before the fitter, yet F is expected ahead of B, so the order cannot
    // come from the order of the components.
    Applier<TestContainer>(b, 'B');
    Applier<TestFitter>(b, 'F');
    Source(hidden, 'H');
    Applier<TestContainer>(hidden, 'H');
    // The disabled container is not applied, so no O appears in the log, but the descent still
    // goes through it and reaches C.
    NativeOf(Applier<TestContainer>(off, 'O')).SetEnabled(false);
    Source(offChild, 'C');
    GameObject& inactive = MakeObject("inactive", &a);
    Source(inactive, 'I');
    inactive.SetActive(false);

    // Marking the deepest object climbs through the containers of a and root, so the pass covers
    // the whole tree.
    LayoutRebuildPass::MarkLayoutRootDirty(Rect(a1));
    Run();
    const Calls_t horizontal = {"X compute H", "A compute H", "C compute H", "R compute H",
                                "R apply H",   "A apply H",   "F apply H",   "B apply H"};
    // The vertical half is the same eight calls with the last letter changed, and it follows the
    // whole horizontal half, 16 calls in all.
    Calls_t expected = horizontal;
    for (std::string call : horizontal)
    {
        call.back() = 'V';
        expected.push_back(call);
    }
    EXPECT_EQ(Calls(), expected) << "an object without sources or container ends the descent; a disabled "
                                    "container does not; inactive sources are stripped; fitters apply first";

    // Without this the second rebuild would append to the 16 calls already logged.
    Calls().clear();
    LayoutRebuildPass::RebuildLayoutNow(Rect(root));
    EXPECT_EQ(Calls(), expected) << "at once, outside the registry";
    // Covers both ways: the queued pass has been returned, and the immediate rebuild leaves none
    // checked out.
    EXPECT_EQ(LayoutRebuildPass::passPool->get_inUseCount(), 0);
}

// Each case lists its sources as the three widths and a priority, followed by the expected min,
// preferred and flexible width. Expected preferred sizes include the floor: {40, 20} gives 40, not
// 20.
TEST_F(LayoutTest, SizeQueriesTakeTheHighestPriorityWithAValueAndTheLargerOfEqualOnes)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<std::vector<float>, int32_t>> sources;
        float min, preferred, flexible;
    } cases[] = {
        {"no sources", {}, 0.0f, 0.0f, 0.0f},
        {"min above preferred", {{{50, 30, 1}, 1}}, 50.0f, 50.0f, 1.0f},
        {"the higher priority wins even when smaller", {{{40, 80, 2}, 1}, {{10, 20, 0.5f}, 2}}, 10.0f, 20.0f, 0.5f},
        {"equal priorities take the larger", {{{40, 20, 2}, 1}, {{10, 60, 3}, 1}}, 40.0f, 60.0f, 3.0f},
        {"-1 never wins", {{{40, 20, 2}, 1}, {{-1, -1, -1}, 5}}, 40.0f, 40.0f, 2.0f},
        {"a lower priority after a higher one is skipped", {{{5, 5, 5}, 3}, {{90, 90, 90}, 1}}, 5.0f, 5.0f, 5.0f},
    };
    for (const auto& c : cases)
    {
        // A new object per case, so the sources of earlier cases do not take part.
        GameObject& object = MakeObject(c.what);
        // Heights are the widths plus 1, and -1 where the width is.
        auto height = [](float width) { return width < 0.0f ? width : width + 1.0f; };
        for (const auto& [sizes, priority] : c.sources)
            Source(object, 'S', {sizes[0], sizes[1], sizes[2], height(sizes[0]), height(sizes[1]), height(sizes[2])},
                   priority);
        Api::RectTransform* rect = Rect(object);
        EXPECT_EQ(LayoutSizeQuery::GetMinSize(rect, 0), c.min) << c.what;
        EXPECT_EQ(LayoutSizeQuery::GetPreferredSize(rect, 0), c.preferred) << c.what;
        EXPECT_EQ(LayoutSizeQuery::GetFlexibleSize(rect, 0), c.flexible) << c.what;
        // Without sources both axes give 0, so there is no offset to expect.
        const float shift = c.sources.empty() ? 0.0f : 1.0f;
        EXPECT_EQ(LayoutSizeQuery::GetMinSize(rect, 1), c.min + shift) << c.what << " (height)";
        // Axis 7 checks that any axis other than 0 is read as the height.
        EXPECT_EQ(LayoutSizeQuery::GetPreferredSize(rect, 7), c.preferred + shift) << c.what << " (height)";
        for (int32_t axis : {0, 1})
        {
            // -5 is a value no query returns here, so an output that GetSizes failed to write
            // would show up.
            float min = -5, preferred = -5, flexible = -5;
            LayoutSizeQuery::GetSizes(rect, axis, min, preferred, flexible);
            EXPECT_EQ(min, LayoutSizeQuery::GetMinSize(rect, axis)) << c.what << " from one look-up, axis " << axis;
            EXPECT_EQ(preferred, LayoutSizeQuery::GetPreferredSize(rect, axis)) << c.what << ", axis " << axis;
            EXPECT_EQ(flexible, LayoutSizeQuery::GetFlexibleSize(rect, axis)) << c.what << ", axis " << axis;
        }
    }

    GameObject& object = MakeObject("disabled");
    // Larger and of higher priority, this source would win every width if being disabled did not
    // rule it out.
    TestSource* loud = Source(object, 'L', {99, 99, 99}, 9);
    TestSource* quiet = Source(object, 'Q', {7, 7, 7}, 1);
    NativeOf(loud).SetEnabled(false);
    Api::UI::ILayoutSizeSource* winner = nullptr;
    // The selector has been set by now, because the queries in the loop above ran the class
    // constructor.
    EXPECT_EQ(LayoutSizeQuery::ResolveSizeProperty(Rect(object), LayoutSizeQuery::s_MinWidth, 0.0f, winner), 7.0f);
    EXPECT_EQ(reinterpret_cast<void*>(winner), reinterpret_cast<void*>(quiet)) << "a disabled source is skipped";
    // Null gives 0 and not the fallback of 5, and it clears the winner left by the call before.
    EXPECT_EQ(LayoutSizeQuery::ResolveSizeProperty(nullptr, LayoutSizeQuery::s_MinWidth, 5.0f, winner), 0.0f);
    EXPECT_EQ(winner, nullptr);
    float min = -5, preferred = -5, flexible = -5;
    LayoutSizeQuery::GetSizes(Rect(object), 0, min, preferred, flexible);
    EXPECT_EQ(min, 7.0f) << "one look-up skips the disabled source too";
    EXPECT_EQ(preferred, 7.0f);
    // The three variables still hold 7 from the previous call, so the null path has to overwrite
    // them.
    LayoutSizeQuery::GetSizes(nullptr, 1, min, preferred, flexible);
    EXPECT_EQ(min + preferred + flexible, 0.0f) << "a null rectangle has no sizes";
}

// The group holds the container, so a change to the item is expected to queue the group and not
// the item. Each Run empties the queue, which ties the next check to a single change.
TEST_F(LayoutTest, ALayoutElementReportsOnlyWhatIsSetAndMarksItsRootOncePerChange)
{
    GameObject& group = MakeObject("group");
    GameObject& item = MakeObject("item", &group);
    Applier<TestContainer>(group, 'G');
    Run();
    auto* element = AddScript<LayoutElement>(item);
    EXPECT_EQ(Queued(), std::vector<std::string>{"group"}) << "enabling marks";
    Run();
    EXPECT_EQ(LayoutSizeQuery::GetPreferredSize(Rect(item), 0), 0.0f) << "the defaults report nothing";
    EXPECT_EQ(element->get_sizePriority(), 1);

    element->set_minWidth(50.0f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"group"});
    Run();
    element->set_minWidth(50.0f);
    EXPECT_TRUE(Queued().empty()) << "an equal value is no change";
    // The preferred width of 30 is below the minimum of 50 set earlier, so the query reports 50.
    element->set_preferredWidth(30.0f);
    EXPECT_EQ(LayoutSizeQuery::GetPreferredSize(Rect(item), 0), 50.0f);
    // Clears the mark made by the preferred width, so the next check can only see the one from
    // disabling.
    Run();

    NativeOf(element).SetEnabled(false);
    EXPECT_EQ(Queued(), std::vector<std::string>{"group"}) << "disabling marks the parent layout";
    Run();
    // 10 differs from the stored 50, so it is the disabled state and not an equal value that keeps
    // the queue empty.
    element->set_minWidth(10.0f);
    EXPECT_TRUE(Queued().empty()) << "an inactive element marks nothing";
}

TEST_F(LayoutTest, TheReapplyNotificationMarksAndADestroyedTargetIsReported)
{
    GameObject& group = MakeObject("group");
    GameObject& item = MakeObject("item", &group);
    Applier<TestContainer>(group, 'G');
    // Runs the class constructor explicitly before the notification is sent; it also sets
    // passPool, which is used directly below.
    torvic_class_init(TorvicClassOf<LayoutRebuildPass>());
    Api::RectTransform::SendReapplyDrivenProperties(Rect(item));
    EXPECT_EQ(Queued(), std::vector<std::string>{"group"});
    Run();

    // These two passes are taken from the pool by hand and never queued, so a run will not return
    // them and the test has to.
    LayoutRebuildPass* pass = LayoutRebuildPass::passPool->Get();
    LayoutRebuildPass* other = LayoutRebuildPass::passPool->Get();
    pass->AssignTarget(Rect(item));
    other->AssignTarget(Rect(item));
    // Two separate passes are equal because both store the hash of the same target.
    EXPECT_TRUE(pass->Equals(reinterpret_cast<Managed::System::Object*>(other)));
    EXPECT_FALSE(pass->IsDestroyed());
    // Destroys the native rectangle only. The pass still holds its managed wrapper and has to
    // notice that nothing is behind it.
    DestroySingleObject(&RectOf(item));
    EXPECT_TRUE(pass->IsDestroyed());
    // Clearing also counts as destroyed, and it drops the stored hash, so the two passes are no
    // longer equal.
    other->ClearTarget();
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_FALSE(pass->Equals(reinterpret_cast<Managed::System::Object*>(other)));
    // The pool is shared by the tests, and others check its in-use count for exact values, so both
    // passes must go back.
    LayoutRebuildPass::passPool->Release(pass);
    LayoutRebuildPass::passPool->Release(other);
}

// Every component that drives rectangle properties keeps them in the engine's tracker record, the
// value type that scripts and the engine find under the field's name.
TEST(LayoutTrackers, LayoutComponentsKeepTheEnginesTrackerRecord)
{
    namespace Api = Managed::VorunEngine::UI;
    // Works on class metadata alone, so it needs no fixture and creates no components.
    for (TorvicClass* owner : {TorvicClassOf<Api::LayoutGroupBase>(), TorvicClassOf<Api::ContentSizeFitter>(),
                               TorvicClassOf<Api::AspectRatioFitter>(), TorvicClassOf<Api::ScrollRect>()})
    {
        const TorvicField* field = torvic_class_get_field_from_name(owner, "m_DrivenTracker");
        // Has to be an assertion that ends the test, because the next check reads through the
        // field pointer.
        ASSERT_NE(field, nullptr) << owner->name;
        // Compares the class itself, so a separate type with the same layout would not pass.
        EXPECT_EQ(torvic_class_from_type(field->type),
                  TorvicClassOf<Managed::VorunEngine::DrivenRectTransformTracker>())
            << owner->name;
    }
}
} // namespace UILayoutTests
