#pragma once
// Quillo.QLR_Glyph: one glyph of a font asset; its id is the UTF-16 code it draws.
#include "Managed/Quillo/QLR_TextElement.h"

namespace Managed::Quillo
{
struct QLR_Glyph : QLR_TextElement
{
    void Construct() { QLR_TextElement::Construct(); }
    // A new glyph with all nine fields copied.
    static QLR_Glyph* Clone(QLR_Glyph* source);
};
} // namespace Managed::Quillo
