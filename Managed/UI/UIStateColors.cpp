/*
 * Supplies the default palette of StateColors, compares two palettes and registers the struct with
 * the Torvic runtime as a sealed, serializable value type. The boxed Equals unwraps its argument
 * and hands over to op_Equality, which the typed comparisons in the header use too, so the rule
 * for equality lives in one place. The registration at the end exposes fields and methods under
 * string names, so a new member needs an entry there as well as its declaration.
 */
#include "Managed/UI/UIStateColors.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
namespace
{
// Turns a byte level into a float colour with equal red, green and blue: 200 becomes 200/255,
// about 0.784. Alpha is opaque unless given.
Color Grey(uint8_t level, uint8_t alpha = 255) { return Color32::op_Implicit(Color32{level, level, level, alpha}); }
} // namespace

StateColors StateColors::get_Default()
{
    StateColors colors{};
    colors.m_NormalColor = Grey(255);
    colors.m_HighlightedColor = Grey(245);
    colors.m_PressedColor = Grey(200);
    // Same grey as the pressed state, but at about half opacity (128/255 = 0.502), which is what
    // tells the two apart.
    colors.m_DisabledColor = Grey(200, 128);
    colors.m_TintMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

bool StateColors::op_Equality(StateColors a, StateColors b)
{
    // Stops at the first difference. The floats are compared with ==, so a palette holding a NaN
    // multiplier or duration is not even equal to itself.
    return Color::op_Equality(a.m_NormalColor, b.m_NormalColor) &&
           Color::op_Equality(a.m_HighlightedColor, b.m_HighlightedColor) &&
           Color::op_Equality(a.m_PressedColor, b.m_PressedColor) &&
           Color::op_Equality(a.m_DisabledColor, b.m_DisabledColor) && a.m_TintMultiplier == b.m_TintMultiplier &&
           a.m_FadeDuration == b.m_FadeDuration;
}

bool StateColors::Equals(System::Object* other)
{
    // A null result means there is no StateColors to compare with, and the answer is then false
    // rather than an error.
    const StateColors* colors = UnboxedValue<StateColors>(other);
    return colors != nullptr && op_Equality(*this, *colors);
}

int32_t StateColors::GetHashCode() { return System::Collections::Generic::TorvicHashCode(*this); }

using StateColorsEqualsObject = bool (StateColors::*)(System::Object*);
using EqualsColors = bool (StateColors::*)(StateColors);

// The type is registered with sequential layout, so the order of the members in the struct matters
// and should not be changed casually.
TORVIC_CLASS(kUIAssembly, StateColors, System::ValueType, "VorunEngine.UI", "StateColors",
             kUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout | kTorvicTypeSerializable)
{
    FormerName(Field("m_NormalColor", &StateColors::m_NormalColor, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "normalColor");
    // The FormerName calls nest, so this one field carries two additional names,
    // "highlightedColor" and "m_SelectedColor".
    FormerName(FormerName(Field("m_HighlightedColor", &StateColors::m_HighlightedColor, kTorvicFieldPrivate)
                              .Attribute<SerializeField>(),
                          "highlightedColor"),
               "m_SelectedColor");
    FormerName(Field("m_PressedColor", &StateColors::m_PressedColor, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "pressedColor");
    FormerName(Field("m_DisabledColor", &StateColors::m_DisabledColor, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "disabledColor");
    // The only field registered without an additional name.
    Field("m_TintMultiplier", &StateColors::m_TintMultiplier, kTorvicFieldPrivate).Attribute<SerializeField>();
    FormerName(Field("m_FadeDuration", &StateColors::m_FadeDuration, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "fadeDuration");
    Method<&StateColors::get_Default>("get_Default");
    Method<&StateColors::get_normalColor>("get_normalColor");
    Method<&StateColors::set_normalColor>("set_normalColor");
    Method<&StateColors::get_highlightedColor>("get_highlightedColor");
    Method<&StateColors::set_highlightedColor>("set_highlightedColor");
    Method<&StateColors::get_pressedColor>("get_pressedColor");
    Method<&StateColors::set_pressedColor>("set_pressedColor");
    Method<&StateColors::get_disabledColor>("get_disabledColor");
    Method<&StateColors::set_disabledColor>("set_disabledColor");
    Method<&StateColors::get_tintMultiplier>("get_tintMultiplier");
    Method<&StateColors::set_tintMultiplier>("set_tintMultiplier");
    Method<&StateColors::get_fadeDuration>("get_fadeDuration");
    Method<&StateColors::set_fadeDuration>("set_fadeDuration");
    Method<&StateColors::op_Equality>("op_Equality");
    Method<&StateColors::op_Inequality>("op_Inequality");
    // Equals is overloaded, so the cast picks which one is meant. The overload taking an object is
    // registered as virtual, the typed one below as a plain method under the same name.
    Virtual<static_cast<StateColorsEqualsObject>(&StateColors::Equals)>("Equals");
    Method<static_cast<EqualsColors>(&StateColors::Equals)>("Equals");
    Virtual<&StateColors::GetHashCode>("GetHashCode");
}
} // namespace Managed::VorunEngine::UI
