/*
 * Keeps a plain pointer to the engine view without owning it.
 */
#include "Classes/Touches/ShellEngineView.h"

namespace
{
UIView* g_EngineView = nullptr;
}

UIView* ShellEngineView() { return g_EngineView; }
void SetShellEngineView(UIView* view) { g_EngineView = view; }
