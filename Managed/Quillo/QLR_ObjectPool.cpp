#include "Managed/Quillo/QLR_ObjectPool.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
namespace
{
using ObjectPoolDefinition = QLR_ObjectPool<TorvicGenericParameter<0>*>;
// The special-name flag is the metadata mark that property accessors carry.
constexpr uint16_t kGetter = kTorvicMethodPublic | kTorvicMethodSpecialName;
} // namespace

TORVIC_CLASS(kQuilloAssembly, ObjectPoolDefinition, VorunEngine::UI::InstancePool_1, "Quillo", "QLR_ObjectPool`1",
             kQuilloClass)
{
    // Class() in the header inflates this class with one type argument.
    SetGenericDefinition();
    Constructor<&ObjectPoolDefinition::Construct>();
    Method<&ObjectPoolDefinition::get_countAll>("get_countAll", kGetter);
    Method<&ObjectPoolDefinition::get_countActive>("get_countActive", kGetter);
    Method<&ObjectPoolDefinition::get_countInactive>("get_countInactive", kGetter);
}
} // namespace Managed::Quillo
