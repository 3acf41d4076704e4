#include "Managed/Quillo/QLR_ColorGradient.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_ColorGradient, VorunEngine::ScriptableObject, "Quillo", "QLR_ColorGradient",
             kQuilloClass)
{
    Constructor<&QLR_ColorGradient::Construct>();
}
} // namespace Managed::Quillo
