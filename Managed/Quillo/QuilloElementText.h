#pragma once
// The string of the `character` codes of `count` laid-out elements from `first` on, which word and
// link records give as their text. An element outside the array raises
// System.IndexOutOfRangeException.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_TextInfo;

TorvicString* QuilloElementText(QLR_TextInfo* textInfo, int32_t first, int32_t count);
} // namespace Managed::Quillo
