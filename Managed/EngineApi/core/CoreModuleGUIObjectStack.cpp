/*
 * Registers the GUI's object stack with only its constructor, clearing the public flag so the
 * managed type is not public.
 */
#include "Managed/EngineApi/core/CoreModuleGUIObjectStack.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kCoreModuleAssembly, GUIObjectStack, System::Collections::Stack, "VorunEngine", "GUIObjectStack",
             kCoreModuleClass & ~kTorvicTypePublic)
{
    Constructor<&GUIObjectStack::Construct>();
}
} // namespace Managed::VorunEngine
