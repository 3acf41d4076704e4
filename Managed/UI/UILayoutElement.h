#pragma once
// VorunEngine.UI.LayoutElement: the component with which an author overrides the sizes an object
// reports to layout, or takes it out of its parent's layout. Values of -1 report nothing. Every
// change marks the layout root dirty while the component is active. Main thread.
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UILayoutInterfaces.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct LayoutElement : UIEvents::UIComponentBase
{
    bool m_ExcludeFromLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;
    int32_t m_SizePriority;

    void Construct();

    bool get_excludeFromLayout() { return m_ExcludeFromLayout; }
    void set_excludeFromLayout(bool value);
    float get_minWidth() { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    int32_t get_sizePriority() { return m_SizePriority; }
    void set_sizePriority(int32_t value);

    void ComputeHorizontalSizes() {}
    void ComputeVerticalSizes() {}
    void MarkDirty();
    // Internal step, registered as a private member.
    void MarkRootDirty();

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged() { MarkDirty(); }
    void OnBeforeTransformParentChanged() { MarkDirty(); }
    void OnDidApplyAnimationProperties() { MarkDirty(); }
};
} // namespace Managed::VorunEngine::UI
