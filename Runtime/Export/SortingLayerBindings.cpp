// The native side of the managed VorunEngine.SortingLayer: a layer's value from its unique id,
// through the tag manager. Main thread.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
int32_t GetLayerValueFromID(int32_t id)
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)) : 0;
}

const InternalCallDefinition kSortingLayerCalls[] = {
    {"VorunEngine.SortingLayer::GetLayerValueFromID", reinterpret_cast<const void*>(&GetLayerValueFromID)},
};
const InternalCallTable g_SortingLayerCalls(0, kSortingLayerCalls, std::size(kSortingLayerCalls));
} // namespace
