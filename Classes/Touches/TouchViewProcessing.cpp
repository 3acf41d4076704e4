#include "Classes/Touches/TouchViewProcessing.h"

#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include <set>

namespace
{
std::set<const UIView*>& IgnoredViews()
{
    static std::set<const UIView*> s_Views;
    return s_Views;
}

std::set<const UIView*>& EngineCoordinateViews()
{
    static std::set<const UIView*> s_Views;
    return s_Views;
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
    IgnoredViews().erase(view);
    EngineCoordinateViews().erase(view);
    if (mode == 1)
        EngineCoordinateViews().insert(view);
    else if (mode == 0)
        IgnoredViews().insert(view);
}

bool IsTouchIgnoredView(const UIView* view) { return IgnoredViews().count(view) != 0; }
bool IsTouchEngineCoordinateView(const UIView* view) { return EngineCoordinateViews().count(view) != 0; }

TouchVector VorunTouchPointToScreen(const CGPoint& point, const UIView* view)
{
    if (view == nullptr)
        return TouchVector();
    const ScreenManager& screen = GetScreenManager();
    const CGSize& size = view->GetBounds().size;
    const double width = screen.GetWidth();
    const double height = screen.GetHeight();
    const float y = size.height > 0.0 ? static_cast<float>(height * (1.0 - point.y / size.height)) : 0.0f;
    return {Scaled(width, point.x, size.width), y};
}
