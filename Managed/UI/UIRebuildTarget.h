#pragma once
// VorunEngine.UI.IRebuildTarget, what the canvas rebuild registry queues, and the stages it runs
// the queued elements through.
#include "Managed/EngineApi/core/CoreModuleTransform.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
// Three layout stages, then two graphic ones.
enum class RebuildStage : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
};

struct IRebuildTarget : System::Object
{
    void Rebuild(RebuildStage stage);
    // Sorts parents before children and is the context of a logged exception.
    Transform* get_transform();
    void OnLayoutRebuilt();
    void OnGraphicRebuilt();
    bool IsDestroyed();
};
} // namespace Managed::VorunEngine::UI
