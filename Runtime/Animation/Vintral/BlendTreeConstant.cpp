#include "Runtime/Animation/Vintral/BlendTreeConstant.h"

namespace vintral
{
void RenumberLeafClipIds(const OffsetPtr<BlendTreeConstant>* trees, uint32_t treeCount,
                         const LeafInfoConstant* leafInfos, uint32_t leafInfoCount)
{
    for (uint32_t t = 0; t < treeCount; ++t)
    {
        const BlendTreeConstant* tree = trees[t].Get();
        if (tree == nullptr)
            continue;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            const uint32_t oldId = node->m_ClipID;
            for (uint32_t e = 0; e < leafInfoCount; ++e)
            {
                const LeafInfoConstant& info = leafInfos[e];
                for (uint32_t k = 0; k < info.m_IDCount; ++k)
                    if (info.m_IDArray[k] == oldId)
                        node->m_ClipID = info.m_IndexOffset + k;
            }
        }
    }
}
} // namespace vintral
