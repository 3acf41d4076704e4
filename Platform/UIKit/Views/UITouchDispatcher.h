#pragma once
// Turns finger contacts (an identity, a window point, a time) into touches delivered to the
// views of a window: a new contact goes to the view the point hits and stays with it; moves,
// lifts and cancels reach the same view, each with an event holding every touch of the moment.
// A contact that hits no view, a second contact on a view without multiple touch, and a change
// of an identity that is not in contact are ignored. A gesture recognizer of the hit view or of a
// view above it that delays touches began holds a new contact's began phase back until the
// contact first changes (UIGestureRecognizer.h); a contact cancelled while held reaches no view.
// Main thread.
#include "Platform/UIKit/Views/UITouch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

class UITouchDispatcher
{
  public:
    // The window's root view; null delivers nothing.
    void SetWindow(UIView* window) { m_Window = window; }
    UIView* GetWindow() const { return m_Window; }

    // Each returns true when a touch was delivered.
    bool Down(int64_t id, const CGPoint& windowPoint, double time, int32_t tapCount = 1);
    bool Move(int64_t id, const CGPoint& windowPoint, double time);
    bool Up(int64_t id, const CGPoint& windowPoint, double time);
    bool Cancel(int64_t id, double time);
    size_t GetActiveCount() const { return m_Active.size(); }
    // Every contact cancelled (the window goes away).
    void CancelAll(double time);

  private:
    enum class Callback
    {
        Began,
        Moved,
        Ended,
        Cancelled,
    };
    void Deliver(const std::shared_ptr<UITouch>& touch, Callback callback);
    // The held began phase of the contact, delivered once (as the recognizers fail).
    void DeliverHeldBegan(int64_t id);

    UIView* m_Window = nullptr;
    std::map<int64_t, std::shared_ptr<UITouch>> m_Active;
    // The contacts whose began phase is held back.
    std::set<int64_t> m_HeldBegan;
};
