/*
 * Gives each cloned transform its access, father and child list by walking the copy's chain and
 * translating the source's links.
 */
#include "Runtime/BaseClasses/Transform/Transform.h"

void Transform::RebuildClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sources,
                                        const int32_t* sourceToCopy, int32_t firstSlot)
{
    for (int32_t slot = firstSlot; slot != -1; slot = hierarchy.NextInChain(slot))
    {
        Transform& copy = *hierarchy.transforms[slot];
        copy.m_Access = TransformAccess{&hierarchy, uint32_t(slot)};
        const int32_t parentSlot = hierarchy.parentIndex[slot];
        copy.m_Father = parentSlot >= 0 ? hierarchy.transforms[parentSlot] : nullptr;
        // Child order follows the source: if a source child sits in slot 7 and sourceToCopy[7] is
        // 3, the copy in slot 3 takes its place.
        const dynamic_array<Transform*>& sourceChildren = sources[slot]->m_Children;
        copy.m_Children.resize_uninitialized(sourceChildren.size());
        for (size_t i = 0; i < sourceChildren.size(); ++i)
            copy.m_Children[i] = hierarchy.transforms[sourceToCopy[sourceChildren[i]->m_Access.index]];
    }
}
