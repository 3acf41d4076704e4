#include "Managed/Quillo/QLR_ObjectPool.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
namespace
{
using Definition = QLR_ObjectPool<TorvicGenericParameter<0>*>;
constexpr uint16_t kGetter = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace

TORVIC_CLASS(kQuilloAssembly, Definition, VorunEngine::UI::InstancePool_1, "Quillo", "QLR_ObjectPool`1", kQuilloClass)
{
    SetGenericDefinition();
    Constructor<&Definition::Construct>();
    Method<&Definition::get_countAll>("get_countAll", kGetter);
    Method<&Definition::get_countActive>("get_countActive", kGetter);
    Method<&Definition::get_countInactive>("get_countInactive", kGetter);
}
} // namespace Managed::Quillo
