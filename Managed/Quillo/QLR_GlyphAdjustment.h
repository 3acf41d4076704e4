#pragma once
// Quillo.QLR_GlyphAdjustment: the placement and advance changes kerning applies to one glyph, as an
// OpenType value record. yAdvance is kept in the data and read by nothing.
namespace Managed::Quillo
{
struct QLR_GlyphAdjustment
{
    float xPlacement;
    float yPlacement;
    float xAdvance;
    float yAdvance;

    static QLR_GlyphAdjustment op_Addition(QLR_GlyphAdjustment a, QLR_GlyphAdjustment b);
};
} // namespace Managed::Quillo
