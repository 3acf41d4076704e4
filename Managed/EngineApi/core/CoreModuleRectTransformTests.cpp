// The managed computations of VorunEngine.RectTransform over recording internal calls that keep
// each handle's layout values, and its reapply event.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleRectTransformTestNatives.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::RectTransformTests
{
// Records the rect transforms it hears.
struct DrivenListener : System::Object
{
    // Tells the subscriptions apart in Heard, since several listeners can hear the same rect
    // transform.
    int32_t id;
    // One list shared by all listeners, so the order of its entries is the order in which the
    // handlers ran. It lives as long as the process, which is why SetUp empties it.
    static std::vector<std::pair<int32_t, VorunEngine::RectTransform*>>& Heard()
    {
        static std::vector<std::pair<int32_t, VorunEngine::RectTransform*>> heard;
        return heard;
    }
    void OnReapply(VorunEngine::RectTransform* driven) { Heard().push_back({id, driven}); }
};

// The registration gives Handler a runtime class to create the listener from and a method record
// to put into the delegate.
TORVIC_CLASS("RectTransformTests.dll", DrivenListener, System::Object, "RectTransformTests", "DrivenListener",
             kTorvicTypePublic)
{
    Field("id", &DrivenListener::id);
    Method<&DrivenListener::OnReapply>("OnReapply");
}
} // namespace Managed::RectTransformTests

namespace CoreModuleRectTransformTests
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;
using Managed::RectTransformTests::DrivenListener;

