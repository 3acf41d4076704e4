/*
 * Registers the flags as a sealed enum with the scripting runtime, taking each value from the C++
 * enumerators so that the numbers are kept in one place, the header.
 */
#include "Managed/Quillo/QLR_VertexDataFlags.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_VertexDataFlags, System::Enum, "Quillo", "QLR_VertexDataFlags",
             kQuilloClass | kTorvicTypeSealed)
{
    Value("None", QLR_VertexDataFlags::None);
    Value("Positions", QLR_VertexDataFlags::Positions);
    Value("Uvs0", QLR_VertexDataFlags::Uvs0);
    Value("Uvs2", QLR_VertexDataFlags::Uvs2);
    Value("Colors", QLR_VertexDataFlags::Colors);
    Value("All", QLR_VertexDataFlags::All);
}
} // namespace Managed::Quillo
