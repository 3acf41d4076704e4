#pragma once
// Quillo.QLR_InputSource: where a text's next input conversion takes its text from.
#include <cstdint>

namespace Managed::Quillo
{
enum class QLR_InputSource : int32_t
{
    SerializedText = 0,
    FormatBuffer = 1,
    CharBuffer = 2,
    TextProperty = 3,
};
} // namespace Managed::Quillo
