/*
 * Turns a width and height pair into labelled text through QuilloLabeledValues, width first, and
 * registers the pair with the managed runtime as a serializable value type whose ToString is
 * virtual.
 */
#include "Managed/Quillo/QLR_SpriteSheetSize.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloLabeledValues.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TorvicString* QLR_SpriteSheetSize::ToString() { return QuilloLabeledValues({{"w: ", w}, {"h: ", h}}); }

TORVIC_CLASS(kQuilloAssembly, QLR_SpriteSheetSize, System::ValueType, "Quillo", "QLR_SpriteSheetSize",
             kQuilloValueType | kTorvicTypeSerializable)
{
    Field("w", &QLR_SpriteSheetSize::w);
    Field("h", &QLR_SpriteSheetSize::h);
    Virtual<&QLR_SpriteSheetSize::ToString>("ToString");
}
} // namespace Managed::Quillo
