#pragma once
// Keeps one rectangle transform placed exactly as another: the caret objects of the input fields
// follow their text labels. Main thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

namespace Managed::VorunEngine::UI
{
// When any of local position, rotation, scale, the two anchors, anchored position, size delta or
// pivot of target differs from source, copies all eight from source in that order.
void MatchRectPlacement(RectTransform* target, RectTransform* source);
} // namespace Managed::VorunEngine::UI
