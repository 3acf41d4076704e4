#pragma once
// The base of everything a coroutine can yield and the engine recognises by class, and the waits
// the coroutine scheduler resumes by their class.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
// Sequential layout without fields: marshalled to native code as nothing.
struct YieldInstruction : System::Object
{
    void Construct() {}
};

// Resumes after `seconds` of scaled game time; the scheduler reads the field (the first one)
// directly from the object.
struct WaitForSeconds : YieldInstruction
{
    float seconds;

    void Construct(float delay)
    {
        YieldInstruction::Construct();
        seconds = delay;
    }
};

// Resumes at the next fixed update.
struct WaitForFixedUpdate : YieldInstruction
{
    void Construct() { YieldInstruction::Construct(); }
};

// Resumes at the end of the frame, after rendering.
struct WaitForEndOfFrame : YieldInstruction
{
    void Construct() { YieldInstruction::Construct(); }
};
} // namespace Managed::VorunEngine
