#pragma once
// VorunEngine.GUISettings: a skin's text-editing preferences (click selection, caret colour and
// blink, selection colour). Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct GUISettings : System::Object
{
    bool doubleClickSelectsWord;
    bool tripleClickSelectsLine;
    Color cursorColor;
    // Negative: the platform's period.
    float cursorFlashSpeed;
    Color selectionColor;

    static GUISettings* New();
    void Construct();
    bool get_doubleClickSelectsWord() { return doubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() { return tripleClickSelectsLine; }
    Color get_cursorColor() { return cursorColor; }
    // The field when 0 or more, else the platform's period.
    float get_cursorFlashSpeed();
    Color get_selectionColor() { return selectionColor; }

    static float Internal_GetCursorFlashSpeed();
};
} // namespace Managed::VorunEngine
