#pragma once
// A managed string of a literal of the package's own (ASCII) text.
#include "Platform/Torvic/TorvicApi.h"

#include <cstring>

namespace Managed::Quillo
{
inline TorvicString* QuilloText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
} // namespace Managed::Quillo
