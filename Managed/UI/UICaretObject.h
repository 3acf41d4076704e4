#pragma once
// The object an input field draws its caret and selection on: a hidden, unsaved child beside the
// field's text (same parent, first among its siblings so it draws first), on the field's layer,
// with a rectangle transform and a canvas renderer, and left out of layout. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

namespace Managed::VorunEngine::UI
{
// Named after the owner's object with " Caret" appended; the text's transform gives the parent.
GameObject* MakeCaretObject(Component* owner, Transform* text);
} // namespace Managed::VorunEngine::UI
