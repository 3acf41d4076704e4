#pragma once
// Yield instructions the coroutine scheduler polls as nested enumerators: asked once a frame
// until their stillWaiting answers false.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct PolledYieldInstruction : System::Object
{
    void Construct() {}
    bool get_stillWaiting();
    System::Object* get_Current() { return nullptr; }
    bool MoveNext() { return TorvicCallVirtual<&PolledYieldInstruction::get_stillWaiting>(this); }
    void Reset() {}
};

// The end time is fixed when it is built, not when first yielded.
struct WaitForRealSeconds : PolledYieldInstruction
{
    float resumeAt;

    void Construct(float time);
    bool get_stillWaiting();
};
} // namespace Managed::VorunEngine
