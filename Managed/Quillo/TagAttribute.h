#pragma once
// Quillo.TagAttribute: one name of a tag with the span of its value in the text's tagChars.
// Record 0 of a tag is the tag's own name. Names and literal values are compared by hash only.
#include "Managed/Quillo/TagValueKind.h"

#include <cstdint>

namespace Managed::Quillo
{
struct TagAttribute
{
    int32_t nameHash;
    TagValueKind valueType;
    int32_t valueStartIndex;
    int32_t valueLength;
    int32_t valueHash;
};
} // namespace Managed::Quillo
