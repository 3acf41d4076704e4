/*
 * Registers ComponentUtility with the runtime as an abstract, sealed class, without describing any
 * members.
 */
#include "Managed/UI/UIComponentUtility.h"

#include "Managed/UI/UIAssembly.h"

namespace Managed
{
TORVIC_CLASS(VorunEngine::UI::kUIAssembly, ComponentUtility, System::Object, "", "ComponentUtility",
             VorunEngine::UI::kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
}
} // namespace Managed
