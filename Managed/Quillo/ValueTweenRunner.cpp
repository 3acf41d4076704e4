/*
 * Holds the parts of the value tween runner that do not depend on the record type: the warning for
 * a start without a host, the reset that throws, and the class descriptions of the generic
 * definition and the routines' base.
 */
#include "Managed/Quillo/ValueTweenRunner.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
void ValueTweenRunner_1::ReportMissingHost()
{
    static constexpr char kText[] = "A value tween was started without a coroutine container; nothing runs.";
    // Created on the first call and reused; the length leaves out the terminating zero.
    static System::Object* const s_Message =
        reinterpret_cast<System::Object*>(torvic_string_new_utf8(kText, sizeof(kText) - 1));
    VorunEngine::Debug::LogWarning(s_Message);
}

void ValueTweenRunnerTweenRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

TORVIC_CLASS(kQuilloAssembly, ValueTweenRunner_1, System::Object, "Quillo", "ValueTweenRunner`1", kTorvicTypeNotPublic)
{
    DescribeValueTweenRunner(*this);
}

// The base of every instance's routine.
TORVIC_CLASS(kQuilloAssembly, ValueTweenRunnerTweenRoutine, System::Object, "", "TweenRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeAbstract)
{
    NestedIn<ValueTweenRunner_1>();
    Virtual<&ValueTweenRunnerTweenRoutine::Reset>("Reset");
}
} // namespace Managed::Quillo
