#pragma once
// VorunEngine.UI.AspectRatioFitter: keeps its rectangle at a width-to-height ratio, deriving one
// side from the other or fitting inside or covering the parent rectangle. It applies itself at
// once when something changes, and at the first frame update after it is enabled. Main thread.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UILayoutInterfaces.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct RectTransform;
}

namespace Managed::VorunEngine::UI
{
enum class AspectRatioMode : int32_t
{
    None = 0,
    HeightFromWidth = 1,
    WidthFromHeight = 2,
    FitInsideParent = 3,
    CoverParent = 4,
};

struct AspectRatioFitter : UIEvents::UIComponentBase
{
    AspectRatioMode m_RatioMode;
    float m_Ratio;
    RectTransform* m_Rect;
    bool m_UpdatePending;
    // The properties this component drives; the tracker does nothing in the player.
    DrivenRectTransformTracker m_DrivenTracker;

    void Construct();

    AspectRatioMode get_ratioMode() { return m_RatioMode; }
    void set_ratioMode(AspectRatioMode value);
    float get_ratio() { return m_Ratio; }
    void set_ratio(float value);
    RectTransform* get_rectTransform();

    void ApplyHorizontalLayout() {}
    void ApplyVerticalLayout() {}
    void MarkDirty() { ApplyRatio(); }

    void OnEnable() { m_UpdatePending = true; }
    void Update();
    void OnDisable();
    void OnRectTransformDimensionsChange() { ApplyRatio(); }

    // Internal steps, registered as private members.
    void ApplyRatio();
    // The parent's rectangle size; (0, 0) without a rectangle parent.
    Vector2 ParentSize();
    float SizeDeltaForSize(float size, int32_t axis);
};
} // namespace Managed::VorunEngine::UI
