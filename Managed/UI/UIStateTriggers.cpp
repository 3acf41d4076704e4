/*
 * Gives a StateTriggers object its four default trigger names and registers the class with the
 * Torvic runtime. Construct is registered as the constructor, so an object created through it
 * starts with all four names filled in, and the setters can replace them afterwards.
 */
#include "Managed/UI/UIStateTriggers.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"

#include <cstring>

namespace Managed::VorunEngine::UI
{
namespace
{
// Makes a runtime string from a literal on each call. The length comes from strlen, so the name
// must be non-null and zero-terminated.
TorvicString* Named(const char* name) { return torvic_string_new_utf8(name, std::strlen(name)); }
} // namespace

void StateTriggers::Construct()
{
    m_NormalTrigger = Named("Normal");
    m_HighlightedTrigger = Named("Highlighted");
    m_PressedTrigger = Named("Pressed");
    m_DisabledTrigger = Named("Disabled");
}

// Registered as a serializable class deriving from System::Object, so unlike the StateColors value
// type it is handled by reference.
TORVIC_CLASS(kUIAssembly, StateTriggers, System::Object, "VorunEngine.UI", "StateTriggers",
             kUIClass | kTorvicTypeSerializable)
{
    FormerName(
        Field("m_NormalTrigger", &StateTriggers::m_NormalTrigger, kTorvicFieldPrivate).Attribute<SerializeField>(),
        "normalTrigger");
    // Carries two additional names, one wrapped around the other; the other three fields have one
    // each.
    FormerName(FormerName(Field("m_HighlightedTrigger", &StateTriggers::m_HighlightedTrigger, kTorvicFieldPrivate)
                              .Attribute<SerializeField>(),
                          "highlightedTrigger"),
               "m_SelectedTrigger");
    FormerName(
        Field("m_PressedTrigger", &StateTriggers::m_PressedTrigger, kTorvicFieldPrivate).Attribute<SerializeField>(),
        "pressedTrigger");
    FormerName(
        Field("m_DisabledTrigger", &StateTriggers::m_DisabledTrigger, kTorvicFieldPrivate).Attribute<SerializeField>(),
        "disabledTrigger");
    Constructor<&StateTriggers::Construct>();
    Method<&StateTriggers::get_normalTrigger>("get_normalTrigger");
    Method<&StateTriggers::set_normalTrigger>("set_normalTrigger");
    Method<&StateTriggers::get_highlightedTrigger>("get_highlightedTrigger");
    Method<&StateTriggers::set_highlightedTrigger>("set_highlightedTrigger");
    Method<&StateTriggers::get_pressedTrigger>("get_pressedTrigger");
    Method<&StateTriggers::set_pressedTrigger>("set_pressedTrigger");
    Method<&StateTriggers::get_disabledTrigger>("get_disabledTrigger");
    Method<&StateTriggers::set_disabledTrigger>("set_disabledTrigger");
}
} // namespace Managed::VorunEngine::UI
