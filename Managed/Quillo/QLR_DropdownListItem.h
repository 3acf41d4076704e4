#pragma once
// Quillo.QLR_Dropdown.ListItem: the script on each item of an open rich-text dropdown list: its
// label, image, rectangle and toggle. Hovering an item selects it; a cancel on it closes the
// dropdown above it. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIToggle.h"

namespace Managed::Quillo
{
struct QLR_Text;

struct QLR_DropdownListItem : VorunEngine::MonoBehaviour
{
    QLR_Text* m_Text;
    VorunEngine::UI::Image* m_Image;
    VorunEngine::RectTransform* m_RectTransform;
    VorunEngine::UI::Toggle* m_Toggle;

    QLR_Text* get_text() { return m_Text; }
    void set_text(QLR_Text* value) { m_Text = value; }
    VorunEngine::UI::Image* get_image() { return m_Image; }
    void set_image(VorunEngine::UI::Image* value) { m_Image = value; }
    VorunEngine::RectTransform* get_rectTransform() { return m_RectTransform; }
    void set_rectTransform(VorunEngine::RectTransform* value) { m_RectTransform = value; }
    VorunEngine::UI::Toggle* get_toggle() { return m_Toggle; }
    void set_toggle(VorunEngine::UI::Toggle* value) { m_Toggle = value; }

    void HandlePointerEnter(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandleCancel(VorunEngine::UIEvents::EventInfoBase* info);
};
} // namespace Managed::Quillo
