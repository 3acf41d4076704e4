/*
 * Compares two floats within a fixed tolerance and registers the comparison and two extent fields
 * as a managed class.
 */
#include "Managed/Quillo/QLR_Math.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
bool QLR_Math::NearlyEqual(float a, float b)
{
    constexpr float kTolerance = 0.0001f;
    // NaN on either side fails, even against itself.
    return b - kTolerance < a && a < b + kTolerance;
}

TORVIC_CLASS(kQuilloAssembly, QLR_Math, System::Object, "Quillo", "QLR_Math", kQuilloStaticClass)
{
    StaticField("MaxExtent", &QLR_Math::MaxExtent);
    StaticField("MinExtent", &QLR_Math::MinExtent);
    Method<&QLR_Math::NearlyEqual>("NearlyEqual");
}
} // namespace Managed::Quillo
