/*
 * Keeps two registries of views, keyed by address with a weak lifetime token as value, and
 * converts view points to screen pixels. Registration rewrites a view's place in both maps, while
 * the two queries only look it up. The conversion does not consult the registries, so the view to
 * measure in is the caller's choice.
 */
#include "Classes/Touches/TouchViewProcessing.h"

#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include <map>
#include <memory>

namespace
{
// Each view with the lifetime it had when it was registered: a view destroyed while registered
// leaves an expired entry, which counts as absent and goes at the next registration.
using ViewSet = std::map<const UIView*, std::weak_ptr<const void>>;

ViewSet& IgnoredViews()
{
    static ViewSet s_Views;
    return s_Views;
}

ViewSet& EngineCoordinateViews()
{
    static ViewSet s_Views;
    return s_Views;
}

void DropDestroyedViews(ViewSet& views)
{
    std::erase_if(views, [](const ViewSet::value_type& entry) { return entry.second.expired(); });
}

bool Holds(const ViewSet& views, const UIView* view)
{
    const auto found = views.find(view);
    // An expired entry belongs to an earlier view at this address, so finding the key is not
    // enough.
    return found != views.end() && !found->second.expired();
}

float Scaled(double screen, double fraction, double extent)
{
    return extent > 0.0 ? static_cast<float>(screen * (fraction / extent)) : 0.0f;
}
} // namespace

void VorunSetViewTouchProcessing(UIView* view, int32_t mode)
{
    if (view == nullptr)
        return;
    // Erasing from both sets first keeps a view in at most one and removes a stale entry at a
    // reused address, which emplace would otherwise leave in place.
    IgnoredViews().erase(view);
    EngineCoordinateViews().erase(view);
    DropDestroyedViews(IgnoredViews());
    DropDestroyedViews(EngineCoordinateViews());
    if (mode == 1)
        EngineCoordinateViews().emplace(view, view->GetLifetime());
    else if (mode == 0)
        IgnoredViews().emplace(view, view->GetLifetime());
}

bool IsTouchIgnoredView(const UIView* view) { return Holds(IgnoredViews(), view); }
bool IsTouchEngineCoordinateView(const UIView* view) { return Holds(EngineCoordinateViews(), view); }

TouchVector VorunTouchPointToScreen(const CGPoint& point, const UIView* view)
{
    if (view == nullptr)
        return TouchVector();
    const ScreenManager& screen = GetScreenManager();
    const CGSize& size = view->GetBounds().size;
    const double width = screen.GetWidth();
    const double height = screen.GetHeight();
    // Subtracting from 1 turns the axis upwards: y = 25 in a height of 100 on a 600 pixel screen
    // gives 450.
    const float y = size.height > 0.0 ? static_cast<float>(height * (1.0 - point.y / size.height)) : 0.0f;
    return {Scaled(width, point.x, size.width), y};
}
