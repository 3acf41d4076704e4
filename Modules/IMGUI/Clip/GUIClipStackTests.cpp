/*
 * Drives a GUIClipStack through pushes, pops, matrix changes and the end of a call, and compares
 * clips, offsets, mouse and log messages with expected values. Every test builds an OnGUICall,
 * whose constructor runs BeginOnGUI, so the stack knows the event's absolute mouse before the
 * first Push or SetMatrix. The stack rewrites that same event as it goes, so some results are read
 * from call.event. EndOnGUI is not run by the helper: a test that needs the restored mouse or the
 * balance report calls it itself.
 */
#include "Modules/IMGUI/Clip/GUIClipStack.h"

#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The tests count log messages by this text, so it has to change together with the message the
// stack logs.
constexpr const char* kUnbalanced =
    "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
constexpr const char* kInvalidMatrix = "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                       "invertible. Did you scale by 0 on Z-axis?";

// EXPECT rather than ASSERT, so one failing run shows all the fields that are off. Near 40000
// neighbouring floats are about 0.004 apart, so there the tolerance asks for the exact value.
void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.width, actual.width, 1e-4f);
    EXPECT_NEAR(expected.height, actual.height, 1e-4f);
}

void ExpectPoint(const Vector2f& expected, const Vector2f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
}

GUIEvent MakeEvent(int32_t type, Vector2f mouse, Vector2f delta)
{
    GUIEvent event;
    event.type = type;
    event.mousePosition = mouse;
    event.delta = delta;
    return event;
}

// Translation sits in the last column, so a point p becomes s * p + t and the inverse is (p - t) /
// s. With sx 2 and tx 10, an absolute x of 30 comes back as 10. A scale of 0 gives a matrix
// without an inverse.
Matrix4x4f ScaleTranslate(float sx, float sy, float sz, float tx, float ty)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = sx;
    m.Get(1, 1) = sy;
    m.Get(2, 2) = sz;
    m.Get(0, 3) = tx;
    m.Get(1, 3) = ty;
    return m;
}

// A clip stack inside one OnGUI call with the given event.
struct OnGUICall
{
    explicit OnGUICall(int32_t type, Vector2f mouse = Vector2f(0, 0), Vector2f delta = Vector2f(0, 0))
        : event(MakeEvent(type, mouse, delta))
    {
        stack.BeginOnGUI(event);
    }
    // The scroll offset as Push corrected it.
    Vector2f Push(const Rectf& rect, Vector2f scroll = Vector2f(0, 0), Vector2f renderOffset = Vector2f(0, 0),
                  bool resetOffset = false)
    {
        // scroll is this function's own copy, which the stack corrects through its reference
        // parameter.
        stack.Push(event, rect, scroll, renderOffset, resetOffset);
        return scroll;
    }

    GUIClipStack stack;
    GUIEvent event;
};

struct NestedClipCase
{
    const char* name;
    Rectf parent;
    Vector2f parentScroll;
    Rectf child;
    Vector2f childScroll;
    Rectf clipRect;
    Vector2f scrollOffset;
    Rectf visibleRect;
};

