#pragma once
// The string helper through which the value types' text forms format.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct FormatUtility : System::Object
{
    // System.String::Format(System.String,System.Object[]) of the same arguments, unchanged.
    static TorvicString* Format(TorvicString* format, TorvicArrayOf<System::Object*>* args);
};
} // namespace Managed::VorunEngine
