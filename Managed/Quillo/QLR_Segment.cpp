/*
 * Registers the segment as a value type with its two end points and the constructor that sets
 * them.
 */
#include "Managed/Quillo/QLR_Segment.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_Segment, System::ValueType, "Quillo", "QLR_Segment", kQuilloValueType)
{
    Field("start", &QLR_Segment::start);
    Field("end", &QLR_Segment::end);
    Constructor<&QLR_Segment::Construct>();
}
} // namespace Managed::Quillo
