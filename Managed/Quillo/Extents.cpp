#include "Managed/Quillo/Extents.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, Extents, System::ValueType, "Quillo", "Extents", kQuilloValueType)
{
    Field("min", &Extents::min);
    Field("max", &Extents::max);
}
} // namespace Managed::Quillo
