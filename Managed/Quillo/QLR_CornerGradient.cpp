/*
 * Describes the colour struct to the managed runtime as the value type Quillo.QLR_CornerGradient,
 * with its four fields and both constructors.
 */
#include "Managed/Quillo/QLR_CornerGradient.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
using Color = VorunEngine::Color;

TORVIC_CLASS(kQuilloAssembly, QLR_CornerGradient, System::ValueType, "Quillo", "QLR_CornerGradient", kQuilloValueType)
{
    Field("topLeft", &QLR_CornerGradient::topLeft);
    Field("topRight", &QLR_CornerGradient::topRight);
    Field("bottomLeft", &QLR_CornerGradient::bottomLeft);
    Field("bottomRight", &QLR_CornerGradient::bottomRight);
    // Construct is overloaded, so the cast picks which version each entry registers; a bare
    // &Construct would be ambiguous.
    Constructor<static_cast<void (QLR_CornerGradient::*)(Color)>(&QLR_CornerGradient::Construct)>();
    Constructor<static_cast<void (QLR_CornerGradient::*)(Color, Color, Color, Color)>(
        &QLR_CornerGradient::Construct)>();
}
} // namespace Managed::Quillo
