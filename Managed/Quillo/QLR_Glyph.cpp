/*
 * Copies a glyph into a new object and registers the class. The fields are not registered here
 * because QLR_Glyph declares none of its own; they are inherited from QLR_TextElement.
 */
#include "Managed/Quillo/QLR_Glyph.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"

namespace Managed::Quillo
{
QLR_Glyph* QLR_Glyph::Clone(QLR_Glyph* source)
{
    // Tested before the allocation, so a null source raises without creating a glyph.
    if (source == nullptr)
        TorvicRaiseNullReference();
    QLR_Glyph* copy = QuilloNew<QLR_Glyph>();
    copy->id = source->id;
    copy->x = source->x;
    copy->y = source->y;
    copy->width = source->width;
    copy->height = source->height;
    copy->xOffset = source->xOffset;
    copy->yOffset = source->yOffset;
    copy->xAdvance = source->xAdvance;
    copy->scale = source->scale;
    return copy;
}

TORVIC_CLASS(kQuilloAssembly, QLR_Glyph, QLR_TextElement, "Quillo", "QLR_Glyph", kTorvicSerializableClass)
{
    Constructor<&QLR_Glyph::Construct>();
    Method<&QLR_Glyph::Clone>("Clone");
}
} // namespace Managed::Quillo
