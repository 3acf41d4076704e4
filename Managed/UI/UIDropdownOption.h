#pragma once
// VorunEngine.UI.DropdownOption: one entry of a dropdown, a text and an image, either may be null.
#include "Managed/EngineApi/core/CoreModuleSprites.h"

namespace Managed::VorunEngine::UI
{
struct DropdownOption : System::Object
{
    TorvicString* m_Text;
    Sprite* m_Image;

    void Construct() {}
    void ConstructWithText(TorvicString* text) { m_Text = text; }
    void ConstructWithImage(Sprite* image) { m_Image = image; }
    void ConstructWithBoth(TorvicString* text, Sprite* image)
    {
        m_Text = text;
        m_Image = image;
    }
    static DropdownOption* New(TorvicString* text, Sprite* image);
    TorvicString* get_text() { return m_Text; }
    void set_text(TorvicString* value) { m_Text = value; }
    Sprite* get_image() { return m_Image; }
    void set_image(Sprite* value) { m_Image = value; }
};
} // namespace Managed::VorunEngine::UI
