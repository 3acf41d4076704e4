/*
 * Registers the yield instructions under their managed names, with YieldInstruction as the parent
 * of each wait; the waits differ in their class, and only WaitForSeconds carries data.
 */
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kCoreModuleAssembly, YieldInstruction, System::Object, "VorunEngine", "YieldInstruction",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Constructor<&YieldInstruction::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, WaitForSeconds, YieldInstruction, "VorunEngine", "WaitForSeconds",
             kCoreModuleClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    // A field placed ahead of this one would shift it away from where the scheduler reads the
    // delay.
    Field("seconds", &WaitForSeconds::seconds, kTorvicFieldPrivate);
    Constructor<&WaitForSeconds::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, WaitForFixedUpdate, YieldInstruction, "VorunEngine", "WaitForFixedUpdate",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&WaitForFixedUpdate::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, WaitForEndOfFrame, YieldInstruction, "VorunEngine", "WaitForEndOfFrame",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&WaitForEndOfFrame::Construct>();
}
} // namespace Managed::VorunEngine