TEST(GUIClipStackTest, ChildClipsAreCutToTheirParentAndOverhangsMoveTheScrollOffset)
{
    // In "above parent" the child's top is at 10 - 8 = 2, which is 8 above the parent's: height 30
    // shrinks to 22, scroll 2 becomes -6 and the visible part starts at 6. In "scrolled parent"
    // the parent's scroll counts too: 10 + 10 - 20 = 0, so 10 are cut off. Clips beyond the right
    // or bottom edge keep their corner, get a size of 0 in that direction and no scroll
    // correction, and their visible rect is all zeros.
    const NestedClipCase cases[] = {
        {"inside", Rectf(0, 0, 100, 100), Vector2f(0, 0), Rectf(50, 50, 100, 100), Vector2f(0, 0),
         Rectf(50, 50, 50, 50), Vector2f(0, 0), Rectf(0, 0, 50, 50)},
        {"left of parent", Rectf(10, 10, 100, 100), Vector2f(0, 0), Rectf(-5, 20, 30, 30), Vector2f(0, 0),
         Rectf(10, 30, 25, 30), Vector2f(-5, 0), Rectf(5, 0, 25, 30)},
        {"above parent", Rectf(10, 10, 100, 100), Vector2f(0, 0), Rectf(20, -8, 30, 30), Vector2f(0, 2),
         Rectf(30, 10, 30, 22), Vector2f(0, -6), Rectf(0, 6, 30, 22)},
        {"scrolled parent", Rectf(0, 10, 100, 100), Vector2f(0, -20), Rectf(0, 10, 20, 20), Vector2f(0, 0),
         Rectf(0, 10, 20, 10), Vector2f(0, -10), Rectf(0, 10, 20, 10)},
        {"right of parent", Rectf(0, 0, 100, 100), Vector2f(0, 0), Rectf(200, 0, 50, 50), Vector2f(0, 0),
         Rectf(200, 0, 0, 50), Vector2f(0, 0), Rectf(0, 0, 0, 0)},
        {"below parent", Rectf(0, 0, 100, 100), Vector2f(0, 0), Rectf(0, 150, 50, 50), Vector2f(0, 0),
         Rectf(0, 150, 50, 0), Vector2f(0, 0), Rectf(0, 0, 0, 0)},
    };
    for (const NestedClipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        OnGUICall call(GUIEvent::kRepaint);
        call.Push(c.parent, c.parentScroll);
        const Vector2f childScroll = call.Push(c.child, c.childScroll);

        const GUIClipEntry& top = call.stack.GetTopClip();
        ExpectRect(c.clipRect, top.clipRect);
        ExpectRect(c.child, top.pushedRect);
        ExpectPoint(c.scrollOffset, top.scrollOffset);
        ExpectPoint(c.scrollOffset, childScroll);
        // The entry's renderOffset is the running sum of the scroll offsets, not of the render
        // offsets given to Push, which are zero here.
        ExpectPoint(c.parentScroll + c.scrollOffset, top.renderOffset);
        ExpectRect(c.visibleRect, call.stack.GetVisibleRect());

        call.stack.Pop(call.event);
        call.stack.Pop(call.event);
        EXPECT_EQ(0u, call.stack.GetClipCount());
    }
}

TEST(GUIClipStackTest, WithoutClipsTheVisibleRectIsTheParentAreaThroughTheInverseMatrix)
{
    OnGUICall call(GUIEvent::kRepaint);
    ExpectRect(Rectf(-10000, -10000, 40000, 40000), call.stack.GetVisibleRect());
    call.stack.SetMatrix(call.event, ScaleTranslate(2, 4, 1, 100, 0));
    // x is (-10000 - 100) / 2 = -5050, y is -10000 / 4 = -2500, and the size is 40000 / 2 by 40000
    // / 4. The matrix scale is the mean of the x and y scales, (2 + 4) / 2 = 3.
    ExpectRect(Rectf(-5050, -2500, 20000, 10000), call.stack.GetVisibleRect());
    EXPECT_FLOAT_EQ(3.0f, call.stack.GetMatrixScale());
}

struct MouseCase
{
    const char* name;
    Matrix4x4f matrix;
    bool pushClip;
    Vector2f mouse;
    Vector2f delta;
    Vector2f localMouse;
    Vector2f localDelta;
    bool inClip;
};

