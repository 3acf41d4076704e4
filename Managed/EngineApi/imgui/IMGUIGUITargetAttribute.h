#pragma once
// VorunEngine.GUITargetAttribute: on an OnGUI method, the bit mask of the displays the behaviour
// draws its GUI on. The engine asks for it once per behaviour class. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUITargetAttribute : System::Attribute
{
    int32_t targetDisplayMask;

    // The mask of the first attribute of exactly this type on the instance method methodName of
    // type (public or not, inherited attributes included); -1 without method or attribute.
    static int32_t GetGUITargetAttrValue(System::Type* type, TorvicString* methodName);
};
} // namespace Managed::VorunEngine
