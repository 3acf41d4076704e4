#pragma once
// Where an Animator's avatar sits in its hierarchy: the transform at or below the Animator's that
// best matches the avatar's skeleton. Main thread (it walks transforms).
#include <cstdint>

class Transform;
namespace vintral
{
struct Skeleton;
}

// Scores the start transform and every descendant, in depth-first pre-order. By structure, a
// candidate scores the skeleton nodes matched below it, a node matching the child whose path
// relative to the candidate hashes (CRC-32) to the node's id. By names, it scores the pairs of a
// direct child and an equal name hash. The earlier of equal scores wins; null when all score 0.
Transform* FindAvatarRoot(const vintral::Skeleton& skeleton, const uint32_t* nameHashes, int32_t nameHashCount,
                          Transform& start, bool matchByStructure);