TEST(GUIClipStackTest, TheEventMouseIsInTheTopClipsCoordinatesAndIsRestoredAfterOnGUI)
{
    const Rectf clip(10, 20, 100, 50);
    // The local mouse is the absolute one less the clip's corner and scroll: for "inside clip" 15
    // - 10 + 3 = 8 and 30 - 20 + 4 = 14. The right edge at 10 + 100 = 110 already counts as
    // outside, though a local position is still computed there.
    const MouseCase cases[] = {
        {"no clip", Matrix4x4f::identity, false, Vector2f(15, 30), Vector2f(1, 2), Vector2f(15, 30), Vector2f(1, 2),
         true},
        {"no clip, scaled", ScaleTranslate(2, 2, 1, 10, 0), false, Vector2f(30, 40), Vector2f(2, 2), Vector2f(10, 20),
         Vector2f(1, 1), true},
        {"inside clip", Matrix4x4f::identity, true, Vector2f(15, 30), Vector2f(1, 1), Vector2f(8, 14), Vector2f(1, 1),
         true},
        {"left of clip", Matrix4x4f::identity, true, Vector2f(9, 30), Vector2f(0, 0), Vector2f(2, 14), Vector2f(0, 0),
         false},
        {"on clip's right edge", Matrix4x4f::identity, true, Vector2f(110, 30), Vector2f(0, 0), Vector2f(103, 14),
         Vector2f(0, 0), false},
    };
    for (const MouseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cases with a clip leave it on the stack, so EndOnGUI reports it; the capture is there
        // for that message.
        LogCapture log;
        OnGUICall call(GUIEvent::kMouseDown, c.mouse, c.delta);
        call.stack.SetMatrix(call.event, c.matrix);
        if (c.pushClip)
            call.Push(clip, Vector2f(-3, -4));
        ExpectPoint(c.localMouse, call.event.mousePosition);
        ExpectPoint(c.localDelta, call.event.delta);
        ExpectPoint(c.localMouse, call.stack.AbsoluteToLocal(c.mouse));
        EXPECT_EQ(c.inClip, call.stack.IsMouseInClip());

        call.stack.EndOnGUI(call.event);
        ExpectPoint(c.mouse, call.event.mousePosition);
        ExpectPoint(c.delta, call.event.delta);
        EXPECT_FLOAT_EQ(1.0f, call.stack.GetMatrixScale());
    }
}

TEST(GUIClipStackTest, AScrollWheelEventKeepsItsDelta)
{
    OnGUICall call(GUIEvent::kScrollWheel, Vector2f(15, 30), Vector2f(0, 3));
    call.Push(Rectf(10, 20, 100, 50));
    ExpectPoint(Vector2f(5, 10), call.event.mousePosition);
    ExpectPoint(Vector2f(0, 3), call.event.delta);
}

TEST(GUIClipStackTest, ResetOffsetTakesTheScrollFromTheMatrixAndScalesTheClip)
{
    OnGUICall call(GUIEvent::kRepaint);
    call.stack.SetMatrix(call.event, ScaleTranslate(2, 2, 1, 20, 30));
    const Vector2f scroll = call.Push(Rectf(0, 0, 100, 60), Vector2f(7, 7), Vector2f(1, 2), true);

    const GUIClipEntry& top = call.stack.GetTopClip();
    // The scroll passed in, (7, 7), is replaced by translation over scale, 20 / 2 and 30 / 2. The
    // clip shrinks by the scale of 2 about its centre (50, 30), while pushedRect keeps what was
    // asked for. globalOffset comes to render offset plus scroll plus clip corner: 1 + 10 + 25 =
    // 36 and 2 + 15 + 15 = 32.
    ExpectPoint(Vector2f(10, 15), scroll);
    ExpectPoint(Vector2f(10, 15), top.scrollOffset);
    ExpectRect(Rectf(25, 15, 50, 30), top.clipRect);
    ExpectRect(Rectf(0, 0, 100, 60), top.pushedRect);
    ExpectPoint(Vector2f(10, 15), top.renderOffset);
    ExpectPoint(Vector2f(36, 32), top.globalOffset);
}

TEST(GUIClipStackTest, OffsetsAccumulateFromTheParent)
{
    OnGUICall call(GUIEvent::kRepaint);
    call.Push(Rectf(0, 0, 200, 200), Vector2f(2, 3), Vector2f(5, 6));
    call.Push(Rectf(10, 10, 50, 50), Vector2f(4, 5), Vector2f(7, 8));
    const GUIClipEntry& top = call.stack.GetTopClip();
    // The parent's scroll moves the child's corner to 10 + 2 and 10 + 3. Scrolls add up in
    // renderOffset, 2 + 4 and 3 + 5; the render offsets given to Push add up in globalOffset, 5 +
    // 7 and 6 + 8.
    ExpectRect(Rectf(12, 13, 50, 50), top.clipRect);
    ExpectPoint(Vector2f(6, 8), top.renderOffset);
    ExpectPoint(Vector2f(12, 14), top.globalOffset);
}

TEST(GUIClipStackTest, PoppingAnEmptyStackIsReportedAndChangesNothing)
{
    LogCapture log;
    OnGUICall call(GUIEvent::kRepaint);
    call.Push(Rectf(0, 0, 10, 10));
    call.stack.Pop(call.event);
    EXPECT_EQ(0u, log.GetCount());
    call.stack.Pop(call.event);
    EXPECT_EQ(1u, log.CountMessage("Invalid GUIClip stack popping"));
    EXPECT_EQ(0u, call.stack.GetClipCount());
    ExpectRect(Rectf(-10000, -10000, 40000, 40000), call.stack.GetVisibleRect());
}

