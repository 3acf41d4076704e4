/*
 * Ranks every transform at or below a start transform by how well the hierarchy under it fits a
 * skeleton, and returns the best one. FindAvatarRoot lists the candidates parents first and scores
 * each in one of two ways: MatchBelow descends the skeleton and the transforms together, comparing
 * path hashes, while NameScore looks only at the names of direct children. Nothing is kept between
 * calls.
 */
#include "Runtime/Animation/Animator/AnimatorAvatarRoot.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstring>

namespace
{
uint32_t NameHash(const Transform& transform)
{
    const char* name = transform.GetName();
    return CRC32(name, std::strlen(name));
}

// A transform comes before its descendants, so fewer transforms can lie below a later entry than
// the list has left. The early stop in FindAvatarRoot depends on this order.
void CollectPreOrder(Transform& transform, dynamic_array<Transform*>& out)
{
    out.push_back(&transform);
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectPreOrder(transform.GetChild(i), out);
}

// The skeleton nodes below `node` matched under `transform`, whose path from the candidate is
// `path`. Each child node is looked for among the children after the one matched before,
// wrapping around, since siblings usually come in the skeleton's order.
int32_t MatchBelow(const vintral::Skeleton& skeleton, int32_t node, const Transform& transform,
                   const EngineString& path)
{
    const size_t childCount = transform.GetChildCount();
    int32_t score = 0;
    size_t searchStart = 0;
    // Starting after the node relies on a skeleton that stores parents before their children.
    for (uint32_t candidate = static_cast<uint32_t>(node) + 1; candidate < skeleton.m_Count && childCount != 0;
         ++candidate)
    {
        if (skeleton.m_Node[candidate].m_ParentId != node)
            continue;
        for (size_t step = 0; step < childCount; ++step)
        {
            const size_t index = (searchStart + step) % childCount;
            const Transform& child = transform.GetChild(index);
            EngineString childPath = path;
            if (!childPath.empty())
                childPath += "/";
            // The candidate's own name is not part of the path: below Armature the paths are
            // "Hips", then "Hips/Spine".
            childPath += child.GetName();
            if (CRC32(childPath.c_str(), childPath.size()) != skeleton.m_ID[candidate])
                continue;
            // Only a matched node is descended into, so a missing bone also loses the score of
            // everything below it.
            score += 1 + MatchBelow(skeleton, static_cast<int32_t>(candidate), child, childPath);
            // This may equal childCount; the modulo wraps it. With children LeftLeg, Spine and the
            // skeleton asking for Spine first, the start becomes 2, and LeftLeg is found at 2 % 2
            // = 0.
            searchStart = index + 1;
            break;
        }
    }
    return score;
}

int32_t NameScore(const Transform& transform, const uint32_t* nameHashes, int32_t nameHashCount)
{
    int32_t score = 0;
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        const uint32_t hash = NameHash(transform.GetChild(i));
        for (int32_t j = 0; j < nameHashCount; ++j)
            score += nameHashes[j] == hash ? 1 : 0;
    }
    return score;
}
} // namespace

Transform* FindAvatarRoot(const vintral::Skeleton& skeleton, const uint32_t* nameHashes, int32_t nameHashCount,
                          Transform& start, bool matchByStructure)
{
    dynamic_array<Transform*> candidates(kMemTempAlloc);
    candidates.reserve(2 * static_cast<size_t>(skeleton.m_Count));
    CollectPreOrder(start, candidates);
    Transform* best = nullptr;
    int32_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        int32_t score = 0;
        if (!matchByStructure)
            score = NameScore(*candidates[i], nameHashes, nameHashCount);
        else if (skeleton.m_Count != 0)
            score = MatchBelow(skeleton, 0, *candidates[i], EngineString());
        // With seven transforms in a single rig, a root at index 2 that matches 4 nodes ends the
        // scan at once, since 7 - 2 - 1 = 4.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // No candidate left could score more.
        if (static_cast<size_t>(bestScore) >= candidates.size() - i - 1)
            break;
    }
    return best;
}
