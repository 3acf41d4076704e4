#pragma once
// VorunEngine.UI.HorizontalLayoutGroup: the linear group whose main axis is the width (axis 0). Main thread.
#include "Managed/UI/UILinearLayoutGroup.h"

namespace Managed::VorunEngine::UI
{
struct HorizontalLayoutGroup : LinearLayoutGroupOn<false>
{
};
} // namespace Managed::VorunEngine::UI
