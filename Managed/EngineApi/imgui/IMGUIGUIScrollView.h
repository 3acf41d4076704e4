#pragma once
// The scroll view's record between passes, and VorunEngine.GUIClip, the scripts' way onto the
// display's clip stack. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct ScrollViewState : System::Object
{
    Rect position;
    // The content's origin with the view's size.
    Rect visibleRect;
    Rect viewRect;
    Vector2 scrollPosition;
    // The end of the view changed scrollPosition; the next begin takes it over.
    bool apply;

    void Construct() {}
};

struct GUIClip : System::Object
{
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
    static void INTERNAL_CALL_Internal_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                            bool resetOffset);
    static void Internal_Pop();
};
} // namespace Managed::VorunEngine
