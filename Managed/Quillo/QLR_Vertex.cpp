/*
 * Registers the vertex as a value type with the scripting runtime, tying each field name to its
 * member of the C++ struct.
 */
#include "Managed/Quillo/QLR_Vertex.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_Vertex, System::ValueType, "Quillo", "QLR_Vertex", kQuilloValueType)
{
    Field("position", &QLR_Vertex::position);
    Field("uv", &QLR_Vertex::uv);
    Field("uv2", &QLR_Vertex::uv2);
    Field("color", &QLR_Vertex::color);
}
} // namespace Managed::Quillo
