#pragma once
// The standard numeric format strings of the class library over std::to_chars: G (the default),
// F, E, N, D and X, each with an optional precision. Formatting never depends on a culture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Managed::System
{
// The text of a value, or nullopt when the format is not one of the standard ones or does not
// apply to the value's type (D and X take integers only). An empty format is G. Digits are
// rounded half away from zero; a value that rounds to zero prints without a sign.
// X prints the two's complement of a value byteWidth bytes wide.
std::optional<std::string> FormatInteger(int64_t value, int byteWidth, std::string_view format);
std::optional<std::string> FormatUnsigned(uint64_t value, std::string_view format);
// G's default precision is 7 for a single and 15 for a double.
std::optional<std::string> FormatFloating(double value, bool single, std::string_view format);
} // namespace Managed::System
