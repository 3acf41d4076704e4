/*
 * Keeps the bar's items, puts their custom views under the bar, and runs an item's action by
 * system kind.
 */
#include "Platform/UIKit/Views/UIToolbar.h"

void UIToolbar::SetItems(std::vector<UIBarButtonItem> items)
{
    m_Items = std::move(items);
    for (const UIBarButtonItem& item : m_Items)
        if (item.customView != nullptr)
            AddSubview(item.customView);
}

bool UIToolbar::TapItem(UIBarButtonSystemItem systemItem)
{
    // An item with an empty action is passed over, so a later one of the same kind can still run.
    for (const UIBarButtonItem& item : m_Items)
        if (item.systemItem == systemItem && item.action)
        {
            item.action();
            return true;
        }
    return false;
}
