/*
 * Feeds numbered contacts into a UITouchDispatcher and checks which view is told of which phase,
 * and in what order. RecordingView stands in as both window and subview; its log of phase names
 * and touch counts is what most assertions compare. The dispatcher tests build on state from call
 * to call, since a contact stays active from its Down until it is ended or cancelled, and so
 * changes the counts that later phases report. Two further tests check UIView's layout and inset
 * bookkeeping and the way UIScreen maps its turned coordinates.
 */
#include "Platform/UIKit/Views/UIGestureRecognizer.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UITouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Logs each phase as its name and the size of event.allTouches. That count covers the contacts of
// other views too, so a view with one touch of its own can log "ended 2".
class RecordingView : public UIView
{
  public:
    using UIView::UIView;
    void TouchesBegan(const UITouchSet& touches, const UIEvent& event) override { Record("began", touches, event); }
    void TouchesMoved(const UITouchSet& touches, const UIEvent& event) override { Record("moved", touches, event); }
    void TouchesEnded(const UITouchSet& touches, const UIEvent& event) override { Record("ended", touches, event); }
    void TouchesCancelled(const UITouchSet& touches, const UIEvent& event) override
    {
        Record("cancelled", touches, event);
    }
    std::vector<std::string> calls;
    // Shared ownership lets a test read the touch's positions after the dispatcher call has
    // returned.
    std::shared_ptr<UITouch> last;

  private:
    void Record(const char* name, const UITouchSet& touches, const UIEvent& event)
    {
        // Takes the first touch without a check, so the set must not be empty.
        last = touches[0];
        calls.push_back(std::string(name) + " " + std::to_string(event.allTouches.size()));
    }
};

TEST(UITouchDispatcher, ContactsGoToTheViewTheyHitAndStayWithIt)
{
    RecordingView window(CGRectMake(0, 0, 100, 200));
    window.multipleTouchEnabled = true;
    RecordingView child(CGRectMake(10, 20, 30, 40));
    RecordingView empty(CGRectMake(50, 50, 0, 0));
    window.AddSubview(&child);
    window.AddSubview(&empty);
    UITouchDispatcher dispatcher;
    dispatcher.SetWindow(&window);

    EXPECT_TRUE(dispatcher.Down(1, {15.0, 25.0}, 1.0));
    ASSERT_NE(child.last, nullptr);
    // The child starts at (10, 20), so the window's point (15, 25) is (5, 5) in the child.
    EXPECT_EQ(child.last->LocationInView(&child), (CGPoint{5.0, 5.0}));
    // Moving out of the child keeps the touch with it.
    EXPECT_TRUE(dispatcher.Move(1, {90.0, 150.0}, 1.1));
    EXPECT_EQ(child.last->PreviousLocationInView(&child), (CGPoint{5.0, 5.0}));
    EXPECT_EQ(child.last->LocationInView(&window), (CGPoint{90.0, 150.0}));
    // The zero-size view is never hit; the window takes the point.
    EXPECT_TRUE(dispatcher.Down(2, {50.0, 50.0}, 1.2));
    EXPECT_TRUE(empty.calls.empty());
    // The window owns only contact 2, yet the event also counts contact 1, which the child holds.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"began 2"}));
    EXPECT_TRUE(dispatcher.Up(1, {90.0, 150.0}, 1.3));
    EXPECT_TRUE(dispatcher.Cancel(2, 1.4));
    // A contact still counts in the event that ends it: contact 1 ends as one of two, and contact
    // 2 is then cancelled as the only one.
    EXPECT_EQ(child.calls, (std::vector<std::string>{"began 1", "moved 1", "ended 2"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"began 2", "cancelled 1"}));
    EXPECT_EQ(dispatcher.GetActiveCount(), 0u);
}

TEST(UITouchDispatcher, ContactsThatCannotBeDeliveredAreIgnored)
{
    RecordingView window(CGRectMake(0, 0, 100, 100));
    UITouchDispatcher dispatcher;
    EXPECT_FALSE(dispatcher.Down(1, {1.0, 1.0}, 0.0)) << "no window";
    dispatcher.SetWindow(&window);
    // The right edge is outside: a window 100 wide takes x below 100.
    EXPECT_FALSE(dispatcher.Down(1, {100.0, 1.0}, 0.0)) << "outside";
    EXPECT_TRUE(dispatcher.Down(1, {1.0, 1.0}, 0.0));
    EXPECT_FALSE(dispatcher.Down(1, {2.0, 2.0}, 0.0)) << "already in contact";
    EXPECT_FALSE(dispatcher.Down(2, {2.0, 2.0}, 0.0)) << "no multiple touch";
    // Contact 3 never went down, so there is nothing to move, end or cancel.
    EXPECT_FALSE(dispatcher.Move(3, {2.0, 2.0}, 0.0));
    EXPECT_FALSE(dispatcher.Up(3, {2.0, 2.0}, 0.0));
    EXPECT_FALSE(dispatcher.Cancel(3, 0.0));
    // A hidden window is still told of the cancellation, so its began phase does not stay open.
    // The log also shows that the refused calls above reached no view.
    window.hidden = true;
    dispatcher.CancelAll(1.0);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"began 1", "cancelled 1"}));
}

