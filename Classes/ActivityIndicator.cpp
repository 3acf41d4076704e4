/*
 * Shows and removes a single loading indicator owned by g_Indicator. Presenting creates it and
 * lets Show() attach, start and lay it out; while it exists, further presents are ignored.
 * Dismissing takes it out of its parent before freeing it, so that the parent keeps no pointer to
 * a dead view.
 */
#include "Classes/ActivityIndicator.h"

#include "Platform/UIKit/Views/UIScreen.h"

#include <memory>

namespace
{
// The indicator's own size in points, as the platform draws it.
constexpr double kIndicatorSize = 20.0;

std::unique_ptr<ActivityIndicator> g_Indicator;
} // namespace

ActivityIndicator::~ActivityIndicator() = default;

void ActivityIndicator::Show(UIView* parent)
{
    m_Parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    m_Animating = true;
    SetNeedsLayout();
    LayoutIfNeeded();
}

void ActivityIndicator::LayoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    const CGSize& parent = m_Parent->GetBounds().size;
    // In a 320 x 480 parent the origin is 160 - 10 = 150 and 240 - 10 = 230.
    SetFrame(CGRectMake(parent.width / 2.0 - kIndicatorSize / 2.0, parent.height / 2.0 - kIndicatorSize / 2.0,
                        kIndicatorSize, kIndicatorSize));
}

void PresentLoadingIndicator(UIView* parent, int32_t style)
{
    if (style < 0 || g_Indicator != nullptr)
        return;
    g_Indicator = std::make_unique<ActivityIndicator>(style);
    g_Indicator->contentScaleFactor = UIScreen::MainScreen().scale;
    g_Indicator->Show(parent);
}

void DismissLoadingIndicator()
{
    if (g_Indicator == nullptr)
        return;
    g_Indicator->StopAnimating();
    g_Indicator->RemoveFromSuperview();
    g_Indicator.reset();
}

ActivityIndicator* CurrentLoadingIndicator() { return g_Indicator.get(); }
