/*
 * Registers a serializable class with only a constructor; with no fields, it has nothing to save.
 */
#include "Managed/Quillo/QLR_SpriteSheetMeta.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_SpriteSheetMeta, System::Object, "Quillo", "QLR_SpriteSheetMeta",
             kTorvicSerializableClass)
{
    Constructor<&QLR_SpriteSheetMeta::Construct>();
}
} // namespace Managed::Quillo
