#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kCoreModuleAssembly, YieldInstruction, System::Object, "VorunEngine", "YieldInstruction",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Constructor<&YieldInstruction::Construct>();
}
} // namespace Managed::VorunEngine
