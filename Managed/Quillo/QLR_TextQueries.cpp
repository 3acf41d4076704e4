#include "Managed/Quillo/QLR_TextQueries.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
int32_t QLR_TextQueries::HashCode(TorvicString* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    uint32_t hash = 0;
    for (int32_t i = 0; i < text->length; ++i)
        hash = (hash * 33u) ^ text->chars[i];
    return static_cast<int32_t>(hash);
}

TORVIC_CLASS(kQuilloAssembly, QLR_TextQueries, System::Object, "Quillo", "QLR_TextQueries", kQuilloStaticClass)
{
    Method<&QLR_TextQueries::HashCode>("HashCode");
}
} // namespace Managed::Quillo
