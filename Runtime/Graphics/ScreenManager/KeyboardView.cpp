/*
 * Keeps the one borrowed view pointer, null until a view is set.
 */
#include "Runtime/Graphics/ScreenManager/KeyboardView.h"

namespace
{
const KeyboardView* g_KeyboardView = nullptr;
}

void SetKeyboardView(const KeyboardView* view) { g_KeyboardView = view; }
const KeyboardView* GetKeyboardView() { return g_KeyboardView; }
