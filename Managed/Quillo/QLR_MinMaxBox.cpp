/*
 * Defines the box's constructor and registers the type with its two corners.
 */
#include "Managed/Quillo/QLR_MinMaxBox.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
// The corners are not compared or swapped, so low {5, 5} with high {1, 1} stays inverted.
void QLR_MinMaxBox::Construct(VorunEngine::Vector2 low, VorunEngine::Vector2 high)
{
    min = low;
    max = high;
}

TORVIC_CLASS(kQuilloAssembly, QLR_MinMaxBox, System::ValueType, "Quillo", "QLR_MinMaxBox", kQuilloValueType)
{
    Field("min", &QLR_MinMaxBox::min);
    Field("max", &QLR_MinMaxBox::max);
    Constructor<&QLR_MinMaxBox::Construct>();
}
} // namespace Managed::Quillo
