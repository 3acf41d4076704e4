/*
 * Converts an older alignment number into the current flag form, one bit for the vertical and one
 * for the horizontal value.
 */
#include "Managed/Quillo/QLR_Compatibility.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
int32_t QLR_Compatibility::ConvertLegacyAlignment(int32_t value)
{
    if (value < 1 || value > 23)
        return 257;
    // For example 5 gives 512 + 2 = 514, and 23 gives 8192 + 8 = 8200.
    return (256 << (value / 4)) + (1 << (value % 4));
}

TORVIC_CLASS(kQuilloAssembly, QLR_Compatibility, System::Object, "Quillo", "QLR_Compatibility", kQuilloStaticClass)
{
    Method<&QLR_Compatibility::ConvertLegacyAlignment>("ConvertLegacyAlignment");
}
} // namespace Managed::Quillo
