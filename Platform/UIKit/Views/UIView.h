#pragma once
// Views of the application's window on this host: a tree of rectangles with bounds, a transform,
// a content scale, safe-area insets, a layout pass and the four touch callbacks. Points are
// converted between a view and its window through the frames' origins (the transforms are kept
// for the views that rotate their content, not applied to conversions). Hit-testing finds the
// deepest visible, interactive view whose bounds hold the point, so a view of zero size never
// receives a touch. Main thread.
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class UIGestureRecognizer;
class UITouch;
struct UIEvent;
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

struct UIEdgeInsets
{
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
};

inline constexpr uint64_t UIAccessibilityTraitAllowsDirectInteraction = 1u << 13;

class UIView
{
  public:
    explicit UIView(const CGRect& frame = CGRect());
    // Leaves its superview and lets its subviews go (they are not owned).
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // In the superview's coordinates; the bounds' size follows. A new size asks for a layout and
    // resizes the subviews that have flexible width or height by as much.
    const CGRect& GetFrame() const { return m_Frame; }
    void SetFrame(const CGRect& frame);
    // In the view's own coordinates; the frame's size follows, as with SetFrame.
    const CGRect& GetBounds() const { return m_Bounds; }
    void SetBounds(const CGRect& bounds);
    const CGAffineTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const CGAffineTransform& transform) { m_Transform = transform; }

    UIView* GetSuperview() const { return m_Superview; }
    const std::vector<UIView*>& GetSubviews() const { return m_Subviews; }
    // Moves the view from its old superview; added last, so on top.
    void AddSubview(UIView* view);
    void RemoveFromSuperview();

    // Borrowed; they watch the contacts in this view and the views under it.
    const std::vector<UIGestureRecognizer*>& GetGestureRecognizers() const { return m_GestureRecognizers; }
    void AddGestureRecognizer(UIGestureRecognizer* recognizer);
    void RemoveGestureRecognizer(UIGestureRecognizer* recognizer);

    // A new view that shows what this one shows, at its bounds' size, for the caller to place;
    // nothing of the picture is kept on this host, only the rectangle it covers.
    std::unique_ptr<UIView> SnapshotViewAfterScreenUpdates(bool afterScreenUpdates) const;

    CGPoint ConvertPointToWindow(const CGPoint& point) const;
    CGPoint ConvertPointFromWindow(const CGPoint& point) const;
    // The point in this view's coordinates: the topmost subview that takes it, else this view,
    // else null.
    virtual UIView* HitTest(const CGPoint& point);
    bool PointInside(const CGPoint& point) const { return CGRectContainsPoint(m_Bounds, point); }

    bool hidden = false;
    bool userInteractionEnabled = true;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    double contentScaleFactor = 1.0;
    // UIKit's autoresizing bits: 2 flexible width and 16 flexible height follow the superview's
    // size; the margin bits (1, 4, 8, 32) are kept, not applied.
    uint32_t autoresizingMask = 0;
    uint64_t accessibilityTraits = 0;

    const UIEdgeInsets& GetSafeAreaInsets() const { return m_SafeAreaInsets; }
    // New insets call SafeAreaInsetsDidChange.
    void SetSafeAreaInsets(const UIEdgeInsets& insets);
    virtual void SafeAreaInsetsDidChange() {}

    void SetNeedsLayout() { m_NeedsLayout = true; }
    bool NeedsLayout() const { return m_NeedsLayout; }
    // A pending layout runs LayoutSubviews, then the subviews' pending layouts.
    void LayoutIfNeeded();
    virtual void LayoutSubviews() {}

    // UIKit's view animations; on at start. Nothing is animated on this host: the flag is kept
    // for the code that turns it off around a rotation.
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();

    virtual void TouchesBegan(const UITouchSet&, const UIEvent&) {}
    virtual void TouchesMoved(const UITouchSet&, const UIEvent&) {}
    virtual void TouchesEnded(const UITouchSet&, const UIEvent&) {}
    virtual void TouchesCancelled(const UITouchSet&, const UIEvent&) {}

    // Expires when the view is destroyed: a record keyed by the view's address tells by it that
    // its view is gone, and a later view at the same address is not taken for it.
    std::weak_ptr<const void> GetLifetime() const { return m_Lifetime; }

  private:
    void Resize(const CGSize& size);
    CGRect m_Frame;
    CGRect m_Bounds;
    CGAffineTransform m_Transform;
    UIEdgeInsets m_SafeAreaInsets;
    UIView* m_Superview = nullptr;
    std::vector<UIView*> m_Subviews;
    std::vector<UIGestureRecognizer*> m_GestureRecognizers;
    bool m_NeedsLayout = true;
    std::shared_ptr<const void> m_Lifetime = std::make_shared<char>();
};
