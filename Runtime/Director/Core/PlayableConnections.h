#pragma once
// The inputs and outputs of a playable, held in a buffer of the connection buffer pool.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Threads/AtomicNode.h"

#include <cstdint>

class Playable;

struct PlayableInput
{
    float weight;
    // Null for an empty input.
    Playable* source;
    // -1 for none.
    int32_t sourceOutputPort;
};

struct PlayableConnections
{
    // The free-list link while the buffer waits in its pool.
    AtomicNode link;
    dynamic_array<PlayableInput> inputs{kMemDirector};
    // The playable that each output port feeds; null for an empty port.
    dynamic_array<Playable*> outputs{kMemDirector};
    // 0..4: the buffer reserves 4 << sizeClass entries in both arrays.
    int32_t sizeClass = 0;
};
