/*
 * Joins label and value pairs into one string: {"x: ", 1} and {"y: ", 2.5} give "x: 1.00 y: 2.50".
 */
#include "Managed/Quillo/QuilloLabeledValues.h"

#include "Managed/Quillo/QuilloText.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"

#include <string>

namespace Managed::Quillo
{
TorvicString* QuilloLabeledValues(std::initializer_list<std::pair<const char*, float>> values)
{
    std::string text;
    for (const auto& [label, value] : values)
    {
        if (!text.empty())
            text += ' ';
        text += label;
        // A value that cannot be formatted leaves its label standing alone.
        text += System::FormatFloating(value, true, "F2").value_or("");
    }
    return QuilloText(text.c_str());
}
} // namespace Managed::Quillo
