/*
 * Describes the shared asset header to the managed runtime, with its three fields and constructor;
 * the type adds no behaviour of its own.
 */
#include "Managed/Quillo/QLR_Asset.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_Asset, VorunEngine::ScriptableObject, "Quillo", "QLR_Asset", kQuilloClass)
{
    Field("hashCode", &QLR_Asset::hashCode);
    Field("material", &QLR_Asset::material);
    Field("materialHashCode", &QLR_Asset::materialHashCode);
    Constructor<&QLR_Asset::Construct>();
}
} // namespace Managed::Quillo
