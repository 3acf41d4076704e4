#pragma once
// Quillo.QLR_Sprite: one sprite of a sprite asset: its rectangle on the sheet and placement as a
// text element, its name with the name's hash, and the character code that stands for it.
#include "Managed/Quillo/QLR_TextElement.h"

namespace Managed::Quillo
{
struct QLR_Sprite : QLR_TextElement
{
    TorvicString* name;
    int32_t hashCode;
    int32_t unicode;

    void Construct() { QLR_TextElement::Construct(); }
};
} // namespace Managed::Quillo
