#pragma once
// VorunEngine.UI.DropdownOptionList: the serialized list of a dropdown's options.
#include "Managed/UI/UIDropdownOption.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
struct DropdownOptionList : System::Object
{
    using Options = System::Collections::Generic::List<DropdownOption*>;

    Options* m_Options;

    // Starts with an empty list.
    void Construct() { m_Options = Options::New(); }
    static DropdownOptionList* New();
    Options* get_options() { return m_Options; }
    void set_options(Options* value) { m_Options = value; }
};
} // namespace Managed::VorunEngine::UI
