#pragma once
// The base of everything a coroutine can yield and the engine recognises by class.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
// Sequential layout without fields: marshalled to native code as nothing.
struct YieldInstruction : System::Object
{
    void Construct() {}
};
} // namespace Managed::VorunEngine
