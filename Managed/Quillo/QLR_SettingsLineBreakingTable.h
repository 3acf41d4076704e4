#pragma once
// Quillo.QLR_Settings.LineBreakingTable: the two line-breaking character sets, each a dictionary
// from a UTF-16 code unit to itself.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_SettingsLineBreakingTable : System::Object
{
    using CharacterSet = System::Collections::Generic::Dictionary<int32_t, char16_t>;

    CharacterSet* leadingCharacters;
    CharacterSet* followingCharacters;

    void Construct() {}
};
} // namespace Managed::Quillo
