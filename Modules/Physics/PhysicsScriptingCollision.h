#pragma once
// The managed argument of "OnCollisionEnter", "OnCollisionStay" and "OnCollisionExit": a new
// VorunEngine.Collision describing the other party of a contact report as the report's side byte
// sees it. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

struct Collision;

// Null when the physics assembly's Collision or ContactPoint class is missing or not laid out as
// the engine writes it.
ScriptingObjectPtr CreateScriptingCollision(const Collision& collision);
