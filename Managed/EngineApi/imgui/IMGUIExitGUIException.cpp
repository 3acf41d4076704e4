/*
 * Registers ExitGUIException with the runtime as a sealed, serialisable managed class that adds no
 * members of its own to System::Exception.
 */
#include "Managed/EngineApi/imgui/IMGUIExitGUIException.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kIMGUIAssembly, ExitGUIException, System::Exception, "VorunEngine", "ExitGUIException",
             kIMGUIClass | kTorvicTypeSealed | kTorvicTypeSerializable)
{
}
} // namespace Managed::VorunEngine
