/*
 * Registers the layout roles as managed interfaces, so that components can be looked up and called
 * by role. LayoutRebuildPass calls size sources to compute and appliers to place, and the two
 * roles derived from ILayoutApplier decide who is called first and how far a change climbs.
 */
#include "Managed/UI/UILayoutInterfaces.h"

#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr uint32_t kLayoutInterface = kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract;
} // namespace

// The slots are abstract and the base is void, since an interface has no parent class.
TORVIC_CLASS(kUIAssembly, ILayoutSizeSource, void, "VorunEngine.UI", "ILayoutSizeSource", kLayoutInterface)
{
    Abstract<&ILayoutSizeSource::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Abstract<&ILayoutSizeSource::ComputeVerticalSizes>("ComputeVerticalSizes");
    Abstract<&ILayoutSizeSource::get_minWidth>("get_minWidth");
    Abstract<&ILayoutSizeSource::get_preferredWidth>("get_preferredWidth");
    Abstract<&ILayoutSizeSource::get_flexibleWidth>("get_flexibleWidth");
    Abstract<&ILayoutSizeSource::get_minHeight>("get_minHeight");
    Abstract<&ILayoutSizeSource::get_preferredHeight>("get_preferredHeight");
    Abstract<&ILayoutSizeSource::get_flexibleHeight>("get_flexibleHeight");
    Abstract<&ILayoutSizeSource::get_sizePriority>("get_sizePriority");
}

TORVIC_CLASS(kUIAssembly, ILayoutApplier, void, "VorunEngine.UI", "ILayoutApplier", kLayoutInterface)
{
    Abstract<&ILayoutApplier::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Abstract<&ILayoutApplier::ApplyVerticalLayout>("ApplyVerticalLayout");
}

// Adds no methods of its own; its presence on a parent is what tells the search for the layout
// root to go on.
TORVIC_CLASS(kUIAssembly, ILayoutContainer, void, "VorunEngine.UI", "ILayoutContainer", kLayoutInterface)
{
    Implements<ILayoutApplier>();
}

// Also without methods: it marks the appliers that ApplyLayoutTopDown calls before the others on
// the same object.
TORVIC_CLASS(kUIAssembly, ISelfSizingLayout, void, "VorunEngine.UI", "ISelfSizingLayout", kLayoutInterface)
{
    Implements<ILayoutApplier>();
}

TORVIC_CLASS(kUIAssembly, ILayoutExclusion, void, "VorunEngine.UI", "ILayoutExclusion", kLayoutInterface)
{
    Abstract<&ILayoutExclusion::get_excludeFromLayout>("get_excludeFromLayout");
}
} // namespace Managed::VorunEngine::UI
