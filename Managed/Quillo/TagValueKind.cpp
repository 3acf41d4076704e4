/*
 * Registers the value-kind enum with the managed runtime as a sealed type.
 */
#include "Managed/Quillo/TagValueKind.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, TagValueKind, System::Enum, "Quillo", "TagValueKind", kQuilloClass | kTorvicTypeSealed)
{
    Value("Absent", TagValueKind::Absent);
    Value("Numeric", TagValueKind::Numeric);
    Value("Literal", TagValueKind::Literal);
    // This is 4, not 3, so the numbers are not consecutive.
    Value("HexColor", TagValueKind::HexColor);
}
} // namespace Managed::Quillo
