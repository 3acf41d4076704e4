/*
 * Registers the open generic definition alone; the pooling is done by the header's template.
 */
#include "Managed/Quillo/QLR_ListPool.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_ListPool_1, System::Object, "Quillo", "QLR_ListPool`1", kQuilloStaticClass)
{
    SetGenericDefinition();
}
} // namespace Managed::Quillo
