/*
 * Registers the glyph description and its eight fields as a serializable class. Construct does
 * nothing, so whoever makes a description fills it in; unlike QLR_Glyph it has no scale, which
 * must come from elsewhere.
 */
#include "Managed/Quillo/QLR_GlyphDescription.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_GlyphDescription, System::Object, "Quillo", "QLR_GlyphDescription",
             kTorvicSerializableClass)
{
    Field("id", &QLR_GlyphDescription::id);
    Field("x", &QLR_GlyphDescription::x);
    Field("y", &QLR_GlyphDescription::y);
    Field("width", &QLR_GlyphDescription::width);
    Field("height", &QLR_GlyphDescription::height);
    Field("xOffset", &QLR_GlyphDescription::xOffset);
    Field("yOffset", &QLR_GlyphDescription::yOffset);
    Field("xAdvance", &QLR_GlyphDescription::xAdvance);
    Constructor<&QLR_GlyphDescription::Construct>();
}
} // namespace Managed::Quillo
