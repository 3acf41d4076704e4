/*
 * Registers a serializable class that has a constructor and no fields, so an instance carries no
 * data.
 */
#include "Managed/Quillo/QLR_SpriteSheetData.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_SpriteSheetData, System::Object, "Quillo", "QLR_SpriteSheetData",
             kTorvicSerializableClass)
{
    Constructor<&QLR_SpriteSheetData::Construct>();
}
} // namespace Managed::Quillo