TEST(GUIClipStackTest, UnbalancedClipsAtTheEndOfOnGUIAreReportedUnlessTheEventIsIgnoredOrUsed)
{
    const struct
    {
        int32_t type;
        size_t errors;
    } cases[] = {{GUIEvent::kRepaint, 1}, {GUIEvent::kMouseDown, 1}, {GUIEvent::kIgnore, 0}, {GUIEvent::kUsed, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        LogCapture log;
        OnGUICall call(GUIEvent::kRepaint, Vector2f(40, 50), Vector2f(1, 1));
        call.Push(Rectf(10, 10, 100, 100));
        // The type changes only after the Push, as when script code uses up an event halfway
        // through OnGUI; EndOnGUI goes by the type it finds at the end.
        call.event.type = c.type;
        call.stack.EndOnGUI(call.event);
        EXPECT_EQ(c.errors, log.CountMessage(kUnbalanced));
        // Reported clips are freed; the others stay until the next OnGUI call resets the stack.
        EXPECT_EQ(c.errors == 0 ? 1u : 0u, call.stack.GetClipCount());
        ExpectPoint(Vector2f(40, 50), call.event.mousePosition);
        ExpectPoint(Vector2f(1, 1), call.event.delta);
    }
}

TEST(GUIClipStackTest, ASingularMatrixIsRefusedAndTheLastGoodOneKept)
{
    const Matrix4x4f good = ScaleTranslate(2, 2, 1, 0, 0);
    const Matrix4x4f singular[] = {ScaleTranslate(1, 1, 0, 0, 0), ScaleTranslate(0, 1, 1, 0, 0),
                                   ScaleTranslate(1, 0, 1, 5, 5)};
    for (const Matrix4x4f& bad : singular)
    {
        LogCapture log;
        OnGUICall call(GUIEvent::kMouseDown, Vector2f(40, 60));
        call.stack.SetMatrix(call.event, good);
        call.stack.SetMatrix(call.event, bad);
        EXPECT_EQ(1u, log.CountMessage(kInvalidMatrix));
        EXPECT_EQ(good, call.stack.GetMatrix());
        EXPECT_EQ(good, call.stack.GetEffectiveMatrix());
        ExpectPoint(Vector2f(20, 30), call.event.mousePosition);
        ExpectPoint(Vector2f(20, 30), call.stack.AbsoluteToLocal(Vector2f(40, 60)));
    }
}

TEST(GUIClipStackTest, BeginOnGUIResetsTheMatricesClipsAndPixelSnapping)
{
    LogCapture log;
    OnGUICall call(GUIEvent::kRepaint, Vector2f(8, 8));
    call.stack.SetMatrix(call.event, ScaleTranslate(2, 2, 1, 0, 0));
    call.Push(Rectf(0, 0, 10, 10));
    call.stack.Clear();
    EXPECT_EQ(0u, call.stack.GetClipCount());

    call.Push(Rectf(0, 0, 10, 10));
    SetGUIMatrix(ScaleTranslate(2, 2, 1, 0, 0), ScaleTranslate(0.5f, 0.5f, 1, 0, 0));
    // BeginOnGUI takes the event's mouse as absolute, and the matrix and clips above have
    // rewritten it, so the absolute value is put back first.
    call.event.mousePosition = Vector2f(8, 8);
    call.stack.BeginOnGUI(call.event);
    EXPECT_EQ(Matrix4x4f::identity, call.stack.GetMatrix());
    EXPECT_EQ(0u, call.stack.GetClipCount());
    ExpectPoint(Vector2f(8, 8), call.event.mousePosition);
    // With the identity snapping matrix 0.3 rounds to 0; through a scale of 2 it would give 0.5.
    ExpectPoint(Vector2f(0, 0), SnapPointToPixel(Vector2f(0.3f, 0.3f)));
    // Neither Clear nor a BeginOnGUI that finds a clip left over logs anything.
    EXPECT_EQ(0u, log.GetCount());
}

} // namespace
