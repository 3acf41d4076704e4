#pragma once
// Whether an input field hides the on-screen keyboard's own text box: only the platforms whose
// keyboards have one (codes 8, 11, 23 and 31) follow the field's setting; elsewhere there is no
// box to show. Main thread.
namespace Managed::VorunEngine::UI
{
bool NativeInputHidden(bool hideNativeInput);
} // namespace Managed::VorunEngine::UI
