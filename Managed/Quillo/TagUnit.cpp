/*
 * Registers the unit enum with the managed runtime as a sealed type, taking its numbers from the
 * native enum.
 */
#include "Managed/Quillo/TagUnit.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, TagUnit, System::Enum, "Quillo", "TagUnit", kQuilloClass | kTorvicTypeSealed)
{
    Value("Pixels", TagUnit::Pixels);
    Value("Ems", TagUnit::Ems);
    Value("Percent", TagUnit::Percent);
}
} // namespace Managed::Quillo
