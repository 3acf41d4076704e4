/*
 * Registers the tag record with the managed runtime as a value type, tying each managed field name
 * to the native member that holds it.
 */
#include "Managed/Quillo/TagAttribute.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, TagAttribute, System::ValueType, "Quillo", "TagAttribute", kQuilloValueType)
{
    Field("nameHash", &TagAttribute::nameHash);
    Field("valueType", &TagAttribute::valueType);
    Field("valueStartIndex", &TagAttribute::valueStartIndex);
    Field("valueLength", &TagAttribute::valueLength);
    Field("valueHash", &TagAttribute::valueHash);
}
} // namespace Managed::Quillo
