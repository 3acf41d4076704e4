/*
 * Registers the page record as a value type with its four fields; it has no constructor, so a
 * default value has zero in each of them.
 */
#include "Managed/Quillo/QLR_PageInfo.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_PageInfo, System::ValueType, "Quillo", "QLR_PageInfo", kQuilloValueType)
{
    Field("firstCharacterIndex", &QLR_PageInfo::firstCharacterIndex);
    Field("lastCharacterIndex", &QLR_PageInfo::lastCharacterIndex);
    Field("ascender", &QLR_PageInfo::ascender);
    Field("descender", &QLR_PageInfo::descender);
}
} // namespace Managed::Quillo
