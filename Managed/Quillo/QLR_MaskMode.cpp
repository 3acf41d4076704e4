/*
 * Registers the mask modes as a sealed Torvic enum, with each managed name bound to the C++
 * enumerator that supplies its number.
 */
#include "Managed/Quillo/QLR_MaskMode.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_MaskMode, System::Enum, "Quillo", "QLR_MaskMode", kQuilloClass | kTorvicTypeSealed)
{
    Value("Off", QLR_MaskMode::Off);
    Value("SecondaryKeyword", QLR_MaskMode::SecondaryKeyword);
    Value("PrimaryKeyword", QLR_MaskMode::PrimaryKeyword);
}
} // namespace Managed::Quillo
