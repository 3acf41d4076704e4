/*
 * Fills the four corner colours of a gradient asset through a chain of constructors. The form
 * without colours passes on the class default, the one-colour form repeats its colour four times,
 * and the four-colour form writes the fields. The class description at the end registers the
 * fields and all three constructors with the runtime.
 */
#include "Managed/Quillo/QLR_ColorGradient.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
void QLR_ColorGradient::StaticConstruct() { s_DefaultColor = Color{1.0f, 1.0f, 1.0f, 1.0f}; }

void QLR_ColorGradient::Construct()
{
    // The static constructor must have run before s_DefaultColor is read, or the corners would get
    // the field's empty initial value instead of white.
    torvic_class_init(TorvicClassOf<QLR_ColorGradient>());
    Construct(s_DefaultColor);
}

void QLR_ColorGradient::Construct(Color color) { Construct(color, color, color, color); }

void QLR_ColorGradient::Construct(Color topLeftColor, Color topRightColor, Color bottomLeftColor,
                                  Color bottomRightColor)
{
    ScriptableObject::Construct();
    topLeft = topLeftColor;
    topRight = topRightColor;
    bottomLeft = bottomLeftColor;
    bottomRight = bottomRightColor;
}

TORVIC_CLASS(kQuilloAssembly, QLR_ColorGradient, VorunEngine::ScriptableObject, "Quillo", "QLR_ColorGradient",
             kQuilloClass)
{
    Field("topLeft", &QLR_ColorGradient::topLeft);
    Field("topRight", &QLR_ColorGradient::topRight);
    Field("bottomLeft", &QLR_ColorGradient::bottomLeft);
    Field("bottomRight", &QLR_ColorGradient::bottomRight);
    StaticField("s_DefaultColor", &QLR_ColorGradient::s_DefaultColor, kTorvicFieldPrivate);
    StaticConstructor<&QLR_ColorGradient::StaticConstruct>();
    // Construct is overloaded, so each cast picks the form to register.
    Constructor<static_cast<void (QLR_ColorGradient::*)()>(&QLR_ColorGradient::Construct)>();
    Constructor<static_cast<void (QLR_ColorGradient::*)(VorunEngine::Color)>(&QLR_ColorGradient::Construct)>();
    Constructor<static_cast<void (QLR_ColorGradient::*)(VorunEngine::Color, VorunEngine::Color, VorunEngine::Color,
                                                        VorunEngine::Color)>(&QLR_ColorGradient::Construct)>();
}
} // namespace Managed::Quillo
