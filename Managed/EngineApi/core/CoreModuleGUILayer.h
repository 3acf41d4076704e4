#pragma once
// The camera-attached layer of screen-space GUI elements and the elements' base class. The mouse
// event sender asks the layer which element lies under the pointer. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::VorunEngine
{
struct GUIElement : Behaviour
{
};

struct GUILayer : Behaviour
{
    // The element under the screen position (z ignored), or null.
    GUIElement* HitTest(Vector3 screenPosition);
    static GUIElement* INTERNAL_CALL_HitTest(GUILayer* self, Vector3& screenPosition);
};
} // namespace Managed::VorunEngine
