#pragma once
// Quillo.QLR_KerningPair: a left and a right glyph by character code, with an adjustment record for
// each and the legacy advance change between them.
#include "Managed/Quillo/QLR_GlyphAdjustment.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_KerningPair : System::Object
{
    uint32_t m_FirstGlyph;
    QLR_GlyphAdjustment m_FirstGlyphAdjustments;
    uint32_t m_SecondGlyph;
    QLR_GlyphAdjustment m_SecondGlyphAdjustments;
    float xOffset;

    void Construct() {}
    void Construct(uint32_t first, uint32_t second, float offset);
    void Construct(uint32_t first, QLR_GlyphAdjustment firstAdjustments, uint32_t second,
                   QLR_GlyphAdjustment secondAdjustments);

    uint32_t get_firstGlyph() { return m_FirstGlyph; }
    void set_firstGlyph(uint32_t value) { m_FirstGlyph = value; }
    uint32_t get_secondGlyph() { return m_SecondGlyph; }
    void set_secondGlyph(uint32_t value) { m_SecondGlyph = value; }
    QLR_GlyphAdjustment get_firstGlyphAdjustments() { return m_FirstGlyphAdjustments; }
    QLR_GlyphAdjustment get_secondGlyphAdjustments() { return m_SecondGlyphAdjustments; }
    // xOffset into the left glyph's xAdvance; xOffset itself stays.
    void ApplyLegacyOffset();
};
} // namespace Managed::Quillo
