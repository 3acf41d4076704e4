/*
 * Starts and steps the coroutine that blinks the field's caret. StartBlink creates one routine
 * while the field is edited with a positive rate. Each later step derives the phase from the clock
 * instead of counting steps, so uneven frames do not make it drift. The result goes into the
 * field's m_CaretShown, which the caret build reads. m_BlinkRoutine marks a blink in progress:
 * StartBlink sets it, and MoveNext clears it when the rate ends the blink.
 */
#include "Managed/Quillo/QLR_InputFieldBlink.h"

#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cmath>

namespace Managed::Quillo
{
using VorunEngine::Time;

void QLR_InputField::StartBlink()
{
    if (!m_Editing)
        return;
    if (m_BlinkRate <= 0.0f)
    {
        m_CaretShown = true;
        return;
    }
    if (m_BlinkRoutine != nullptr)
        return;
    m_BlinkRoutine =
        StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(QLR_InputFieldBlinkRoutine::New(this)));
}

QLR_InputFieldBlinkRoutine* QLR_InputFieldBlinkRoutine::New(QLR_InputField* owner)
{
    auto* routine =
        reinterpret_cast<QLR_InputFieldBlinkRoutine*>(torvic_object_new(TorvicClassOf<QLR_InputFieldBlinkRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->field = owner;
    return routine;
}

// Needs a rate above 0, which MoveNext checks first. Rate 2 and origin 10 give a period of 0.5: at
// 10.6 the remainder 0.1 is below 0.25, so shown; at 10.3 it is 0.3, so hidden.
bool QLR_InputFieldBlinkRoutine::PhaseShown(float rate, float origin, float now)
{
    const float period = 1.0f / rate;
    return std::fmod(now - origin, period) < period * 0.5f;
}

bool QLR_InputFieldBlinkRoutine::MoveNext()
{
    if (state == 0)
    {
        field->m_CaretShown = true;
        state = 1;
        return true;
    }
    if (state != 1)
        return false;
    if (field->m_BlinkRate <= 0.0f)
    {
        // Cleared so that a later StartBlink passes its null check and can blink again.
        field->m_BlinkRoutine = nullptr;
        state = -1;
        return false;
    }
    const bool shown = PhaseShown(field->m_BlinkRate, field->m_BlinkOrigin, Time::get_unscaledTime());
    if (shown != field->m_CaretShown)
    {
        field->m_CaretShown = shown;
        // With a selection the mesh holds the highlight instead of the caret, so a phase change
        // needs no rebuild.
        if (!field->get_hasSelection())
            field->MarkCaretDirty();
    }
    return true;
}

void QLR_InputFieldBlinkRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldBlinkRoutine, System::Object, "", "BlinkRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<QLR_InputField>();
    Implements<System::Collections::Generic::IEnumerator_1>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("field", &QLR_InputFieldBlinkRoutine::field, kTorvicFieldPrivate);
    Field("state", &QLR_InputFieldBlinkRoutine::state, kTorvicFieldPrivate);
    Virtual<&QLR_InputFieldBlinkRoutine::MoveNext>("MoveNext");
    Virtual<&QLR_InputFieldBlinkRoutine::get_Current>("get_Current");
    Virtual<&QLR_InputFieldBlinkRoutine::Dispose>("Dispose");
    Virtual<&QLR_InputFieldBlinkRoutine::Reset>("Reset");
}
} // namespace Managed::Quillo
