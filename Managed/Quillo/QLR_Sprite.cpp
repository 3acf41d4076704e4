/*
 * Registers the sprite record as a serializable managed class, with its name, hash and character
 * code reachable by field name.
 */
#include "Managed/Quillo/QLR_Sprite.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_Sprite, QLR_TextElement, "Quillo", "QLR_Sprite", kTorvicSerializableClass)
{
    Field("name", &QLR_Sprite::name);
    Field("hashCode", &QLR_Sprite::hashCode);
    Field("unicode", &QLR_Sprite::unicode);
    Constructor<&QLR_Sprite::Construct>();
}
} // namespace Managed::Quillo
