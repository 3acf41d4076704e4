/*
 * Packs two glyph codes into one integer, so that a pair can be looked up by a single number, and
 * registers the value type.
 */
#include "Managed/Quillo/QLR_KerningPairKey.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
void QLR_KerningPairKey::Construct(uint32_t first, uint32_t second)
{
    firstGlyph = first;
    secondGlyph = second;
    // The sum is unmasked, so (0x10041, 1) and (0x41, 2) both give 0x20041.
    key = static_cast<int32_t>(first + (second << 16u));
}

TORVIC_CLASS(kQuilloAssembly, QLR_KerningPairKey, System::ValueType, "Quillo", "QLR_KerningPairKey", kQuilloValueType)
{
    Field("firstGlyph", &QLR_KerningPairKey::firstGlyph);
    Field("secondGlyph", &QLR_KerningPairKey::secondGlyph);
    Field("key", &QLR_KerningPairKey::key);
    Constructor<&QLR_KerningPairKey::Construct>();
}
} // namespace Managed::Quillo
