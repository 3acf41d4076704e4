#pragma once
// One entry of a game object's component list. The class index is stored beside the pointer so
// lookups by class never touch the component.
#include "Runtime/BaseClasses/RuntimeType.h"

#include <cstdint>

namespace Vorun
{
class Component;
}

struct ComponentPair
{
    // Marks a pair whose component is missing.
    static constexpr int32_t kMissingTypeIndex = static_cast<int32_t>(0x80000000u);

    int32_t typeIndex = kMissingTypeIndex;
    Vorun::Component* component = nullptr;

    static ComponentPair FromComponent(Vorun::Component* component);
    // The class-or-derived test, by index only.
    bool IsOfType(const RuntimeType* type) const
    {
        return static_cast<uint32_t>(typeIndex) - type->runtimeTypeIndex < type->descendantCount;
    }
    void SetComponent(Vorun::Component* newComponent) { *this = FromComponent(newComponent); }
};
