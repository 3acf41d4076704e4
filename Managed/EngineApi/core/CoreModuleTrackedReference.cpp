#include "Managed/EngineApi/core/CoreModuleTrackedReference.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    if (x == nullptr)
        return y->trackedPtr == nullptr;
    if (y == nullptr)
        return x->trackedPtr == nullptr;
    return x->trackedPtr == y->trackedPtr;
}

bool TrackedReference::Equals(System::Object* o)
{
    const bool tracked =
        o != nullptr && torvic_class_is_subclass_of(o->klass, TorvicClassOf<TrackedReference>(), false);
    return op_Equality(tracked ? reinterpret_cast<TrackedReference*>(o) : nullptr, this);
}

int32_t TrackedReference::GetHashCode()
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(trackedPtr)));
}

TORVIC_CLASS(kCoreModuleAssembly, TrackedReference, System::Object, "VorunEngine", "TrackedReference",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("trackedPtr", &TrackedReference::trackedPtr, kTorvicFieldPrivate);
    Constructor<&TrackedReference::Construct>();
    Method<&TrackedReference::op_Equality>("op_Equality");
    Virtual<&TrackedReference::Equals>("Equals");
    Virtual<&TrackedReference::GetHashCode>("GetHashCode");
}
} // namespace Managed::VorunEngine
