/*
 * Keeps one shared touch object per contact id from Down until Up or Cancel, and updates it in
 * place before calling the view that was hit. Down picks that view and either delivers the began
 * callback or records the id as held; Move and Up release a held began before delivering their own
 * phase. Deliver builds the event from the active map, so a contact has to be in the map while its
 * callback runs.
 */
#include "Platform/UIKit/Views/UITouchDispatcher.h"

#include "Platform/UIKit/Views/UIGestureRecognizer.h"

#include <algorithm>
#include <vector>

namespace
{
bool DelaysTouchesBegan(const UIView* view)
{
    // The walk starts at the hit view itself and goes up to the root; one delaying recognizer
    // anywhere on that path is enough.
    for (; view != nullptr; view = view->GetSuperview())
    {
        const std::vector<UIGestureRecognizer*>& recognizers = view->GetGestureRecognizers();
        if (std::any_of(recognizers.begin(), recognizers.end(),
                        [](const UIGestureRecognizer* recognizer) { return recognizer->DelaysTouchesBegan(); }))
            return true;
    }
    return false;
}
} // namespace

bool UITouchDispatcher::Down(int64_t id, const CGPoint& windowPoint, double time, int32_t tapCount)
{
    if (m_Window == nullptr || m_Active.count(id) != 0)
        return false;
    UIView* view = m_Window->HitTest(windowPoint);
    if (view == nullptr)
        return false;
    // Only a contact on this very view blocks the new one; contacts on its subviews or superview
    // do not count.
    if (!view->multipleTouchEnabled)
        for (const auto& [otherId, other] : m_Active)
            if (other->view == view)
                return false;
    auto touch = std::make_shared<UITouch>();
    touch->view = view;
    touch->phase = UITouchPhaseBegan;
    touch->timestamp = time;
    touch->tapCount = tapCount;
    touch->windowLocation = windowPoint;
    // Both locations start equal, so the began callback shows no movement.
    touch->previousWindowLocation = windowPoint;
    // Stored before Deliver, which fills the event from this map; otherwise the began event would
    // lack its own touch.
    m_Active.emplace(id, touch);
    if (DelaysTouchesBegan(view))
        m_HeldBegan.insert(id);
    else
        Deliver(touch, Callback::Began);
    return true;
}

bool UITouchDispatcher::Move(int64_t id, const CGPoint& windowPoint, double time)
{
    const auto found = m_Active.find(id);
    if (found == m_Active.end())
        return false;
    // Has to run before the fields below change, so that a held began still carries the values
    // from Down. Down at (10, 10) and then Move to (30, 10) gives began at (10, 10), then moved
    // with previous (10, 10) and current (30, 10).
    DeliverHeldBegan(id);
    UITouch& touch = *found->second;
    touch.phase = UITouchPhaseMoved;
    touch.previousWindowLocation = touch.windowLocation;
    touch.windowLocation = windowPoint;
    touch.timestamp = time;
    Deliver(found->second, Callback::Moved);
    return true;
}

bool UITouchDispatcher::Up(int64_t id, const CGPoint& windowPoint, double time)
{
    const auto found = m_Active.find(id);
    if (found == m_Active.end())
        return false;
    DeliverHeldBegan(id);
    const std::shared_ptr<UITouch> touch = found->second;
    touch->phase = UITouchPhaseEnded;
    touch->previousWindowLocation = touch->windowLocation;
    touch->windowLocation = windowPoint;
    touch->timestamp = time;
    Deliver(touch, Callback::Ended);
    // Erased after the callback, so the ended event still lists this touch.
    m_Active.erase(id);
    return true;
}

bool UITouchDispatcher::Cancel(int64_t id, double time)
{
    const auto found = m_Active.find(id);
    if (found == m_Active.end())
        return false;
    const std::shared_ptr<UITouch> touch = found->second;
    touch->phase = UITouchPhaseCancelled;
    // A cancel brings no point of its own: the last location stays, and making the previous one
    // equal shows no movement.
    touch->previousWindowLocation = touch->windowLocation;
    touch->timestamp = time;
    // The view never saw the contact begin.
    if (m_HeldBegan.erase(id) == 0)
        Deliver(touch, Callback::Cancelled);
    m_Active.erase(id);
    return true;
}

void UITouchDispatcher::CancelAll(double time)
{
    // The ids are copied first because Cancel erases from m_Active, which would invalidate the
    // iterator of a loop over the map.
    std::vector<int64_t> ids;
    for (const auto& [id, touch] : m_Active)
        ids.push_back(id);
    for (int64_t id : ids)
        Cancel(id, time);
}

void UITouchDispatcher::DeliverHeldBegan(int64_t id)
{
    // The erase is test and removal in one: it returns 1 only for a held id, and the id is gone
    // before the callback runs, so began cannot be delivered twice.
    if (m_HeldBegan.erase(id) == 0)
        return;
    const std::shared_ptr<UITouch>& touch = m_Active.at(id);
    // The phase and time the contact began with.
    touch->phase = UITouchPhaseBegan;
    Deliver(touch, Callback::Began);
}

void UITouchDispatcher::Deliver(const std::shared_ptr<UITouch>& touch, Callback callback)
{
    UIEvent event;
    for (const auto& [id, active] : m_Active)
        event.allTouches.push_back(active);
    const UITouchSet changed{touch};
    UIView* view = touch->view;
    switch (callback)
    {
    case Callback::Began: view->TouchesBegan(changed, event); break;
    case Callback::Moved: view->TouchesMoved(changed, event); break;
    case Callback::Ended: view->TouchesEnded(changed, event); break;
    case Callback::Cancelled: view->TouchesCancelled(changed, event); break;
    }
}
