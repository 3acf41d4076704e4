#pragma once
// A bar of items: a view wrapped as an item, or a system button (Done, Cancel) with its action.
// Tapping an item runs its action. Main thread.
#include "Platform/UIKit/Views/UIView.h"

#include <functional>
#include <string>
#include <vector>

enum UIBarButtonSystemItem : int32_t
{
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemCustomView = -1,
};

struct UIBarButtonItem
{
    UIBarButtonSystemItem systemItem = UIBarButtonSystemItemCustomView;
    UIView* customView = nullptr;
    std::function<void()> action;
};

class UIToolbar : public UIView
{
  public:
    explicit UIToolbar(const CGRect& frame) : UIView(frame) {}

    // Custom views become subviews of the bar.
    void SetItems(std::vector<UIBarButtonItem> items);
    const std::vector<UIBarButtonItem>& GetItems() const { return m_Items; }
    // Runs the action of the first item of that system kind; false when there is none.
    bool TapItem(UIBarButtonSystemItem systemItem);

  private:
    std::vector<UIBarButtonItem> m_Items;
};
