/*
 * Registers the two-corner record with the runtime as a Quillo value type, exposing both corners
 * and the constructor that sets them.
 */
#include "Managed/Quillo/QLR_MinMaxArea.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_MinMaxArea, System::ValueType, "Quillo", "QLR_MinMaxArea", kQuilloValueType)
{
    Field("min", &QLR_MinMaxArea::min);
    Field("max", &QLR_MinMaxArea::max);
    Constructor<&QLR_MinMaxArea::Construct>();
}
} // namespace Managed::Quillo
