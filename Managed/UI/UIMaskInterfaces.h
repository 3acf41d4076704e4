#pragma once
// VorunEngine.UI.IRectClippable, what a rectangle mask clips and culls, and VorunEngine.UI.IMaskTarget,
// what is told that the stencil masks above it changed. Main thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

namespace Managed::VorunEngine::UI
{
struct IRectClippable : System::Object
{
    GameObject* get_gameObject();
    void RecalculateClip();
    RectTransform* get_rectTransform();
    void CullByRect(Rect clipRect, bool validRect);
    void ApplyClipRect(Rect clipRect, bool validRect);
};

struct IMaskTarget : System::Object
{
    void RecalculateMask();
};
} // namespace Managed::VorunEngine::UI
