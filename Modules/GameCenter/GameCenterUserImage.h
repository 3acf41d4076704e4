#pragma once
// The local player's image as the engine sees it: a Texture2D handed to scripts through its
// managed wrapper. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

namespace GameCenter
{
// The placeholder: a new 76 x 76 ARGB32 texture without mips, its pixels left as initialised;
// its managed wrapper (null when the script manager maps no class to Texture2D).
ScriptingObjectPtr CreateBlankUserImage();
} // namespace GameCenter
