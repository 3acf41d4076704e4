#pragma once
// Handles of playables: a node that the playable keeps while it lives, and the node's version at
// the time the handle was taken. Releasing a node bumps its version, so every handle taken
// before stays invalid, also once the node serves another playable. Main thread.
#include <cstdint>

class Playable;

struct HandleNode
{
    HandleNode* next;
    int32_t version;
    // The playable while the node is in use, else null.
    Playable* target;
};

// The managed VorunEngine.Playables.PlayableHandle: node pointer, then version.
struct HPlayable
{
    HandleNode* node;
    uint32_t version;

    // The node exists and still has the handle's version.
    bool IsValid() const;
    // The playable of a valid handle, else null.
    Playable* Resolve() const;
};
static_assert(sizeof(HPlayable) == 16);

// The null playable handle.
inline constexpr HPlayable kNullPlayableHandle = {nullptr, 10};
