#pragma once
// Handles of playables, graphs and outputs: a node that the object keeps while it lives, and the
// node's version at the time the handle was taken. Releasing a node bumps its version, so every
// handle taken before stays invalid, also once the node serves another object.
#include "Runtime/Threads/AtomicNode.h"

#include <cstdint>

class Playable;
class PlayableGraph;
class PlayableOutput;

struct HandleNode
{
    // The free-list link while the node waits in its pool.
    AtomicNode link;
    int32_t version;
    // The object while the node is in use, else null.
    void* target;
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

struct HPlayableGraph
{
    HandleNode* node;
    uint32_t version;

    bool IsValid() const;
    PlayableGraph* Resolve() const;
};

struct HPlayableOutput
{
    HandleNode* node;
    uint32_t version;

    bool IsValid() const;
    PlayableOutput* Resolve() const;
};

// The null handles.
inline constexpr HPlayable kNullPlayableHandle = {nullptr, 10};
inline constexpr HPlayableGraph kNullPlayableGraphHandle = {nullptr, 69};
inline constexpr HPlayableOutput kNullPlayableOutputHandle = {nullptr, 69};
