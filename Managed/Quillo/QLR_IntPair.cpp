/*
 * Registers the pair as a Torvic value type, with both of its fields and its two-argument
 * constructor.
 */
#include "Managed/Quillo/QLR_IntPair.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_IntPair, System::ValueType, "Quillo", "QLR_IntPair", kQuilloValueType)
{
    Field("first", &QLR_IntPair::first);
    Field("second", &QLR_IntPair::second);
    Constructor<&QLR_IntPair::Construct>();
}
} // namespace Managed::Quillo