class CoreModuleRectTransformTest : public testing::Test
{
  protected:
    // The runtime comes up before calls are added to it. AddFakeRectTransformCalls also empties
    // the call records, and the log call is replaced so that errors land in g_LoggedEntries.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        AddFakeRectTransformCalls();
        AddTestInternalCalls(
            {{"VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&RecordLogEntry)}});
        g_LoggedEntries.clear();
        DrivenListener::Heard().clear();
    }
    // The event is a static field, so handlers left in it would be called by later tests too.
    void TearDown() override { RectTransform::reapplyDrivenProperties = nullptr; }

    // The handle keeps the address of the fake, so the fake must outlive every use of the handle.
    // Passing Transform as T gives a handle of the plain base class over the same kind of data.
    template <class T = RectTransform> static T* Handle(FakeRect& fake) { return FakeRectHandle<T>(fake); }
    // Every element starts as (-7, -7, -7), a value none of the expected corners has, so an
    // element that was not written can be told from one that was.
    static TorvicArrayOf<Vector3>* Corners(int32_t length)
    {
        auto* corners = Managed::System::Collections::Generic::TorvicNewArrayOf<Vector3>(length);
        for (int32_t i = 0; i < length; ++i)
            TorvicArrayAt(corners, i) = Vector3{-7.0f, -7.0f, -7.0f};
        return corners;
    }
    static RectTransformReapplyDrivenPropertiesHandler* Handler(int32_t id)
    {
        // The delegate is put together by hand: an object of the exact handler class, with the
        // listener as target and OnReapply as method. Each call makes a new listener and a new
        // delegate, even for an id used before.
        auto* listener = reinterpret_cast<DrivenListener*>(torvic_object_new(TorvicClassOf<DrivenListener>()));
        listener->id = id;
        auto* handler = reinterpret_cast<RectTransformReapplyDrivenPropertiesHandler*>(
            torvic_object_new(TorvicClassOf<RectTransformReapplyDrivenPropertiesHandler>()));
        handler->m_target = listener;
        handler->method = TorvicMethodOf<&DrivenListener::OnReapply>();
        return handler;
    }
};

// Both components are checked even if the first differs, and the comparison allows the small
// rounding error of float arithmetic.
void ExpectVector(Vector2 actual, float x, float y, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
}

void ExpectVector(Vector3 actual, float x, float y, float z, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
    EXPECT_FLOAT_EQ(actual.z, z) << what;
}

TEST_F(CoreModuleRectTransformTest, CornersRunClockwiseFromTheBottomLeftAndWorldCornersPassTheMatrix)
{
    FakeRect fake;
    fake.rect = {10.0f, 20.0f, 30.0f, 40.0f};
    fake.localToWorld.e03 = 100.0f; // a translation by (100, 0, 5)
    fake.localToWorld.e23 = 5.0f;
    RectTransform* rect = Handle(fake);

    // Five elements, one more than there are corners, so that the last one shows where the writing
    // stops.
    TorvicArrayOf<Vector3>* local = Corners(5);
    rect->GetLocalCorners(local);
    // The far sides are position plus size: x runs from 10 to 10 + 30 = 40 and y from 20 to 20 +
    // 40 = 60. The second corner is therefore the top left, (10, 60).
    ExpectVector(TorvicArrayAt(local, 0), 10.0f, 20.0f, 0.0f, "local 0");
    ExpectVector(TorvicArrayAt(local, 1), 10.0f, 60.0f, 0.0f, "local 1");
    ExpectVector(TorvicArrayAt(local, 2), 40.0f, 60.0f, 0.0f, "local 2");
    ExpectVector(TorvicArrayAt(local, 3), 40.0f, 20.0f, 0.0f, "local 3");
    ExpectVector(TorvicArrayAt(local, 4), -7.0f, -7.0f, -7.0f, "past the four corners");

    TorvicArrayOf<Vector3>* world = Corners(5);
    rect->GetWorldCorners(world);
    // The translation is added to the local corner: (10 + 100, 20 + 0, 0 + 5). The z of 5 shows
    // that the corners pass the whole matrix and are not just shifted in the plane.
    ExpectVector(TorvicArrayAt(world, 0), 110.0f, 20.0f, 5.0f, "world 0");
    ExpectVector(TorvicArrayAt(world, 2), 140.0f, 60.0f, 5.0f, "world 2");
    ExpectVector(TorvicArrayAt(world, 4), -7.0f, -7.0f, -7.0f, "past the four corners");
    EXPECT_TRUE(g_LoggedEntries.empty());
}

TEST_F(CoreModuleRectTransformTest, ShortOrNullCornerArraysLogAnErrorEachAndStayUnchanged)
{
    FakeRect fake;
    RectTransform* rect = Handle(fake);
    for (const bool world : {false, true})
    {
        // Length 3 is the longest array that is still too short, so a bound that is off by one
        // would show here.
        for (TorvicArrayOf<Vector3>* corners : {Corners(3), static_cast<TorvicArrayOf<Vector3>*>(nullptr)})
        {
            // Emptied for each array, so that the size check below counts the entries of a single
            // call.
            g_LoggedEntries.clear();
            const char* what = world ? "world corners" : "local corners";
            if (world)
                rect->GetWorldCorners(corners);
            else
                rect->GetLocalCorners(corners);
            ASSERT_EQ(g_LoggedEntries.size(), 1u) << what;
            EXPECT_EQ(g_LoggedEntries[0].substr(0, 2), "0 ") << what << ": an error";
            EXPECT_NE(g_LoggedEntries[0].find(world ? "GetWorldCorners" : "GetLocalCorners"), std::string::npos);
            // A null array has no elements to look at; for the short one, even the three corners
            // that would fit must stay unwritten.
            if (corners != nullptr)
                for (int32_t i = 0; i < 3; ++i)
                    ExpectVector(TorvicArrayAt(corners, i), -7.0f, -7.0f, -7.0f, what);
        }
    }
}

TEST_F(CoreModuleRectTransformTest, PlacingAtAParentEdgeSetsOneAxisOfAnchorsSizeAndPosition)
{
    // The axis is 0 for x and 1 for y, and the anchor is 1 for Right and Top and 0 for the others.
    // The inset points inwards, so it is subtracted at the far edges: Top with inset 4, size 10
    // and pivot 0.25 gives -4 - 10 * (1 - 0.25) = -11.5.
    const struct
    {
        int32_t edge;
        float inset, size;
        Vector2 pivot;
        int32_t axis;
        float anchor, position;
    } cases[] = {
        {1, 10.0f, 50.0f, {0.5f, 0.5f}, 0, 1.0f, -35.0f}, // Right: -10 - 0.5 * 50
        {3, 5.0f, 20.0f, {0.5f, 0.0f}, 1, 0.0f, 5.0f},    // Bottom: 0 * 20 + 5
        {2, 4.0f, 10.0f, {0.5f, 0.25f}, 1, 1.0f, -11.5f}, // Top: -4 - 0.75 * 10
        {0, 2.0f, 8.0f, {0.25f, 0.5f}, 0, 0.0f, 4.0f},    // Left: 0.25 * 8 + 2
        {9, 2.0f, 8.0f, {0.25f, 0.5f}, 0, 0.0f, 4.0f},    // any other edge places like Left
    };
    for (const auto& c : cases)
    {
        const std::string what = "edge " + std::to_string(c.edge);
        FakeRect fake;
        fake.pivot = c.pivot;
        // The two anchors start apart and away from 0 and 1, so the checks can see both of them
        // move to the edge on one axis and both keep their own value on the other.
        fake.anchorMin = {0.3f, 0.3f};
        fake.anchorMax = {0.6f, 0.6f};
        fake.anchoredPosition = {7.0f, 7.0f};
        // The enum has a fixed underlying type, so the cast of 9 is a valid value that matches no
        // enumerator.
        Handle(fake)->PlaceAtParentEdge(static_cast<RectTransformParentEdge>(c.edge), c.inset, c.size);
        // Swaps the axes: 0 becomes 1 and 1 becomes 0.
        const int32_t other = 1 - c.axis;
        EXPECT_FLOAT_EQ(fake.anchorMin.get_Item(c.axis), c.anchor) << what;
        EXPECT_FLOAT_EQ(fake.anchorMax.get_Item(c.axis), c.anchor) << what;
        EXPECT_FLOAT_EQ(fake.sizeDelta.get_Item(c.axis), c.size) << what;
        EXPECT_FLOAT_EQ(fake.anchoredPosition.get_Item(c.axis), c.position) << what;
        EXPECT_FLOAT_EQ(fake.anchorMin.get_Item(other), 0.3f) << what << ": the other axis";
        EXPECT_FLOAT_EQ(fake.anchorMax.get_Item(other), 0.6f) << what;
        EXPECT_FLOAT_EQ(fake.sizeDelta.get_Item(other), 100.0f) << what;
        EXPECT_FLOAT_EQ(fake.anchoredPosition.get_Item(other), 7.0f) << what;
    }
}

TEST_F(CoreModuleRectTransformTest, SizingKeepingAnchorsSubtractsTheAnchoredShareOfAnExactLiveRectParent)
{
    FakeRect parentFake;
    parentFake.rect = {0.0f, 0.0f, 400.0f, 300.0f};
    FakeRect gone;
    // A handle whose native pointer is null stands for a destroyed object: the managed object
    // still exists, but it must not count as a parent.
    RectTransform* destroyed = Handle(gone);
    destroyed->m_CachedPtr = nullptr;
    // The anchors set below span 0.75 - 0.25 = half of the parent, so a parent 400 wide supplies
    // 200 and the size delta is 100 - 200 = -100. The other parents count as size zero, which
    // leaves the full 100. The plain transform sits over the same 400 wide fake, so only its class
    // makes the difference.
    const struct
    {
        const char* what;
        Transform* parent;
        float expected;
    } cases[] = {
        {"a rect transform parent 400 wide", Handle(parentFake), -100.0f},
        {"no parent", nullptr, 100.0f},
        {"a plain transform parent", Handle<Transform>(parentFake), 100.0f},
        {"a destroyed rect transform parent", destroyed, 100.0f},
    };
    for (const auto& c : cases)
    {
        FakeRect fake;
        fake.anchorMin = {0.25f, 0.0f};
        fake.anchorMax = {0.75f, 1.0f};
        fake.parent = c.parent;
        Handle(fake)->SetSizeKeepingAnchors(RectTransformSizeAxis::Horizontal, 100.0f);
        EXPECT_FLOAT_EQ(fake.sizeDelta.x, c.expected) << c.what;
        // The height keeps its initial 100 although the vertical anchors span the whole parent:
        // only the requested axis is written.
        EXPECT_FLOAT_EQ(fake.sizeDelta.y, 100.0f) << c.what;
    }

    // The default anchors are both 0.5, so their span is zero and the parent's height of 300 takes
    // nothing away: 20 - 300 * 0 = 20.
    FakeRect fake;
    fake.parent = Handle(parentFake);
    Handle(fake)->SetSizeKeepingAnchors(RectTransformSizeAxis::Vertical, 20.0f);
    EXPECT_FLOAT_EQ(fake.sizeDelta.y, 20.0f) << "point anchors take none of the parent";
    EXPECT_EQ(ThrownClass([&] { Handle(fake)->SetSizeKeepingAnchors(static_cast<RectTransformSizeAxis>(2), 1.0f); }),
              "IndexOutOfRangeException");
}

TEST_F(CoreModuleRectTransformTest, CornerOffsetsMoveOneCornerAndKeepTheOther)
{
    // The corner follows from position, size and pivot: with the values below, (10 - 100 * 0.25, 5
    // - 50 * 0.5) = (-15, -20). The lambdas read the fake directly, so they add nothing to the
    // recorded calls.
    const auto minCorner = [](const FakeRect& f) {
        return Vector2{f.anchoredPosition.x - f.sizeDelta.x * f.pivot.x,
                       f.anchoredPosition.y - f.sizeDelta.y * f.pivot.y};
    };
    // The part of the size beyond the pivot lies on this side: (10 + 100 * 0.75, 5 + 50 * 0.5) =
    // (85, 30).
    const auto maxCorner = [](const FakeRect& f)
    {
        return Vector2{f.anchoredPosition.x + f.sizeDelta.x * (1.0f - f.pivot.x),
                       f.anchoredPosition.y + f.sizeDelta.y * (1.0f - f.pivot.y)};
    };
    for (const bool minimum : {true, false})
    {
        const std::string what = minimum ? "minimum corner" : "maximum corner";
        FakeRect fake;
        fake.anchoredPosition = {10.0f, 5.0f};
        fake.sizeDelta = {100.0f, 50.0f};
        fake.pivot = {0.25f, 0.5f};
        RectTransform* rect = Handle(fake);
        // Both corners are copied before any write, since the setters change the position and size
        // they are computed from.
        const Vector2 kept = minimum ? maxCorner(fake) : minCorner(fake);
        const Vector2 moved = minimum ? minCorner(fake) : maxCorner(fake);

        // The second pass would otherwise still hold the calls of the first.
        g_FakeRectCalls.clear();
        if (minimum)
            rect->set_minCornerOffset(moved);
        else
            rect->set_maxCornerOffset(moved);
        ExpectVector(fake.anchoredPosition, 10.0f, 5.0f, what + " set to itself");
        ExpectVector(fake.sizeDelta, 100.0f, 50.0f, what + " set to itself");
        // Setting a corner to where it already is changes no value but still makes both writes, so
        // the full sequence of calls can be checked here.
        const std::vector<std::string> order = {"get", "get", "get", "get", "set", "get", "get", "set"};
        EXPECT_EQ(g_FakeRectCalls, order) << what << ": each value read again before its write";

        // Moves the corner by (-10, 4). For the minimum corner the size becomes (110, 46) and the
        // position (2.5, 7), which puts that corner at (-25, -16) and leaves the other at (85,
        // 30).
        const Vector2 target{moved.x - 10.0f, moved.y + 4.0f};
        if (minimum)
            rect->set_minCornerOffset(target);
        else
            rect->set_maxCornerOffset(target);
        ExpectVector(minimum ? minCorner(fake) : maxCorner(fake), target.x, target.y, what + " moved");
        ExpectVector(minimum ? maxCorner(fake) : minCorner(fake), kept.x, kept.y, what + ": the other corner stays");
    }
}

TEST_F(CoreModuleRectTransformTest, TheReapplyEventCallsEachSubscriptionAndRefusesOtherDelegateTypes)
{
    FakeRect fake;
    RectTransform* driven = Handle(fake);
    RectTransform::SendReapplyDrivenProperties(driven);
    EXPECT_TRUE(DrivenListener::Heard().empty()) << "no subscriber: nothing";

    // Kept in a variable because the same delegate is added twice and later removed; the handler
    // with id 2 is needed only once.
    RectTransformReapplyDrivenPropertiesHandler* first = Handler(1);
    RectTransform::add_reapplyDrivenProperties(first);
    RectTransform::add_reapplyDrivenProperties(Handler(2));
    RectTransform::add_reapplyDrivenProperties(first);
    RectTransform::SendReapplyDrivenProperties(driven);
    const std::vector<std::pair<int32_t, RectTransform*>> all = {{1, driven}, {2, driven}, {1, driven}};
    EXPECT_EQ(DrivenListener::Heard(), all) << "in subscription order, a repeated handler twice";

    DrivenListener::Heard().clear();
    RectTransform::remove_reapplyDrivenProperties(first);
    RectTransform::SendReapplyDrivenProperties(driven);
    // The order 1, 2 shows that the later of the two equal subscriptions was taken out; removing
    // the earlier one would leave 2, 1.
    const std::vector<std::pair<int32_t, RectTransform*>> left = {{1, driven}, {2, driven}};
    EXPECT_EQ(DrivenListener::Heard(), left) << "one removal leaves one";

    // Only the first subscription can carry another type: combining would refuse it sooner.
    RectTransform::reapplyDrivenProperties = nullptr;
    // An object of the base delegate class with the same target and method as a good handler, so
    // that its class is the only reason to refuse it.
    auto* foreign = reinterpret_cast<RectTransformReapplyDrivenPropertiesHandler*>(
        torvic_object_new(TorvicClassOf<Managed::System::MulticastDelegate>()));
    foreign->m_target = first->m_target;
    foreign->method = first->method;
    EXPECT_EQ(ThrownClass([&] { RectTransform::add_reapplyDrivenProperties(foreign); }), "InvalidCastException");
    // The refused delegate must not have been stored before the exception was raised.
    EXPECT_EQ(RectTransform::reapplyDrivenProperties, nullptr);
}
} // namespace CoreModuleRectTransformTests
