#pragma once
// Quillo.QLR_Dropdown.Option and Quillo.QLR_Dropdown.OptionList: the options of a rich-text
// dropdown, each a text and an image (either may be null), and their serialized list.
#include "Managed/EngineApi/core/CoreModuleSprites.h"

namespace Managed::Quillo
{
struct QLR_DropdownOption : System::Object
{
    TorvicString* m_Text;
    VorunEngine::Sprite* m_Image;

    void Construct() {}
    void ConstructWithText(TorvicString* text) { m_Text = text; }
    void ConstructWithImage(VorunEngine::Sprite* image) { m_Image = image; }
    void ConstructWithBoth(TorvicString* text, VorunEngine::Sprite* image)
    {
        m_Text = text;
        m_Image = image;
    }
    static QLR_DropdownOption* New(TorvicString* text, VorunEngine::Sprite* image);
    TorvicString* get_text() { return m_Text; }
    void set_text(TorvicString* value) { m_Text = value; }
    VorunEngine::Sprite* get_image() { return m_Image; }
    void set_image(VorunEngine::Sprite* value) { m_Image = value; }
};

// Created empty.
struct QLR_DropdownOptionList : System::Object
{
    using Options = System::Collections::Generic::List<QLR_DropdownOption*>;

    Options* m_Options;

    void Construct() { m_Options = Options::New(); }
    Options* get_options() { return m_Options; }
    void set_options(Options* value) { m_Options = value; }
};
} // namespace Managed::Quillo
