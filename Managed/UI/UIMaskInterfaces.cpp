/*
 * Registers the two mask interfaces with the class library, each method as an abstract slot
 * without a body, so an implementing class supplies the code. MaskQueries reaches those
 * implementations through TorvicCallVirtual with the same member pointers.
 */
#include "Managed/UI/UIMaskInterfaces.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr uint32_t kMaskInterface = kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract;
} // namespace

// An interface has no parent class, hence void in the base's place.
TORVIC_CLASS(kUIAssembly, IRectClippable, void, "VorunEngine.UI", "IRectClippable", kMaskInterface)
{
    Abstract<&IRectClippable::get_gameObject>("get_gameObject");
    Abstract<&IRectClippable::RecalculateClip>("RecalculateClip");
    Abstract<&IRectClippable::get_rectTransform>("get_rectTransform");
    Abstract<&IRectClippable::CullByRect>("CullByRect");
    Abstract<&IRectClippable::ApplyClipRect>("ApplyClipRect");
}

TORVIC_CLASS(kUIAssembly, IMaskTarget, void, "VorunEngine.UI", "IMaskTarget", kMaskInterface)
{
    Abstract<&IMaskTarget::RecalculateMask>("RecalculateMask");
}
} // namespace Managed::VorunEngine::UI
