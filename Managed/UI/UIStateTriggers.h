/*
 * Holds four managed string references, one per visual state, behind plain accessors. A setter
 * stores the reference as given: it does not compare it with the old one, reject null or tell
 * anyone of the change, so code that keeps a trigger elsewhere has to read it again.
 */
#pragma once
// VorunEngine.UI.StateTriggers: the animator trigger a selectable fires for each visual state.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::UI
{
struct StateTriggers : System::Object
{
    TorvicString* m_NormalTrigger;
    TorvicString* m_HighlightedTrigger;
    TorvicString* m_PressedTrigger;
    TorvicString* m_DisabledTrigger;

    // Each trigger named after its state.
    void Construct();
    TorvicString* get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(TorvicString* value) { m_NormalTrigger = value; }
    TorvicString* get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(TorvicString* value) { m_HighlightedTrigger = value; }
    TorvicString* get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(TorvicString* value) { m_PressedTrigger = value; }
    TorvicString* get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(TorvicString* value) { m_DisabledTrigger = value; }
};
} // namespace Managed::VorunEngine::UI
