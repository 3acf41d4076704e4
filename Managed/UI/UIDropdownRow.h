#pragma once
// VorunEngine.UI.DropdownRow: the script on each row of an open dropdown list: its text, image,
// rectangle and toggle. Hovering a row selects it; a cancel on it closes the dropdown above it.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIText.h"
#include "Managed/UI/UIToggle.h"

namespace Managed::VorunEngine::UI
{
struct DropdownRow : MonoBehaviour
{
    Text* m_Text;
    Image* m_Image;
    RectTransform* m_RectTransform;
    Toggle* m_Toggle;

    Text* get_text() { return m_Text; }
    void set_text(Text* value) { m_Text = value; }
    Image* get_image() { return m_Image; }
    void set_image(Image* value) { m_Image = value; }
    RectTransform* get_rectTransform() { return m_RectTransform; }
    void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
    Toggle* get_toggle() { return m_Toggle; }
    void set_toggle(Toggle* value) { m_Toggle = value; }

    void HandlePointerEnter(UIEvents::PointerEventInfo* info);
    void HandleCancel(UIEvents::EventInfoBase* info);
};
} // namespace Managed::VorunEngine::UI
