/*
 * Implements the view tree with raw links in both directions, kept in step by AddSubview,
 * RemoveFromSuperview and the destructor. Both size setters go through Resize, which keeps frame
 * and bounds at one size, marks the layout as pending and passes the change down to flexible
 * subviews. LayoutIfNeeded later consumes that mark, parent before children. Hit-testing and
 * window conversion apply the same frame and bounds origins in opposite directions.
 */
#include "Platform/UIKit/Views/UIView.h"

#include <algorithm>

UIView::UIView(const CGRect& frame) : m_Frame(frame), m_Bounds{{0.0, 0.0}, frame.size} {}

std::unique_ptr<UIView> UIView::SnapshotViewAfterScreenUpdates(bool) const
{
    return std::make_unique<UIView>(CGRect{{0.0, 0.0}, m_Bounds.size});
}

UIView::~UIView()
{
    // Both links are cut: the superview's list would otherwise keep a pointer to a destroyed view,
    // and so would the subviews.
    RemoveFromSuperview();
    for (UIView* subview : m_Subviews)
        subview->m_Superview = nullptr;
}

namespace
{
constexpr uint32_t kFlexibleWidth = 2;
constexpr uint32_t kFlexibleHeight = 16;
} // namespace

void UIView::SetFrame(const CGRect& frame)
{
    m_Frame.origin = frame.origin;
    Resize(frame.size);
}

void UIView::SetBounds(const CGRect& bounds)
{
    m_Bounds.origin = bounds.origin;
    Resize(bounds.size);
}

void UIView::Resize(const CGSize& size)
{
    const CGSize old = m_Bounds.size;
    m_Frame.size = size;
    m_Bounds.size = size;
    // An unchanged size stops here, so moving a view neither asks for a layout nor touches its
    // subviews.
    if (size == old)
        return;
    m_NeedsLayout = true;
    for (UIView* subview : m_Subviews)
    {
        // Subviews take the difference, not a proportion: when the width goes from 100 to 150, a
        // flexible subview 40 wide becomes 90. One without flexible bits is passed its own size
        // and returns early.
        CGSize resized = subview->m_Frame.size;
        if ((subview->autoresizingMask & kFlexibleWidth) != 0)
            resized.width += size.width - old.width;
        if ((subview->autoresizingMask & kFlexibleHeight) != 0)
            resized.height += size.height - old.height;
        subview->Resize(resized);
    }
}

void UIView::AddSubview(UIView* view)
{
    if (view == nullptr || view == this)
        return;
    // Also runs when the view is already a subview here, so adding it again moves it to the top
    // instead of listing it twice.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void UIView::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<UIView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void UIView::AddGestureRecognizer(UIGestureRecognizer* recognizer)
{
    if (recognizer != nullptr &&
        std::find(m_GestureRecognizers.begin(), m_GestureRecognizers.end(), recognizer) == m_GestureRecognizers.end())
        m_GestureRecognizers.push_back(recognizer);
}

void UIView::RemoveGestureRecognizer(UIGestureRecognizer* recognizer)
{
    m_GestureRecognizers.erase(std::remove(m_GestureRecognizers.begin(), m_GestureRecognizers.end(), recognizer),
                               m_GestureRecognizers.end());
}

CGPoint UIView::ConvertPointToWindow(const CGPoint& point) const
{
    CGPoint result = point;
    // The root's own origins are not added, so the result is in the root's coordinates. For a view
    // at (10, 20) in a parent at (5, 5) whose bounds start at (0, 30), the point (1, 1) becomes
    // (11, 21) and then (16, -4).
    for (const UIView* view = this; view->m_Superview != nullptr; view = view->m_Superview)
    {
        result.x += view->m_Frame.origin.x - view->m_Bounds.origin.x;
        result.y += view->m_Frame.origin.y - view->m_Bounds.origin.y;
    }
    return result;
}

CGPoint UIView::ConvertPointFromWindow(const CGPoint& point) const
{
    // The conversion is a pure shift, so converting the zero point yields the offset to subtract.
    const CGPoint origin = ConvertPointToWindow(CGPoint());
    return {point.x - origin.x, point.y - origin.y};
}

UIView* UIView::HitTest(const CGPoint& point)
{
    // A view that refuses the point refuses it for its whole subtree: a subview reaching outside
    // these bounds is not hit there.
    if (hidden || !userInteractionEnabled || !PointInside(point))
        return nullptr;
    // Last added is topmost, so the walk goes backwards and the first hit wins.
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        UIView* subview = *it;
        const CGPoint inSubview{point.x - subview->m_Frame.origin.x + subview->m_Bounds.origin.x,
                                point.y - subview->m_Frame.origin.y + subview->m_Bounds.origin.y};
        if (UIView* hit = subview->HitTest(inSubview))
            return hit;
    }
    return this;
}

void UIView::SetSafeAreaInsets(const UIEdgeInsets& insets)
{
    const bool changed = insets.top != m_SafeAreaInsets.top || insets.left != m_SafeAreaInsets.left ||
                         insets.bottom != m_SafeAreaInsets.bottom || insets.right != m_SafeAreaInsets.right;
    // Stored before the callback, so an override reads the new insets.
    m_SafeAreaInsets = insets;
    if (changed)
        SafeAreaInsetsDidChange();
}

void UIView::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a SetNeedsLayout made during LayoutSubviews stays pending
        // for the next pass.
        m_NeedsLayout = false;
        LayoutSubviews();
    }
    // A layout may add or remove subviews: walk a copy.
    const std::vector<UIView*> subviews = m_Subviews;
    for (UIView* subview : subviews)
        subview->LayoutIfNeeded();
}

namespace
{
bool g_AnimationsEnabled = true;
}

void UIView::SetAnimationsEnabled(bool enabled) { g_AnimationsEnabled = enabled; }
bool UIView::AreAnimationsEnabled() { return g_AnimationsEnabled; }
