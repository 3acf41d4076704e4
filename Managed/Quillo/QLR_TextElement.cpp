/*
 * Registers the serializable element type with the Torvic runtime under the Quillo assembly,
 * binding each field's managed name to its C++ member, so a field added to the struct needs a
 * matching entry here.
 */
#include "Managed/Quillo/QLR_TextElement.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_TextElement, System::Object, "Quillo", "QLR_TextElement", kTorvicSerializableClass)
{
    Field("id", &QLR_TextElement::id);
    Field("x", &QLR_TextElement::x);
    Field("y", &QLR_TextElement::y);
    Field("width", &QLR_TextElement::width);
    Field("height", &QLR_TextElement::height);
    Field("xOffset", &QLR_TextElement::xOffset);
    Field("yOffset", &QLR_TextElement::yOffset);
    Field("xAdvance", &QLR_TextElement::xAdvance);
    Field("scale", &QLR_TextElement::scale);
    Constructor<&QLR_TextElement::Construct>();
}
} // namespace Managed::Quillo
