#pragma once
// The loading indicator shown over the launch screen until the first frame: at most one exists,
// centred in the view it is shown in. Main thread.
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>

class ActivityIndicator : public UIView
{
  public:
    // Touches pass through it to the view below.
    explicit ActivityIndicator(int32_t style) : m_Style(style) { userInteractionEnabled = false; }
    ~ActivityIndicator() override;

    // Added to the parent as a subview and started.
    void Show(UIView* parent);
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }
    int32_t GetStyle() const { return m_Style; }
    UIView* GetParent() const { return m_Parent; }
    // Centred on the parent's bounds.
    void LayoutSubviews() override;

  private:
    int32_t m_Style;
    UIView* m_Parent = nullptr;
    bool m_Animating = false;
};

// A style of 0 or more shows an indicator of that style in the parent, unless one is shown.
void PresentLoadingIndicator(UIView* parent, int32_t style);
// Stops, removes and frees the indicator, when there is one.
void DismissLoadingIndicator();
// The indicator shown; null when there is none.
ActivityIndicator* CurrentLoadingIndicator();
