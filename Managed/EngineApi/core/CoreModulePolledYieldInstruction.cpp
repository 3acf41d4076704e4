#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"

namespace Managed::VorunEngine
{
void WaitForRealSeconds::Construct(float time)
{
    PolledYieldInstruction::Construct();
    resumeAt = Time::get_realtimeSinceStartup() + time;
}

bool WaitForRealSeconds::get_stillWaiting() { return Time::get_realtimeSinceStartup() < resumeAt; }

TORVIC_CLASS(kCoreModuleAssembly, PolledYieldInstruction, System::Object, "VorunEngine", "PolledYieldInstruction",
             kCoreModuleClass | kTorvicTypeAbstract)
{
    Implements<System::Collections::IEnumerator>();
    Constructor<&PolledYieldInstruction::Construct>();
    Abstract<&PolledYieldInstruction::get_stillWaiting>("get_stillWaiting", kCoreModuleAccessor);
    Virtual<&PolledYieldInstruction::get_Current>("get_Current");
    Virtual<&PolledYieldInstruction::MoveNext>("MoveNext");
    Virtual<&PolledYieldInstruction::Reset>("Reset");
}

TORVIC_CLASS(kCoreModuleAssembly, WaitForRealSeconds, PolledYieldInstruction, "VorunEngine", "WaitForRealSeconds",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("resumeAt", &WaitForRealSeconds::resumeAt, kTorvicFieldPrivate);
    Constructor<&WaitForRealSeconds::Construct>();
    Virtual<&WaitForRealSeconds::get_stillWaiting>("get_stillWaiting", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
