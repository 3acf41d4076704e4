/*
 * Registers the caret side enum with the runtime. Values start at 1, so a zeroed field names
 * neither side.
 */
#include "Managed/Quillo/QLR_CaretSide.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_CaretSide, System::Enum, "Quillo", "QLR_CaretSide", kQuilloClass | kTorvicTypeSealed)
{
    Value("Left", QLR_CaretSide::Left);
    Value("Right", QLR_CaretSide::Right);
}
} // namespace Managed::Quillo
