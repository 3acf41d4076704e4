/*
 * Formats a box as text for display and describes its two corners and its ToString to the managed
 * runtime.
 */
#include "Managed/Quillo/Extents.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloText.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"

#include <string>

namespace Managed::Quillo
{
TorvicString* Extents::ToString()
{
    // A number that cannot be formatted becomes an empty string, so the surrounding brackets and
    // commas remain.
    const auto number = [](float value) { return System::FormatFloating(value, true, "F2").value_or(""); };
    // A min of (0, -1.5) and a max of (10, 2.25) give "Min (0.00, -1.50)   Max (10.00, 2.25)".
    const std::string text =
        "Min (" + number(min.x) + ", " + number(min.y) + ")   Max (" + number(max.x) + ", " + number(max.y) + ")";
    return QuilloText(text.c_str());
}

TORVIC_CLASS(kQuilloAssembly, Extents, System::ValueType, "Quillo", "Extents", kQuilloValueType)
{
    Field("min", &Extents::min);
    Field("max", &Extents::max);
    Virtual<&Extents::ToString>("ToString");
}
} // namespace Managed::Quillo
