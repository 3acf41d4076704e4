#pragma once
// Whether a GUI event asks the focused text control to select all its text: the "SelectAll"
// command, validated or executed. Main thread.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"

namespace Managed::VorunEngine::UI
{
bool IsSelectAllCommand(Event* e);
} // namespace Managed::VorunEngine::UI
