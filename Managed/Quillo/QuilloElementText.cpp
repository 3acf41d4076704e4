/*
 * Copies a run of character records, one UTF-16 unit each, into a new string; a count of zero or
 * less gives an empty string.
 */
#include "Managed/Quillo/QuilloElementText.h"

#include "Managed/Quillo/QLR_TextInfo.h"

#include <vector>

namespace Managed::Quillo
{
TorvicString* QuilloElementText(QLR_TextInfo* textInfo, int32_t first, int32_t count)
{
    // Checked before the loop, so null raises even when count is 0.
    if (textInfo == nullptr)
        TorvicRaiseNullReference();
    std::vector<char16_t> codes;
    for (int32_t i = 0; i < count; ++i)
        codes.push_back(static_cast<char16_t>(TorvicArrayAt(textInfo->characterInfo, first + i).character));
    return torvic_string_new_utf16(codes.data(), static_cast<int32_t>(codes.size()));
}
} // namespace Managed::Quillo
