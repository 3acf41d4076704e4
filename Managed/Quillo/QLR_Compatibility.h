#pragma once
// Quillo.QLR_Compatibility: reading values stored in the package's older numberings.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Compatibility : System::Object
{
    // Older alignments 1..23 number the horizontal value in the low two bits and the vertical one
    // above them; anything else is top left (257).
    static int32_t ConvertLegacyAlignment(int32_t value);
};
} // namespace Managed::Quillo
