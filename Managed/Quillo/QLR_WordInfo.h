#pragma once
// Quillo.QLR_WordInfo: one word as a range of its owner's laid-out elements.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Text;

struct QLR_WordInfo
{
    QLR_Text* textComponent;
    int32_t firstCharacterIndex;
    int32_t lastCharacterIndex;
    int32_t characterCount;

    // The codes of the elements first to last, read from the owner's container.
    TorvicString* GetText();
};
} // namespace Managed::Quillo
