#pragma once
// VorunEngine.UI.VerticalLayoutGroup: the linear group whose main axis is the height (axis 1). Main thread.
#include "Managed/UI/UILinearLayoutGroup.h"

namespace Managed::VorunEngine::UI
{
struct VerticalLayoutGroup : LinearLayoutGroupOn<true>
{
};
} // namespace Managed::VorunEngine::UI
