/*
 * Compares sprite states and registers the type with the runtime. The boxed Equals unwraps its
 * argument and hands over to the typed one, which compares sprite by sprite; both are registered
 * under the same name.
 */
#include "Managed/UI/UISpriteState.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"

namespace Managed::VorunEngine::UI
{
bool SpriteState::Equals(SpriteState other)
{
    // Uses the engine's equality rather than comparing pointers, so a state holding a destroyed
    // sprite equals one holding null there. The comparison stops at the first pair that differs.
    return VorunEngine::Object::op_Equality(m_HighlightedSprite, other.m_HighlightedSprite) &&
           VorunEngine::Object::op_Equality(m_PressedSprite, other.m_PressedSprite) &&
           VorunEngine::Object::op_Equality(m_DisabledSprite, other.m_DisabledSprite);
}

bool SpriteState::Equals(System::Object* other)
{
    // An argument that yields no SpriteState gives null here and compares unequal instead of being
    // read.
    const SpriteState* state = UnboxedValue<SpriteState>(other);
    return state != nullptr && Equals(*state);
}

using EqualsObject = bool (SpriteState::*)(System::Object*);
using EqualsState = bool (SpriteState::*)(SpriteState);

TORVIC_CLASS(kUIAssembly, SpriteState, System::ValueType, "VorunEngine.UI", "SpriteState",
             kUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout | kTorvicTypeSerializable)
{
    // This field carries two former names, so the calls are nested: the inner one returns the
    // field for the outer one to mark again.
    FormerName(FormerName(Field("m_HighlightedSprite", &SpriteState::m_HighlightedSprite, kTorvicFieldPrivate)
                              .Attribute<SerializeField>(),
                          "highlightedSprite"),
               "m_SelectedSprite");
    FormerName(Field("m_PressedSprite", &SpriteState::m_PressedSprite, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "pressedSprite");
    FormerName(
        Field("m_DisabledSprite", &SpriteState::m_DisabledSprite, kTorvicFieldPrivate).Attribute<SerializeField>(),
        "disabledSprite");
    Method<&SpriteState::get_highlightedSprite>("get_highlightedSprite");
    Method<&SpriteState::set_highlightedSprite>("set_highlightedSprite");
    Method<&SpriteState::get_pressedSprite>("get_pressedSprite");
    Method<&SpriteState::set_pressedSprite>("set_pressedSprite");
    Method<&SpriteState::get_disabledSprite>("get_disabledSprite");
    Method<&SpriteState::set_disabledSprite>("set_disabledSprite");
    // The cast picks the overload, as the bare name Equals is ambiguous. Only the boxed form is
    // registered as virtual.
    Virtual<static_cast<EqualsObject>(&SpriteState::Equals)>("Equals");
    Method<static_cast<EqualsState>(&SpriteState::Equals)>("Equals");
}
} // namespace Managed::VorunEngine::UI
