#pragma once
// VorunEngine.UI.ContentSizeFitter: sets its rectangle's width and/or height to the min or
// preferred size the size sources on the same object report, in the apply half of the layout
// rebuild (horizontal first, so a fitted height sees the fitted width). Main thread.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UILayoutInterfaces.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct RectTransform;
}

namespace Managed::VorunEngine::UI
{
// Any value other than None and Minimum acts as Preferred.
enum class SizeFitMode : int32_t
{
    None = 0,
    Minimum = 1,
    Preferred = 2,
};

struct ContentSizeFitter : UIEvents::UIComponentBase
{
    SizeFitMode m_WidthFit;
    SizeFitMode m_HeightFit;
    RectTransform* m_Rect;
    // The properties this component drives; the tracker does nothing in the player.
    DrivenRectTransformTracker m_DrivenTracker;

    void Construct() { UIComponentBase::Construct(); }

    SizeFitMode get_widthFit() { return m_WidthFit; }
    void set_widthFit(SizeFitMode value);
    SizeFitMode get_heightFit() { return m_HeightFit; }
    void set_heightFit(SizeFitMode value);
    RectTransform* get_rectTransform();

    void ApplyHorizontalLayout()
    {
        m_DrivenTracker.Clear();
        FitAxis(0);
    }
    void ApplyVerticalLayout() { FitAxis(1); }
    void MarkDirty();

    void OnEnable() { MarkDirty(); }
    void OnDisable();
    void OnRectTransformDimensionsChange() { MarkDirty(); }

    // Internal step, registered as a private member.
    void FitAxis(int32_t axis);
};
} // namespace Managed::VorunEngine::UI
