/*
 * Checks a handle by comparing its version with the node's, and gives out the node's target only
 * when they match.
 */
#include "Runtime/Director/Core/HPlayable.h"

namespace
{
bool NodeHasVersion(const HandleNode* node, uint32_t version)
{
    // A null node fails first, whatever the version, as in the null handles; the signed version is
    // compared as unsigned.
    return node != nullptr && static_cast<uint32_t>(node->version) == version;
}
} // namespace

bool HPlayable::IsValid() const { return NodeHasVersion(node, version); }
Playable* HPlayable::Resolve() const { return IsValid() ? static_cast<Playable*>(node->target) : nullptr; }

bool HPlayableGraph::IsValid() const { return NodeHasVersion(node, version); }
PlayableGraph* HPlayableGraph::Resolve() const
{
    return IsValid() ? static_cast<PlayableGraph*>(node->target) : nullptr;
}

bool HPlayableOutput::IsValid() const { return NodeHasVersion(node, version); }
PlayableOutput* HPlayableOutput::Resolve() const
{
    return IsValid() ? static_cast<PlayableOutput*>(node->target) : nullptr;
}
