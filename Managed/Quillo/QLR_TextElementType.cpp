/*
 * Registers the element type with the managed class system as a sealed enum, giving its values the
 * names and numbers of the C++ enumerators.
 */
#include "Managed/Quillo/QLR_TextElementType.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_TextElementType, System::Enum, "Quillo", "QLR_TextElementType",
             kQuilloClass | kTorvicTypeSealed)
{
    Value("Character", QLR_TextElementType::Character);
    Value("Sprite", QLR_TextElementType::Sprite);
}
} // namespace Managed::Quillo
