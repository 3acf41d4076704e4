/*
 * Registers a serializable rectangle value type with the runtime and gives it a text form.
 */
#include "Managed/Quillo/QLR_SpriteSheetRect.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloLabeledValues.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TorvicString* QLR_SpriteSheetRect::ToString()
{
    // The text puts h before w, while the fields are registered as x, y, w, h, so a reader should
    // go by the labels.
    return QuilloLabeledValues({{"x: ", x}, {"y: ", y}, {"h: ", h}, {"w: ", w}});
}

TORVIC_CLASS(kQuilloAssembly, QLR_SpriteSheetRect, System::ValueType, "Quillo", "QLR_SpriteSheetRect",
             kQuilloValueType | kTorvicTypeSerializable)
{
    Field("x", &QLR_SpriteSheetRect::x);
    Field("y", &QLR_SpriteSheetRect::y);
    Field("w", &QLR_SpriteSheetRect::w);
    Field("h", &QLR_SpriteSheetRect::h);
    Virtual<&QLR_SpriteSheetRect::ToString>("ToString");
}
} // namespace Managed::Quillo
