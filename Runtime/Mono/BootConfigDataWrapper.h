#pragma once
// The managed handle of the engine's boot configuration: made through the core module's
// "BootConfigData"."WrapBootConfigData" when the script manager loads its assemblies, and kept
// by a strong GC handle until the script manager goes. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// A managed exception of the call is logged; the handle then stays null.
void WrapBootConfigDataForScripts();
void ReleaseBootConfigDataWrapper();
// Null before the wrap and after the release.
ScriptingObjectPtr GetBootConfigDataWrapper();
