#pragma once
// Quillo.QLR_FontBuildSettings: how a font asset's atlas was made, kept in the asset data and read
// by nothing at run time.
#include "Platform/Torvic/TorvicString.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_FontBuildSettings
{
    TorvicString* sourceFontFile;
    int32_t pointSize;
    int32_t padding;
    int32_t atlasWidth;
    int32_t atlasHeight;
    int32_t characterSetMode;
    int32_t renderMode;
    int32_t fontStyle;
    float fontStyleModifier;
    int32_t packingMode;
    int32_t glyphCount;
    bool includeKerning;
};
} // namespace Managed::Quillo