TEST(UITouchDispatcher, ARecognizerThatDelaysTouchesBeganHoldsThePhaseUntilTheContactChanges)
{
    RecordingView window(CGRectMake(0, 0, 100, 100));
    window.multipleTouchEnabled = true;
    RecordingView child(CGRectMake(0, 0, 50, 50));
    child.multipleTouchEnabled = true;
    window.AddSubview(&child);
    UIGestureRecognizer recognizer;
    EXPECT_TRUE(recognizer.DelaysTouchesBegan()) << "as a new recognizer does";
    window.AddGestureRecognizer(&recognizer);
    // Adding the same recognizer again must not list it twice.
    window.AddGestureRecognizer(&recognizer);
    EXPECT_EQ(window.GetGestureRecognizers().size(), 1u);
    UITouchDispatcher dispatcher;
    dispatcher.SetWindow(&window);

    // The window's recognizer watches its subviews too.
    EXPECT_TRUE(dispatcher.Down(1, {10.0, 10.0}, 1.0));
    // Down has already returned true: the contact is accepted although its view has not been told
    // yet.
    EXPECT_TRUE(child.calls.empty());
    EXPECT_TRUE(dispatcher.Move(1, {20.0, 20.0}, 1.5));
    // The move releases the held began first, so the view sees both phases in their natural order.
    ASSERT_EQ(child.calls, (std::vector<std::string>{"began 1", "moved 1"}));
    // A new contact is held again, although the recognizer has already let contact 1 through.
    EXPECT_TRUE(dispatcher.Down(2, {30.0, 30.0}, 2.0));
    EXPECT_TRUE(dispatcher.Cancel(2, 2.1));
    EXPECT_EQ(child.calls.size(), 2u) << "a contact cancelled while held reaches no view";
    EXPECT_TRUE(dispatcher.Down(3, {30.0, 30.0}, 3.0));
    EXPECT_TRUE(dispatcher.Up(3, {30.0, 30.0}, 3.2));
    // Contact 1 is still down, so both phases of contact 3 count two touches; the cancelled
    // contact 2 no longer counts.
    EXPECT_EQ(child.calls, (std::vector<std::string>{"began 1", "moved 1", "began 2", "ended 2"}));

    // Without the delay the phase goes at once.
    recognizer.SetDelaysTouchesBegan(false);
    // (60, 60) lies outside the 50 by 50 child, so the window itself is hit. Contacts 1 and 4 make
    // the count 2.
    EXPECT_TRUE(dispatcher.Down(4, {60.0, 60.0}, 4.0));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"began 2"}));
    window.RemoveGestureRecognizer(&recognizer);
    EXPECT_TRUE(window.GetGestureRecognizers().empty());
    dispatcher.CancelAll(5.0);
}

TEST(UIView, LayoutRunsOnceAfterASizeChangeAndInsetsReportTheirChange)
{
    struct CountingView : UIView
    {
        using UIView::UIView;
        void LayoutSubviews() override { ++layouts; }
        void SafeAreaInsetsDidChange() override { ++insetChanges; }
        int layouts = 0;
        int insetChanges = 0;
    } view(CGRectMake(0, 0, 10, 10));
    // A new view starts out needing layout; the second call finds nothing to do.
    view.LayoutIfNeeded();
    view.LayoutIfNeeded();
    // Setting equal bounds must not ask for another layout.
    view.SetBounds(CGRectMake(0, 0, 10, 10));
    view.LayoutIfNeeded();
    EXPECT_EQ(view.layouts, 1);
    view.SetFrame(CGRectMake(5, 5, 20, 10));
    view.LayoutIfNeeded();
    EXPECT_EQ(view.layouts, 2);
    // The bounds take the frame's new size but keep their own origin, not (5, 5).
    EXPECT_EQ(view.GetBounds(), CGRectMake(0, 0, 20, 10));
    view.SetSafeAreaInsets({44.0, 0.0, 34.0, 0.0});
    view.SetSafeAreaInsets({44.0, 0.0, 34.0, 0.0});
    EXPECT_EQ(view.insetChanges, 1);
}

TEST(UIScreen, TheCoordinateSpaceTurnsWithTheInterface)
{
    UIScreen screen;
    screen.widthPoints = 320.0f;
    screen.heightPoints = 480.0f;
    // Pairs each orientation with the portrait point where the turned space has its origin, one
    // screen corner for each.
    const std::pair<int32_t, CGPoint> cases[] = {
        {1, {0.0, 0.0}}, {2, {320.0, 480.0}}, {3, {320.0, 0.0}}, {4, {0.0, 480.0}}};
    for (const auto& [orientation, origin] : cases)
    {
        screen.interfaceOrientation = orientation;
        EXPECT_EQ(screen.ConvertPointToFixedCoordinateSpace({0.0, 0.0}), origin) << orientation;
    }
    screen.interfaceOrientation = 3;
    EXPECT_EQ(screen.Bounds(), CGRectMake(0, 0, 480, 320));
}
} // namespace
