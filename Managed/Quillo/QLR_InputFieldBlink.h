#pragma once
// The input field's caret blink, one step per frame as a coroutine of the field: the first step
// shows the caret; each later one follows the blink phase, asking for a caret rebuild on a change
// without a selection, and finishes once the rate is 0 or less. Main thread.
#include "Managed/Quillo/QLR_InputField.h"

namespace Managed::Quillo
{
struct QLR_InputFieldBlinkRoutine : System::Object
{
    QLR_InputField* field;
    // 0 not started, 1 blinking, -1 finished.
    int32_t state;

    static QLR_InputFieldBlinkRoutine* New(QLR_InputField* owner);
    // Whether the caret shows at the unscaled time: the first half of each 1 / rate period since
    // the origin.
    static bool PhaseShown(float rate, float origin, float now);
    bool MoveNext();
    System::Object* get_Current() { return nullptr; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};
} // namespace Managed::Quillo
