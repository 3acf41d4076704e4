/*
 * Adds two adjustments and registers the record as a serializable value type.
 */
#include "Managed/Quillo/QLR_GlyphAdjustment.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
// Sums each member on its own: {1, 0, -2, 0} + {0.5, 0, -1, 0} gives {1.5, 0, -3, 0}. The braces
// fill members by position, so their order must follow the struct's declaration.
QLR_GlyphAdjustment QLR_GlyphAdjustment::op_Addition(QLR_GlyphAdjustment a, QLR_GlyphAdjustment b)
{
    return {a.xPlacement + b.xPlacement, a.yPlacement + b.yPlacement, a.xAdvance + b.xAdvance, a.yAdvance + b.yAdvance};
}

TORVIC_CLASS(kQuilloAssembly, QLR_GlyphAdjustment, System::ValueType, "Quillo", "QLR_GlyphAdjustment",
             kQuilloValueType | kTorvicTypeSerializable)
{
    Field("xPlacement", &QLR_GlyphAdjustment::xPlacement);
    Field("yPlacement", &QLR_GlyphAdjustment::yPlacement);
    Field("xAdvance", &QLR_GlyphAdjustment::xAdvance);
    Field("yAdvance", &QLR_GlyphAdjustment::yAdvance);
    Method<&QLR_GlyphAdjustment::op_Addition>("op_Addition");
}
} // namespace Managed::Quillo
