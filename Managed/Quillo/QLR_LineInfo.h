#pragma once
// Quillo.QLR_LineInfo: one laid-out line: its elements, metrics, available width, alignment and
// the box of its visible elements.
#include "Managed/Quillo/Extents.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_LineInfo
{
    int32_t characterCount;
    int32_t visibleCharacterCount;
    int32_t spaceCount;
    int32_t wordCount;
    int32_t firstCharacterIndex;
    int32_t firstVisibleCharacterIndex;
    int32_t lastCharacterIndex;
    int32_t lastVisibleCharacterIndex;
    float length;
    float lineHeight;
    float ascender;
    float baseline;
    float descender;
    float maxAdvance;
    float width;
    float marginLeft;
    int32_t alignment;
    Extents lineExtents;
};
} // namespace Managed::Quillo
