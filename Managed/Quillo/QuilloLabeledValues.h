#pragma once
// The text forms of the sprite-sheet records: each value after its label, in the package's one
// number format (two decimals).
#include "Platform/Torvic/TorvicString.h"

#include <initializer_list>
#include <utility>

namespace Managed::Quillo
{
TorvicString* QuilloLabeledValues(std::initializer_list<std::pair<const char*, float>> values);
} // namespace Managed::Quillo
