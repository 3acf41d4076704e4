/*
 * Holds the parts of the tween driver that do not depend on the record type. CancelTween passes
 * the routine field by reference, so StopHostedTween clears the driver's own field.
 */
#include "Managed/UI/UICoroutineTweenDriver.h"

#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
void CoroutineTweenDriver_1::ReportMissingHost()
{
    static constexpr char kText[] = "A tween was begun on a driver without a live host; nothing runs.";
    // Made on the first call and reused after that; sizeof counts the terminating zero, hence the
    // minus 1.
    static System::Object* const s_Message =
        reinterpret_cast<System::Object*>(torvic_string_new_utf8(kText, sizeof(kText) - 1));
    Debug::LogWarning(s_Message);
}

void StopHostedTween(MonoBehaviour* host, System::Collections::IEnumerator*& running)
{
    if (running == nullptr)
        return;
    if (host == nullptr)
        TorvicRaiseNullReference();
    // A tween that runs to its end does not clear this reference, so the routine stopped here may
    // already have finished.
    host->StopCoroutine(running);
    running = nullptr;
}

void CoroutineTweenDriver_1::CancelTween() { StopHostedTween(host, routine); }

void CoroutineTweenDriverTweenRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

TORVIC_CLASS(kUIAssembly, CoroutineTweenDriver_1, System::Object, "VorunEngine.UI", "CoroutineTweenDriver`1", kUIClass)
{
    DescribeCoroutineTweenDriver(*this);
}

// The base of every instance's routine: Reset is the same for all of them.
TORVIC_CLASS(kUIAssembly, CoroutineTweenDriverTweenRoutine, System::Object, "", "TweenRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeAbstract)
{
    NestedIn<CoroutineTweenDriver_1>();
    Virtual<&CoroutineTweenDriverTweenRoutine::Reset>("Reset");
}
} // namespace Managed::VorunEngine::UI
