/*
 * Registers the pair of typeface references as a serializable value type; the record holds
 * references, so copying an entry shares its fonts.
 */
#include "Managed/Quillo/QLR_FontWeights.h"

#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_FontWeights, System::ValueType, "Quillo", "QLR_FontWeights",
             kQuilloValueType | kTorvicTypeSerializable)
{
    Field("regularTypeface", &QLR_FontWeights::regularTypeface);
    Field("italicTypeface", &QLR_FontWeights::italicTypeface);
}
} // namespace Managed::Quillo
