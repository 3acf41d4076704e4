/*
 * Describes the input source to Torvic and holds the one forwarder that changes what the engine
 * returns. The C++ methods are not virtual themselves; the table below gives each a virtual slot
 * under its managed name. A call through the slot reaches a subclass's version, while a direct C++
 * call runs the forwarder.
 */
#include "Managed/UI/UIEvents/UIInputSource.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
Vector2 UIInputSource::get_mousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    // A position of (120, 45, 0) becomes (120, 45).
    return Vector2{position.x, position.y};
}

TORVIC_CLASS(UI::kUIAssembly, UIInputSource, UIComponentBase, "VorunEngine.UIEvents", "UIInputSource", UI::kUIClass)
{
    Constructor<&UIInputSource::Construct>();
    // From here on each entry makes one member replaceable. A forwarder added to the header needs
    // an entry as well, or scripts can neither find nor override it.
    Virtual<&UIInputSource::get_compositionString>("get_compositionString");
    Virtual<&UIInputSource::get_imeCompositionMode>("get_imeCompositionMode");
    Virtual<&UIInputSource::set_imeCompositionMode>("set_imeCompositionMode");
    Virtual<&UIInputSource::get_compositionCursorPos>("get_compositionCursorPos");
    Virtual<&UIInputSource::set_compositionCursorPos>("set_compositionCursorPos");
    Virtual<&UIInputSource::get_mousePresent>("get_mousePresent");
    Virtual<&UIInputSource::GetMouseButtonDown>("GetMouseButtonDown");
    Virtual<&UIInputSource::GetMouseButtonUp>("GetMouseButtonUp");
    Virtual<&UIInputSource::GetMouseButton>("GetMouseButton");
    Virtual<&UIInputSource::get_mousePosition>("get_mousePosition");
    Virtual<&UIInputSource::get_mouseScrollDelta>("get_mouseScrollDelta");
    Virtual<&UIInputSource::get_touchSupported>("get_touchSupported");
    Virtual<&UIInputSource::get_touchCount>("get_touchCount");
    Virtual<&UIInputSource::GetTouch>("GetTouch");
    Virtual<&UIInputSource::GetAxisRaw>("GetAxisRaw");
    Virtual<&UIInputSource::GetButtonDown>("GetButtonDown");
}
} // namespace Managed::VorunEngine::UIEvents
