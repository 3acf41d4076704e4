/*
 * Describes the rebuild stage enum and the rebuild target interface to the Torvic runtime, so that
 * implementing classes can be queued and called through it.
 */
#include "Managed/UI/UIRebuildTarget.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
TORVIC_CLASS(kUIAssembly, RebuildStage, System::Enum, "VorunEngine.UI", "RebuildStage", kUIClass | kTorvicTypeSealed)
{
    // The names are paired with the C++ enumerators, so the numbers 0 to 4 come from the header
    // alone.
    Value("BeforeLayout", RebuildStage::BeforeLayout);
    Value("Layout", RebuildStage::Layout);
    Value("AfterLayout", RebuildStage::AfterLayout);
    Value("BeforeRender", RebuildStage::BeforeRender);
    Value("LateBeforeRender", RebuildStage::LateBeforeRender);
}

TORVIC_CLASS(kUIAssembly, IRebuildTarget, void, "VorunEngine.UI", "IRebuildTarget",
             kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract)
{
    // Abstract entries carry no body; ScrollRect, for one, registers a virtual Rebuild of its own.
    Abstract<&IRebuildTarget::Rebuild>("Rebuild");
    Abstract<&IRebuildTarget::get_transform>("get_transform");
    Abstract<&IRebuildTarget::OnLayoutRebuilt>("OnLayoutRebuilt");
    Abstract<&IRebuildTarget::OnGraphicRebuilt>("OnGraphicRebuilt");
    Abstract<&IRebuildTarget::IsDestroyed>("IsDestroyed");
}
} // namespace Managed::VorunEngine::UI
